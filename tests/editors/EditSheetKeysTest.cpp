// The Edit sheet and the character grid from the keyboard: page keys, Alt
// marks, the question before changes are dropped, Enter in an open list.

#include "EditSheetFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/CharacterGridDialog.h"
#include "editors/ui/CharacterGridWidget.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/LookupPage.h"
#include "tests/support/ModalDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <map>

using namespace kestrin;

namespace {

constexpr int kFontList = 452;
constexpr int kLine1Prompt = 301;
constexpr int kLine1Type = 401;
constexpr int kLookupNameList = 451;

struct Fixture : test::EditSheetFixture {
    // The sheet shown and active, as a user has it.
    bool Shown()
    {
        Open();
        sheet->show();
        sheet->activateWindow();
        return QTest::qWaitForWindowActive(sheet.get());
    }
    FormPage* Form() const { return sheet->formPage(); }
    int Current() const { return sheet->tabs()->currentIndex(); }
};

// The letter of a text's Alt mark, or a null character.
QChar MarkOf(const QString& text)
{
    const QKeySequence mark = QKeySequence::mnemonic(text);
    return mark.isEmpty() ? QChar() : QChar(mark[0].key());
}

}  // namespace

class EditSheetKeysTest : public QObject {
    Q_OBJECT
private slots:
    void pageKeysTurnPagesWhereverTheFocusIs();
    void tabsAndLabelledControlsHaveTheirOwnAltLetters();
    void escapeAsksBeforeChangesAreDropped();
    void enterInAnOpenListChoosesTheEntryOnly();
    void gridEnterPressesOkSpaceAndDoubleClickAddOnce();
};

void EditSheetKeysTest::pageKeysTurnPagesWhereverTheFocusIs()
{
    Fixture f;
    QVERIFY(f.Shown());
    QComboBox* font = f.Form()->combo(kFontList);
    const int fontShown = font->currentIndex();
    const int last = f.sheet->tabs()->count() - 1;
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    // In a list, which takes PageUp and PageDown for its own entries.
    const Step steps[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_PageUp, Qt::ControlModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, last},  // round the end
        {Qt::Key_PageDown, Qt::ControlModifier, 0},
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
    };
    for (const Step& step : steps) {
        font->setFocus();
        QTest::keyClick(font, step.key, step.modifiers);
        QCOMPARE(f.Current(), step.page);
        QCOMPARE(font->currentIndex(), fontShown);
    }
    // From an edit too; the focus goes along to the new page.
    f.Form()->edit(kLine1Prompt)->setFocus();
    QTest::keyClick(f.Form()->edit(kLine1Prompt), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(f.Current(), 1);
    QVERIFY(f.sheet->tabs()->currentWidget()->isAncestorOf(QApplication::focusWidget()));
}

void EditSheetKeysTest::tabsAndLabelledControlsHaveTheirOwnAltLetters()
{
    Fixture f;
    QVERIFY(f.Shown());
    std::map<QChar, QString> sheetMarks;
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(f.sheet->okButton()), static_cast<QAbstractButton*>(f.sheet->cancelButton())})
        if (const QChar mark = MarkOf(button->text()); !mark.isNull())
            sheetMarks[mark.toUpper()] = button->text();
    for (int i = 0; i < f.sheet->tabs()->count(); ++i) {
        const QString title = f.sheet->tabs()->tabText(i);
        const QChar mark = MarkOf(title).toUpper();
        QVERIFY2(!mark.isNull(), qPrintable(title));
        QVERIFY2(sheetMarks.emplace(mark, title).second, qPrintable(title + QStringLiteral(" shares its letter")));
    }
    int labelled = 0;
    for (int i = 0; i < f.sheet->tabs()->count(); ++i) {
        f.sheet->tabs()->setCurrentIndex(i);
        std::map<QChar, QString> marks = sheetMarks;
        for (QLabel* label : f.sheet->page(i)->findChildren<QLabel*>()) {
            // A label without a letter (the telephone sign of a phone
            // number) cannot carry one.
            if (!label->buddy() || !label->text().contains(QRegularExpression(QStringLiteral("[A-Za-z0-9]"))))
                continue;
            ++labelled;
            const QChar mark = MarkOf(label->text()).toUpper();
            QVERIFY2(!mark.isNull(), qPrintable(label->text()));
            QVERIFY2(marks.emplace(mark, label->text()).second,
                     qPrintable(label->text() + QStringLiteral(" shares its letter with ") + marks[mark]));
        }
    }
    QVERIFY(labelled > 10);

    // The controls' names leave the mark out, also when a page names them
    // again (the Lookup page does for each lookup file shown).
    auto* lookups = f.Show<LookupPage>(QStringLiteral("Lookup"));
    lookups->combo(kLookupNameList)->setCurrentIndex(1);
    for (int i = 0; i < f.sheet->tabs()->count(); ++i)
        for (QLabel* label : f.sheet->page(i)->findChildren<QLabel*>())
            if (label->buddy())
                QVERIFY2(!label->buddy()->accessibleName().contains(QRegularExpression(QStringLiteral("&\\w"))),
                         qPrintable(label->buddy()->accessibleName()));

    // Alt and a label's letter take the focus to its control; a tab's letter
    // shows its page.
    f.sheet->tabs()->setCurrentIndex(0);
    QLabel* fontLabel = f.Form()->panel()->label(902);
    QCOMPARE(fontLabel->buddy(), f.Form()->combo(kFontList));
    f.Form()->edit(kLine1Prompt)->setFocus();
    QTest::keyClick(f.sheet.get(), static_cast<Qt::Key>(MarkOf(fontLabel->text()).toUpper().unicode()),
                    Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), f.Form()->combo(kFontList));
    QTest::keyClick(f.sheet.get(), static_cast<Qt::Key>(MarkOf(f.sheet->tabs()->tabText(2)).toUpper().unicode()),
                    Qt::AltModifier);
    QCOMPARE(f.Current(), 2);
}

