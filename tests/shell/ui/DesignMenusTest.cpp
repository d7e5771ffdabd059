// A user builds an application of menus in the Edit sheet: an operator form
// that leads to a main menu of three items (two forms and a submenu), and a
// delimited lookup file; walks it on the terminal picture with the keys,
// saves it and opens it again.

#include "DesignerFixture.h"

#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FormPage.h"
#include "editors/ui/LookupPage.h"
#include "editors/ui/MenuPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstring>
#include <memory>

using namespace kestrin;

namespace {

constexpr int kMenu1 = 11;
constexpr int kMenu2 = 12;

void Type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Form 1 asks for the operator and leads to menu 1; forms 2 and 3 take an
// item (checked against lookup file 1) and a quantity, and go back to menu
// 1 with ESC.
void LayOutForms(ControlPanel& c)
{
    c.combo(401)->setCurrentIndex(TypeText);
    Type(c.edit(301), QStringLiteral("Operator:"));
    Type(c.edit(321), QStringLiteral("8"));
    c.combo(454)->setCurrentIndex(kMenu1);
    c.combo(451)->setCurrentIndex(1);
    c.combo(455)->setCurrentIndex(1);
    c.combo(401)->setCurrentIndex(TypeText);
    Type(c.edit(301), QStringLiteral("Item:"));
    c.combo(421)->setCurrentIndex(1);
    c.combo(453)->setCurrentIndex(kMenu1);
    c.combo(451)->setCurrentIndex(2);
    c.combo(401)->setCurrentIndex(TypeInteger);
    Type(c.edit(301), QStringLiteral("Qty:"));
    c.combo(453)->setCurrentIndex(kMenu1);
}

// Menu 1 with a caption and three items; menu 2, in the large font, leads
// back. The selected item is saved and passed down.
void LayOutMenus(ControlPanel& c)
{
    c.check(101)->click();
    Type(c.edit(311), QStringLiteral("MAIN MENU"));
    const char* const names[] = {"1.Receive", "2.Count", "3.More"};
    const int targets[] = {2, 3, kMenu2};
    for (int k = 0; k < 3; ++k) {
        Type(c.edit(301 + k), QString::fromLatin1(names[k]));
        c.combo(401 + k)->setCurrentIndex(targets[k]);
    }
    c.check(103)->click();
    c.check(104)->click();

    c.combo(451)->setCurrentIndex(1);
    c.combo(452)->setCurrentIndex(1);
    Type(c.edit(301), QStringLiteral("1.Back to the menu"));  // cut to 15
    c.combo(401)->setCurrentIndex(kMenu1);
    Type(c.edit(302), QStringLiteral("2.Main"));
    c.combo(453)->setCurrentIndex(kMenu1);
}

// Lookup file 1: article number and name, separated by commas.
void LayOutLookup(ControlPanel& c)
{
    c.radio(162)->click();
    Type(c.edit(310), QStringLiteral("44"));
    c.combo(401)->setCurrentIndex(2);
    Type(c.edit(311), QStringLiteral("13"));
    Type(c.edit(312), QStringLiteral("20"));
}

}  // namespace

class DesignMenusTest : public QObject {
    Q_OBJECT

private slots:
    void buildMenusWalkThemSaveAndReopen();

private:
    QTemporaryDir dir;
};

