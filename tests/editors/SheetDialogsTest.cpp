// What the Edit sheet's dialogs tell the user and assistive tools: option
// buttons, the password, the lookup delimiter, the stamp's parts, the size
// of the Form page, and the question before a download with problems.

#include "EditSheetFixture.h"

#include "controls/ui/ControlPanel.h"
#include "controls/ui/QtPrompter.h"
#include "editors/SymbologyDialogs.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/LookupPage.h"
#include "editors/ui/SecurityDialog.h"
#include "editors/ui/StampDialog.h"
#include "editors/ui/SymbologyDialog.h"
#include "tests/support/ModalDialog.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <cstring>

using namespace kestrin;

class SheetDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void optionButtonsAreRadioButtonsToAssistiveTools();
    void passwordIsMaskedUntilShown();
    void delimiterZeroIsWarnedAbout();
    void stampPartsAreGreyedWhileTheStampIsNil();
    void formPageKeepsItsRowsAfterATallerPage();
    void yesNoQuestionTakesItsDefault();
};

void SheetDialogsTest::optionButtonsAreRadioButtonsToAssistiveTools()
{
    const char* const names[] = {"Industrial25Dlg", "Interleave25Dlg", "Matrix25Dlg",
                                 "CodabarDlg",      "MSIDlg",          "TelepenDlg"};
    test::EditSheetFixture f;
    for (const char* name : names) {
        const SymbologyDialogSpec* dialogLayout = nullptr;
        for (const SymbologyDialogSpec& s : SymbologyDialogs())
            if (std::strcmp(s.name, name) == 0)
                dialogLayout = &s;
        QVERIFY2(dialogLayout, name);
        SymbologyDialog dialog(*dialogLayout, *f.state, f.codec);
        QList<QRadioButton*> radios;
        for (const SymbologyControl& control : dialogLayout->controls)
            if (control.kind == SymbologyControl::Kind::Radio)
                radios << dialog.radio(control.id);
        QVERIFY2(radios.size() >= 2, name);
        for (QRadioButton* radio : radios) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(radio);
            QVERIFY(a);
            QVERIFY2(a->role() == QAccessible::RadioButton, qPrintable(QString::fromLatin1(name) + radio->text()));
        }
        // The working state still decides: a click moves the check.
        QRadioButton* other = nullptr;
        for (QRadioButton* radio : radios)
            if (!radio->isChecked() && radio->parentWidget() == radios.first()->parentWidget())
                other = radio;
        QVERIFY2(other, name);
        other->click();
        QVERIFY(other->isChecked());
        int checked = 0;
        for (QRadioButton* radio : radios)
            checked += radio->isChecked() && radio->parentWidget() == other->parentWidget();
        QCOMPARE(checked, 1);
    }
}

void SheetDialogsTest::passwordIsMaskedUntilShown()
{
    test::EditSheetFixture f;
    SystemSettings work = f.state->project.system;
    SetText(work.password, "1234");
    SecurityDialog dialog(work, f.state->catalogue, f.codec, &f.prompter);
    QLineEdit* password = dialog.edit(301);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCheckBox* show = dialog.check(116);
    QVERIFY(show);
    QCOMPARE(show->text().remove(QLatin1Char('&')), QStringLiteral("Show password"));
    QCOMPARE(show->accessibleName(), QStringLiteral("Show password"));
    QVERIFY(!show->isChecked());
    show->click();
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QCOMPARE(password->text(), QStringLiteral("1234"));
    show->click();
    QCOMPARE(password->echoMode(), QLineEdit::Password);
}