void EditSheetKeysTest::escapeAsksBeforeChangesAreDropped()
{
    const std::string question = "Discard the changes on the Edit sheet?";
    // Without changes: Escape closes at once, after looking at every page.
    {
        Fixture f;
        QVERIFY(f.Shown());
        for (int i = 0; i < f.sheet->tabs()->count(); ++i)
            f.sheet->tabs()->setCurrentIndex(i);
        f.sheet->tabs()->setCurrentIndex(0);
        f.Form()->edit(kLine1Prompt)->setFocus();
        QTest::keyClick(f.Form()->edit(kLine1Prompt), Qt::Key_Escape);
        QVERIFY(!f.sheet->isVisible());
        QVERIFY(f.prompter.shown.empty());
    }
    // With a change: Escape, Cancel and the close button ask; No (the
    // default) keeps the sheet and what was typed.
    Fixture f;
    QVERIFY(f.Shown());
    QLineEdit* prompt = f.Form()->edit(kLine1Prompt);
    f.Form()->combo(kLine1Type)->setCurrentIndex(1);  // a line needs a type for its prompt
    prompt->setFocus();
    QTest::keyClicks(prompt, QStringLiteral("Qty"));
    QCOMPARE(prompt->text(), QStringLiteral("Qty"));
    QVERIFY(f.sheet->HasChanges());
    QTest::keyClick(prompt, Qt::Key_Escape);
    QVERIFY(f.sheet->isVisible());
    QCOMPARE(f.prompter.shown.size(), 1u);
    QCOMPARE(f.prompter.shown[0].kind, std::string("yesno"));
    QCOMPARE(f.prompter.shown[0].text, question);
    QCOMPARE(f.prompter.shown[0].caption, std::string("Kestrin"));
    QVERIFY(f.prompter.shown[0].byDefault == Prompter::Answer::No);
    QVERIFY(!f.sheet->close());
    QVERIFY(f.sheet->isVisible());
    QCOMPARE(f.prompter.shown.size(), 2u);
    QCOMPARE(prompt->text(), QStringLiteral("Qty"));

    f.prompter.answers = {Prompter::Answer::Yes};
    f.sheet->cancelButton()->click();
    QCOMPARE(f.prompter.shown.size(), 3u);
    QVERIFY(!f.sheet->isVisible());
    QCOMPARE(f.sheet->result(), int(QDialog::Rejected));
    QCOMPARE(TextOf(f.state->project.forms[0].prompt[0]), std::string_view(""));  // nothing committed
    QCOMPARE(f.state->project.forms[0].dataType[0], Byte{0});
}

void EditSheetKeysTest::enterInAnOpenListChoosesTheEntryOnly()
{
    Fixture f;
    QVERIFY(f.Shown());
    QComboBox* font = f.Form()->combo(kFontList);
    font->setFocus();
    const int before = font->currentIndex();
    font->showPopup();
    QTRY_VERIFY(font->view()->isVisible());
    QTest::keyClick(font->view(), Qt::Key_Down);
    QTest::keyClick(font->view(), Qt::Key_Return);
    QTRY_VERIFY(!font->view()->isVisible());
    QVERIFY(font->currentIndex() != before);
    QVERIFY(f.sheet->isVisible());
    QCOMPARE(f.sheet->result(), 0);
}

void EditSheetKeysTest::gridEnterPressesOkSpaceAndDoubleClickAddOnce()
{
    Fixture f;
    char codes[10] = {};
    CharacterGridDialog grid(codes, 10, {f.state->catalogue, f.codec, &f.prompter});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    CharacterGridWidget* g = grid.grid();
    // As the window system sends a double-click: press, release, the second
    // press, the double-click, release.
    const QPoint a = g->CellRect('A').center();
    QTest::mouseClick(g, Qt::LeftButton, {}, a);
    QTest::mousePress(g, Qt::LeftButton, {}, a);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, a, g->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(g, &doubleClick);
    QTest::mouseRelease(g, Qt::LeftButton, {}, a);
    QCOMPARE(grid.ResultText(), QStringLiteral(" A"));
    QTest::keyClick(g, Qt::Key_Right);
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(grid.ResultText().count(QLatin1Char(' ')), 2);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Return);
    QVERIFY(!grid.isVisible());
    QCOMPARE(grid.result(), int(QDialog::Accepted));
    QCOMPARE(codes[0], 'A');
}

QTEST_MAIN(EditSheetKeysTest)
#include "EditSheetKeysTest.moc"