void DesignMenusTest::buildMenusWalkThemSaveAndReopen()
{
    QVERIFY(dir.isValid());
    test::Designer d(dir.path());
    QVERIFY(d.active);

    bool laidOut = false;
    test::OnNextDialog<EditSheet>([&laidOut](EditSheet* sheet) {
        LayOutForms(*sheet->formPage()->panel());
        sheet->tabs()->setCurrentIndex(1);
        LayOutMenus(*qobject_cast<MenuPage*>(sheet->page(1))->panel());
        sheet->tabs()->setCurrentIndex(2);
        LayOutLookup(*qobject_cast<LookupPage*>(sheet->page(2))->panel());
        sheet->okButton()->click();
        laidOut = true;
    });
    d.Key(Qt::Key_E, Qt::ControlModifier);
    QVERIFY(laidOut);
    QCOMPARE(d.State(), SimState::MainMenu);
    const LookupRecord& lookup = d.state.project.lookups[0];
    QCOMPARE(int(lookup.recordLength), 34);
    QCOMPARE(int(lookup.fieldOffset[1]), 15);

    // The lookup file adds its row to Utilities at once.
    d.Type("3");
    QCOMPARE(d.State(), SimState::Utilities);
    QCOMPARE(d.Sim().UtilityCount(), 8);
    d.Key(Qt::Key_Escape);

    // Collect data: the operator, then the main menu with its caption.
    d.Type("1");
    QCOMPARE(d.Line(0), std::string("Operator:"));
    d.Type("42");
    d.Key(Qt::Key_Return);
    QCOMPARE(d.State(), SimState::DesignedMenu);
    QCOMPARE(d.Sim().CurrentTarget(), kMenu1);
    QCOMPARE(d.Line(0), std::string("MAIN MENU"));
    QCOMPARE(d.Line(1), std::string("1.Receive"));
    QCOMPARE(d.Line(3), std::string("3.More"));
    QCOMPARE(d.Line(4), std::string());
    QCOMPARE(d.Sim().Screen().highlightLine, 2);

    // Down twice and Enter: the submenu, its long item cut to 15.
    d.Key(Qt::Key_Down);
    d.Key(Qt::Key_Down);
    QCOMPARE(d.Sim().Screen().highlightLine, 4);
    d.Key(Qt::Key_Return);
    QCOMPARE(d.Sim().CurrentTarget(), kMenu2);
    QCOMPARE(d.Line(0), std::string("1.Back to the m"));
    QCOMPARE(d.Line(1), std::string("2.Main"));
    QCOMPARE(d.Sim().Screen().highlightLine, 1);

    // ESC goes back to menu 1 where it was left; key 2 opens the count form.
    d.Key(Qt::Key_Escape);
    QCOMPARE(d.Sim().CurrentTarget(), kMenu1);
    QCOMPARE(d.Sim().Screen().highlightLine, 4);
    d.Type("2");
    QCOMPARE(d.State(), SimState::FormEntry);
    QCOMPARE(d.Sim().CurrentTarget(), 3);
    QCOMPARE(d.Line(0), std::string("Qty:"));
    d.Key(Qt::Key_Escape);
    QCOMPARE(d.Sim().CurrentTarget(), kMenu1);

    // Item 1 of the submenu leads to menu 1, item 2 to the main menu.
    d.Type("3");
    d.Type("1");
    QCOMPARE(d.Sim().CurrentTarget(), kMenu1);
    QCOMPARE(d.Sim().Screen().highlightLine, 2);  // opened by an item: from the top
    d.Type("1");
    QCOMPARE(d.Sim().CurrentTarget(), 2);
    QCOMPARE(d.Line(0), std::string("Item:"));
    d.Key(Qt::Key_Escape);
    d.Type("3");
    d.Type("2");
    QCOMPARE(d.State(), SimState::MainMenu);

    // Save, then open the file again: every byte comes back, and the sheet
    // that Open puts up shows the menus and the lookup file as entered.
    const auto saved = std::make_unique<Project>(d.state.project);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("shop.KPR"));
    d.prompter.files = {test::Local(path)};
    d.window->activateWindow();  // the shortcuts need it back after the sheet
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    d.Key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(path));
    QVERIFY(!d.state.projectDirty);

    d.state.ResetProject();
    QString item3;
    QString caption;
    QString delimiter;
    QString length2;
    test::OnNextDialog<EditSheet>([&](EditSheet* sheet) {
        sheet->tabs()->setCurrentIndex(1);
        ControlPanel& m = *qobject_cast<MenuPage*>(sheet->page(1))->panel();
        item3 = m.edit(303)->text() + QStringLiteral(" -> ") + m.combo(403)->currentText();
        caption = m.edit(311)->text();
        sheet->tabs()->setCurrentIndex(2);
        ControlPanel& l = *qobject_cast<LookupPage*>(sheet->page(2))->panel();
        delimiter = l.edit(310)->text();
        length2 = l.edit(312)->text();
        sheet->cancelButton()->click();
    });
    d.prompter.files = {test::Local(path)};
    d.Key(Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(item3, QStringLiteral("3.More -> menu  2"));
    QCOMPARE(caption, QStringLiteral("MAIN MENU"));
    QCOMPARE(delimiter, QStringLiteral("44"));
    QCOMPARE(length2, QStringLiteral("20"));
    QCOMPARE(std::memcmp(&d.state.project, saved.get(), sizeof(Project)), 0);
}

QTEST_MAIN(DesignMenusTest)
#include "DesignMenusTest.moc"