void SheetDialogsTest::delimiterZeroIsWarnedAbout()
{
    test::EditSheetFixture f;
    f.Open();
    auto* page = f.Show<LookupPage>(QStringLiteral("Lookup"));
    QVERIFY(page);
    QLabel* warnings = page->label(502);
    QVERIFY(!warnings->text().contains(QStringLiteral("fixed-length")));
    QCOMPARE(page->edit(310)->text(), QStringLiteral("0"));
    page->radio(162)->click();  // Delimiter, while its box holds 0
    QVERIFY2(warnings->text().contains(QStringLiteral("saved as fixed-length")), qPrintable(warnings->text()));
    page->edit(310)->selectAll();
    QTest::keyClicks(page->edit(310), QStringLiteral("44"));
    QVERIFY(!warnings->text().contains(QStringLiteral("fixed-length")));
    page->edit(310)->selectAll();
    QTest::keyClicks(page->edit(310), QStringLiteral("0"));
    QVERIFY(warnings->text().contains(QStringLiteral("saved as fixed-length")));
}

void SheetDialogsTest::stampPartsAreGreyedWhileTheStampIsNil()
{
    test::EditSheetFixture f;
    FormRecord& form = f.state->project.forms[0];
    form.stampPosition = 0;
    StampDialog dialog(form, f.state->catalogue, f.codec);
    QCOMPARE(dialog.combo(401)->currentText(), QStringLiteral("nil"));
    const auto parts = [&dialog] {
        return QList<QWidget*>{dialog.check(101), dialog.panel()->group(902), dialog.panel()->group(904),
                               dialog.check(102), dialog.edit(302)};
    };
    for (QWidget* part : parts())
        QVERIFY(!part->isEnabled());
    QVERIFY(dialog.combo(401)->isEnabled());
    dialog.combo(401)->setCurrentIndex(1);
    for (QWidget* part : parts())
        QVERIFY(part->isEnabled());
    dialog.combo(401)->setCurrentIndex(0);
    for (QWidget* part : parts())
        QVERIFY(!part->isEnabled());
}

void SheetDialogsTest::formPageKeepsItsRowsAfterATallerPage()
{
    test::EditSheetFixture f;
    f.Open();
    f.sheet->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.sheet.get()));
    FormPage* form = f.sheet->formPage();
    // How far line 1 is below its column heading, and line 8 below line 1.
    const auto rows = [form] {
        const int heading = form->panel()->label(909)->mapTo(form, QPoint()).y();
        const int line1 = form->edit(301)->mapTo(form, QPoint()).y();
        const int line8 = form->edit(308)->mapTo(form, QPoint()).y();
        return QPoint(line1 - heading, line8 - line1);
    };
    QCoreApplication::processEvents();
    const QPoint before = rows();
    const QSize formSize = f.sheet->size();

    QSize largest = formSize;
    for (int i = 1; i < f.sheet->tabs()->count(); ++i) {
        f.sheet->tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        largest = largest.expandedTo(f.sheet->size());
    }
    QVERIFY2(largest.height() > formSize.height(), "a page is taller than the Form page");
    const QSize afterAll = f.sheet->size();
    f.sheet->tabs()->setCurrentIndex(0);
    QCoreApplication::processEvents();
    QCOMPARE(rows(), before);
    QCOMPARE(f.sheet->size(), afterAll);  // one size from page to page
    for (int i = 1; i < f.sheet->tabs()->count(); ++i) {
        f.sheet->tabs()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        QCOMPARE(f.sheet->size(), afterAll);
    }
}

void SheetDialogsTest::yesNoQuestionTakesItsDefault()
{
    TextCodec codec;
    QtPrompter prompter(codec);
    for (const Prompter::Answer byDefault : {Prompter::Answer::No, Prompter::Answer::Yes}) {
        bool seen = false;
        test::OnNextDialog<QMessageBox>([&seen, byDefault](QMessageBox* box) {
            const QMessageBox::StandardButton expected =
                byDefault == Prompter::Answer::No ? QMessageBox::No : QMessageBox::Yes;
            QCOMPARE(box->defaultButton(), box->button(expected));
            seen = true;
            QTest::keyClick(box, Qt::Key_Return);  // Enter takes the default
        });
        QCOMPARE(prompter.AskYesNo("Warning", "Send it anyway?", Prompter::Icon::Warning, byDefault), byDefault);
        QVERIFY(seen);
    }
}

QTEST_MAIN(SheetDialogsTest)
#include "SheetDialogsTest.moc"
