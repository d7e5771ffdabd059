// The Menu and Lookup pages of the Edit sheet, driven by control number.

#include "EditSheetFixture.h"

#include "base/ScriptedPrompter.h"
#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/LookupPage.h"
#include "editors/ui/MenuPage.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace kestrin;

namespace {

// Tab indexes of the two pages in the Edit sheet; the tests rely on the Menu page being second and
// the Lookup page third.
constexpr int kMenuTab = 1;
constexpr int kLookupTab = 2;

// Adds accessors to the shared Edit sheet fixture for the two pages and for the stored records
// those pages commit into.
struct Fixture : test::EditSheetFixture {
    // Selects the tab before asking for the page, because a page is only built when its tab is
    // first shown, and page() gives null until then, as the first test checks.
    MenuPage* Menus()
    {
        sheet->tabs()->setCurrentIndex(kMenuTab);
        return qobject_cast<MenuPage*>(sheet->page(kMenuTab));
    }
    LookupPage* Lookups()
    {
        sheet->tabs()->setCurrentIndex(kLookupTab);
        return qobject_cast<LookupPage*>(sheet->page(kLookupTab));
    }
    // Reads the project's committed record, not the page's working copy, so its value only changes
    // after OK.
    const MenuRecord& menu(int n = 0) const { return state->project.menus[n]; }
    const LookupRecord& lookup(int n = 0) const { return state->project.lookups[n]; }
};

// Types `text` at the end of an edit, one key at a time, as a user does.
void TypeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Moves the cursor to the end without selecting, so the keys append to the text instead of
    // replacing a selection.
    edit->end(false);
    QTest::keyClicks(edit, text);
}

}  // namespace

class MenuLookupPagesTest : public QObject {
    Q_OBJECT
private slots:
    void pagesAreMadeWhenFirstShown();
    void menuListsAndEveryControlNamed();
    void passDownRule_data();
    void passDownRule();
    void menuTextsAreCutToTheFont();
    void captionBoxOnlyGreysTheCaption();
    void menuResetThenCancelOrOk();
    void lookupDelimitedCommit_data();
    void lookupDelimitedCommit();
    void lookupNumbersAreClamped();
    void delimiterModesAndThirteen();
    void noMatchListFollowsReadOnce();
    void lookupWarningsShowOnThePage();
    void lookupResetAndCalculatorDigit();
    void pagesRelabelFromTheLanguage();
};

void MenuLookupPagesTest::pagesAreMadeWhenFirstShown()
{
    Fixture f;
    // A large-font menu with a stored 20-character item: showing the page
    // cuts it, so a page never shown must leave it whole.
    f.state->project.menus[0].font = 1;
    SetText(f.state->project.menus[0].itemName[0], "ABCDEFGHIJKLMNOPQRST");
    f.state->project.lookups[0].recordLength = 10;  // no fields: the calculator stays at 8
    f.Open();
    // The sheet has one tab for each entry of EditSheetPages(), even though the pages behind those
    // tabs are not yet made.
    QCOMPARE(f.sheet->tabs()->count(), int(EditSheetPages().size()));
    QCOMPARE(f.sheet->tabs()->tabText(kMenuTab), QStringLiteral("&Menu"));
    QCOMPARE(f.sheet->tabs()->tabText(kLookupTab), QStringLiteral("&Lookup"));
    QVERIFY(!f.sheet->page(kMenuTab));
    QVERIFY(!f.sheet->page(kLookupTab));
    // Pressing OK with neither page built leaves the 20-character item whole, since only showing
    // the Menu page cuts it to the large font's limit of 15.
    f.sheet->okButton()->click();
    QCOMPARE(TextOf(f.menu().itemName[0]), std::string_view("ABCDEFGHIJKLMNOPQRST"));

    f.Open();
    MenuPage* page = f.Menus();
    QVERIFY(page);
    // Building the page cuts the item to 15 characters for font 1, and the cut reaches the project
    // on OK, while the Lookup page, never shown, stays unbuilt.
    QCOMPARE(page->edit(301)->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    QVERIFY(!f.sheet->page(kLookupTab));
    f.sheet->okButton()->click();
    QCOMPARE(TextOf(f.menu().itemName[0]), std::string_view("ABCDEFGHIJKLMNO"));
}

void MenuLookupPagesTest::menuListsAndEveryControlNamed()
{
    Fixture f;
    f.Open();
    MenuPage* menus = f.Menus();
    ControlPanel& c = *menus->panel();
    // List 451 picks the menu: ten entries numbered with a padding space, as in "menu  10". The
    // Esc list 453 and each target list hold 21 entries, with "menu  10" last at index 20.
    QCOMPARE(c.combo(451)->count(), 10);
    QCOMPARE(c.combo(451)->itemText(9), QStringLiteral("menu  10"));
    QCOMPARE(c.combo(452)->itemText(1), QStringLiteral("large"));
    QCOMPARE(c.combo(453)->count(), 21);
    QCOMPARE(c.combo(410)->itemText(20), QStringLiteral("menu  10"));
    // Accessible names join the column label with the row number, so edit 305 and list 405 both
    // belong to item 5.
    QCOMPARE(c.edit(305)->accessibleName(), QStringLiteral("Item Name #5"));
    QCOMPARE(c.combo(405)->accessibleName(), QStringLiteral("Next #5"));
    QCOMPARE(c.combo(453)->accessibleName(), QStringLiteral("Esc"));

    LookupPage* lookups = f.Lookups();
    ControlPanel& l = *lookups->panel();
    // Lookup list 401 chooses the field count, from 0 to 8, each entry shown with a leading space.
    QCOMPARE(l.combo(401)->itemText(0), QStringLiteral(" 0"));
    QCOMPARE(l.combo(401)->itemText(8), QStringLiteral(" 8"));
    QCOMPARE(l.combo(451)->itemText(2), QStringLiteral("3rd lookup file"));
    QCOMPARE(l.combo(403)->itemText(1), QStringLiteral("Truncate / reformat the record"));
    QCOMPARE(l.combo(402)->itemText(5), QStringLiteral("Show warning & clear screen"));
    QCOMPARE(l.edit(313)->accessibleName(), QStringLiteral("Length #3"));
    QCOMPARE(l.radio(153)->accessibleName(), QStringLiteral("Key field #3"));

    // Every edit, list and unlabelled button of both pages says what it is.
    for (ControlPanel* panel : {&c, &l})
        for (QWidget* w : panel->findChildren<QWidget*>()) {
            // Radios that have their own text are named by it, so only radios without text must
            // carry an accessible name.
            auto* radio = qobject_cast<QRadioButton*>(w);
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || (radio && radio->text().isEmpty()))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
}

void MenuLookupPagesTest::passDownRule_data()
{
    QTest::addColumn<bool>("separate");
    QTest::addColumn<QList<int>>("clicks");  // boxes clicked in order
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    // Each row sets separate files, then clicks boxes in order: 102 saves the caption, 103 saves
    // the item, 104 is pass-down and 105 is separate files. The row then gives the expected
    // checked and enabled state of box 104. With separate files any save forces pass-down on and
    // greys it; otherwise pass-down is free only while something is saved.
    QTest::newRow("separate files, save caption") << true << QList<int>{102} << true << false;
    QTest::newRow("separate files, nothing saved") << true << QList<int>{102, 103, 102, 103} << false << false;
    QTest::newRow("own files, nothing saved") << false << QList<int>{} << false << false;
    QTest::newRow("own files, save item, pass down") << false << QList<int>{103, 104} << true << true;
    QTest::newRow("own files, pass down, then nothing saved") << false << QList<int>{103, 104, 103} << false << false;
    // Separate files is switched on by clicking 105 after the caption was saved, and the rule is
    // applied again at that moment, turning pass-down on and greying it.
    QTest::newRow("separate files checked last") << false << QList<int>{102, 105} << true << false;
}

void MenuLookupPagesTest::passDownRule()
{
    QFETCH(bool, separate);
    QFETCH(QList<int>, clicks);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    Fixture f;
    f.state->project.system.separateFiles = separate;
    f.Open();
    ControlPanel& c = *f.Menus()->panel();
    // Menu 3 (index 2) is edited, so the stored check reads menu(2) and not the default first
    // record.
    c.combo(451)->setCurrentIndex(2);
    for (int id : clicks)
        c.check(id)->click();
    QCOMPARE(c.check(104)->isChecked(), checked);
    QCOMPARE(c.check(104)->isEnabled(), enabled);
    f.sheet->okButton()->click();
    // What is committed is the box's final state, stored as 1 or 0.
    QCOMPARE(f.menu(2).passDown, Byte(checked));
}

void MenuLookupPagesTest::menuTextsAreCutToTheFont()
{
    Fixture f;
    f.Open();
    MenuPage* page = f.Menus();
    ControlPanel& c = *page->panel();
    // With the default font each item takes at most 20 characters, even when typed key by key.
    TypeInto(c.edit(301), QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    QCOMPARE(c.edit(301)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));  // the 21st is gone again

    // Index 1 of list 452 is the large font, with a limit of 15. The existing text is left alone,
    // but new typing in edit 302 stops at "0123456789ABCDE".
    c.combo(452)->setCurrentIndex(1);
    QCOMPARE(c.edit(301)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));  // kept until edited
    TypeInto(c.edit(302), QStringLiteral("0123456789ABCDEFG"));
    QCOMPARE(c.edit(302)->text(), QStringLiteral("0123456789ABCDE"));

    // Typing inside a full text keeps the cursor where the user types.
    c.edit(302)->setCursorPosition(2);
    // In a full 15-character text, an "x" inserted at position 2 is kept and pushes the last
    // character, "E", off the end.
    QTest::keyClicks(c.edit(302), QStringLiteral("x"));
    QCOMPARE(c.edit(302)->text(), QStringLiteral("01x23456789ABCD"));
    QCOMPARE(c.edit(302)->cursorPosition(), 3);

    // Switching to menu 2 and back shows menu 1 again, which is the moment its stored text is cut
    // to the new limit.
    c.combo(451)->setCurrentIndex(1);
    c.combo(451)->setCurrentIndex(0);
    QCOMPARE(c.edit(301)->text(), QStringLiteral("ABCDEFGHIJKLMNO"));  // cut when shown again
    f.sheet->okButton()->click();
    QCOMPARE(TextOf(f.menu().itemName[0]), std::string_view("ABCDEFGHIJKLMNO"));
    QCOMPARE(f.menu().font, Byte{1});
}

void MenuLookupPagesTest::captionBoxOnlyGreysTheCaption()
{
    Fixture f;
    f.Open();
    ControlPanel& c = *f.Menus()->panel();
    // The caption edit is greyed while box 101 is off.
    QVERIFY(!c.edit(311)->isEnabled());
    c.check(101)->click();
    QVERIFY(c.edit(311)->isEnabled());
    TypeInto(c.edit(311), QStringLiteral("Stock"));
    // Unchecking the box greys the edit but keeps its text, and OK stores both: captionOn 0
    // together with the caption "Stock".
    c.check(101)->click();
    QVERIFY(!c.check(101)->isChecked());
    QVERIFY(!c.edit(311)->isEnabled());
    QCOMPARE(c.edit(311)->text(), QStringLiteral("Stock"));
    // The Esc list and item 1's target list commit their selected indexes as target bytes, for
    // example index 12 giving escTarget 12.
    c.combo(453)->setCurrentIndex(12);
    c.combo(401)->setCurrentIndex(3);
    f.sheet->okButton()->click();
    QCOMPARE(f.menu().captionOn, Byte{0});
    QCOMPARE(TextOf(f.menu().caption), std::string_view("Stock"));
    QCOMPARE(f.menu().escTarget, Byte{12});
    QCOMPARE(f.menu().itemTarget[0], Byte{3});
}

void MenuLookupPagesTest::menuResetThenCancelOrOk()
{
    // Runs the same setup twice with a fresh fixture each time, once ending with Cancel and once
    // with OK.
    for (bool ok : {false, true}) {
        Fixture f;
        for (MenuRecord& m : f.state->project.menus) {
            SetText(m.itemName[0], "1.Count");
            m.itemTarget[0] = 4;
            m.escTarget = 12;
        }
        f.state->project.system.separateFiles = 1;
        // A full copy of the project is taken before opening the sheet and compared byte for byte
        // after Cancel.
        const auto before = std::make_unique<Project>(f.state->project);
        f.Open();
        ControlPanel& c = *f.Menus()->panel();
        // Reset (button 201) is pressed while menu 7 is shown. It returns the list to menu 1 and
        // clears the fields, including the separate-files box 105.
        c.combo(451)->setCurrentIndex(6);
        c.button(201)->click();
        QCOMPARE(c.combo(451)->currentIndex(), 0);
        QCOMPARE(c.edit(301)->text(), QString());
        QCOMPARE(c.combo(401)->currentIndex(), 0);
        QVERIFY(!c.check(105)->isChecked());
        QCOMPARE(TextOf(f.menu(6).itemName[0]), std::string_view("1.Count"));  // not yet

        if (!ok) {
            f.Cancel();
            // Cancel must leave every byte of the project as it was, so Reset touched only the
            // page's working copy.
            QCOMPARE(std::memcmp(&f.state->project, before.get(), sizeof(Project)), 0);
            continue;
        }
        f.sheet->okButton()->click();
        // After OK each of the ten menus is reset, not just the one shown, and separate files is
        // cleared in the system record.
        for (const MenuRecord& m : f.state->project.menus) {
            QCOMPARE(m.itemName[0][0], '\0');
            QCOMPARE(m.itemTarget[0], Byte{kTargetMain});
            QCOMPARE(m.escTarget, Byte{kTargetMain});
        }
        QCOMPARE(f.state->project.system.separateFiles, Byte{0});
    }
}

void MenuLookupPagesTest::lookupDelimitedCommit_data()
{
    QTest::addColumn<QStringList>("lengths");
    QTest::addColumn<int>("recordLength");
    QTest::addColumn<QList<int>>("offsets");
    // Three delimited fields of 5, 10 and 2 bytes. Offsets are 1-based with one delimiter byte
    // between fields: 1, then 1+5+1 = 7, then 7+10+1 = 18. The record ends at 18+2-1 = 19, which
    // is 17 data bytes plus 2 delimiters.
    QTest::newRow("5, 10, 2") << QStringList{"5", "10", "2"} << 19 << QList<int>{1, 7, 18};
    // With no fields, a delimited lookup stores 255 as its record length.
    QTest::newRow("no fields") << QStringList{} << 255 << QList<int>{};
}

void MenuLookupPagesTest::lookupDelimitedCommit()
{
    QFETCH(QStringList, lengths);
    QFETCH(int, recordLength);
    QFETCH(QList<int>, offsets);
    Fixture f;
    f.Open();
    ControlPanel& c = *f.Lookups()->panel();
    c.combo(451)->setCurrentIndex(1);
    // The typed "44" never arrives while the edit is closed, so it keeps "0".
    TypeInto(c.edit(310), QStringLiteral("44"));  // closed until Delimiter is chosen
    QCOMPARE(c.edit(310)->text(), QStringLiteral("0"));
    // Radio 162 selects delimited mode and opens the edit; selecting all first makes the keys
    // replace the "0".
    c.radio(162)->click();
    c.edit(310)->selectAll();
    QTest::keyClicks(c.edit(310), QStringLiteral("44"));
    // The field count equals the number of lengths, so the loop fills one edit per field, starting
    // at 311.
    c.combo(401)->setCurrentIndex(static_cast<int>(lengths.size()));
    for (int k = 0; k < lengths.size(); ++k) {
        c.edit(311 + k)->selectAll();
        QTest::keyClicks(c.edit(311 + k), lengths[k]);
    }
    // Edit 301 and the record-length edit 309 are greyed, since the commit derives both the
    // offsets and the record length from the field lengths.
    QCOMPARE(c.Text(501), QStringLiteral("Max Length"));
    QVERIFY(!c.edit(301)->isEnabled());
    QVERIFY(!c.edit(309)->isEnabled());
    f.sheet->okButton()->click();

    const LookupRecord& l = f.lookup(1);
    QCOMPARE(int(l.delimiter), 44);
    QCOMPARE(int(l.recordLength), recordLength);
    for (int k = 0; k < offsets.size(); ++k)
        QCOMPARE(int(l.fieldOffset[k]), offsets[k]);
}

void MenuLookupPagesTest::lookupNumbersAreClamped()
{
    Fixture f;
    f.Open();
    ControlPanel& c = *f.Lookups()->panel();
    // Two fields are chosen, so edit 302, the second field, is open.
    c.combo(401)->setCurrentIndex(2);
    c.edit(302)->selectAll();
    // A value over 255 is clamped as it is typed, both on screen and in the working record's field
    // offset byte.
    QTest::keyClicks(c.edit(302), QStringLiteral("300"));
    QCOMPARE(c.edit(302)->text(), QStringLiteral("255"));
    QCOMPARE(f.Lookups()->workTable().Current().fieldOffset[1], Byte{255});
    c.edit(301)->selectAll();
    // Deleting everything leaves the edit empty on screen but stores 0 in the working record.
    QTest::keyClick(c.edit(301), Qt::Key_Delete);
    QCOMPARE(c.edit(301)->text(), QString());
    QCOMPARE(f.Lookups()->workTable().Current().fieldOffset[0], Byte{0});
    // Keys type digits only; a pasted text meets the number rule.
    QTest::keyClicks(c.edit(301), QStringLiteral("4a2"));
    QCOMPARE(c.edit(301)->text(), QStringLiteral("42"));
    QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
    c.edit(301)->selectAll();
    // Ctrl+V replaces the selection with "ab", which is no number, so the edit becomes "0".
    QTest::keyClick(c.edit(301), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(c.edit(301)->text(), QStringLiteral("0"));

    // The member length always shows a number, without a leading zero.
    c.edit(309)->selectAll();
    // Edit 309 holds the record length, which OK stores in recordLength.
    QTest::keyClick(c.edit(309), Qt::Key_Backspace);
    QCOMPARE(c.edit(309)->text(), QStringLiteral("0"));
    // Digits typed after the lone "0" replace it, giving "12" and not "012".
    QTest::keyClicks(c.edit(309), QStringLiteral("12"));
    QCOMPARE(c.edit(309)->text(), QStringLiteral("12"));
    f.sheet->okButton()->click();
    QCOMPARE(f.lookup().recordLength, Byte{12});
    QCOMPARE(f.lookup().fieldOffset[1], Byte{255});
    QCOMPARE(f.lookup().fieldOffset[0], Byte{0});
}

void MenuLookupPagesTest::delimiterModesAndThirteen()
{
    Fixture f;
    // A nonzero delimiter with two fields opens the page in delimited mode.
    f.state->project.lookups[0].delimiter = 44;
    f.state->project.lookups[0].fieldCount = 2;
    f.Open();
    ControlPanel& c = *f.Lookups()->panel();
    QVERIFY(c.radio(162)->isChecked());
    QCOMPARE(c.edit(310)->text(), QStringLiteral("44"));
    // Radio 161 switches to fixed lengths and writes delimiter 0 into the working record at once.
    // Switching back restores 44, so the page remembers the earlier value.
    c.radio(161)->click();
    QCOMPARE(f.Lookups()->workTable().Current().delimiter, Byte{0});
    QCOMPARE(c.Text(501), QStringLiteral("   Length"));
    // Only the first fieldCount offset edits are open, the record-length edit opens, and the
    // delimiter edit closes.
    QVERIFY(c.edit(301)->isEnabled() && c.edit(302)->isEnabled() && !c.edit(303)->isEnabled());
    QVERIFY(c.edit(309)->isEnabled() && !c.edit(310)->isEnabled());
    c.radio(162)->click();
    QCOMPARE(f.Lookups()->workTable().Current().delimiter, Byte{44});
    QVERIFY(c.radio(151)->isChecked());  // the key buttons are a group of their own

    c.edit(310)->selectAll();
    // The digits are checked one at a time. "1" is taken, then "13" is refused with a single
    // warning box shown through the fixture's prompter, leaving delimiter 1 in the working record.
    QTest::keyClicks(c.edit(310), QStringLiteral("13"));
    QCOMPARE(c.edit(310)->text(), QStringLiteral("1"));  // "1" was taken, "13" refused
    QCOMPARE(f.prompter.shown.size(), std::size_t(1));
    QCOMPARE(f.prompter.shown[0].caption, std::string("Warning"));
    QCOMPARE(f.prompter.shown[0].text, std::string("Invalid value!"));
    QCOMPARE(f.Lookups()->workTable().Current().delimiter, Byte{1});

    // Going back to fixed lengths before OK commits delimiter 0, whatever was typed into the
    // delimiter edit.
    c.radio(161)->click();
    f.sheet->okButton()->click();
    QCOMPARE(f.lookup().delimiter, Byte{0});
}

void MenuLookupPagesTest::noMatchListFollowsReadOnce()
{
    Fixture f;
    f.Open();
    ControlPanel& c = *f.Lookups()->panel();
    // With read-once off, index 5 is chosen. Clicking box 102 shrinks the list to two entries and
    // moves the selection to the first of them.
    c.combo(402)->setCurrentIndex(5);
    c.check(102)->click();
    QCOMPARE(c.combo(402)->count(), 2);
    QCOMPARE(c.combo(402)->currentText(), QStringLiteral("Insert to lookup file"));
    c.combo(402)->setCurrentIndex(1);
    QCOMPARE(c.combo(402)->currentText(), QStringLiteral("Show warning message & Insert"));
    f.sheet->okButton()->click();
    // Index 1 of the short list is stored as 3, so the page maps the list index to a stored action
    // rather than storing the index itself.
    QCOMPARE(f.lookup().noMatchAction, Byte{3});
    QCOMPARE(f.lookup().readOnce, Byte{1});

    f.Open();
    // Reopening turns the stored 3 back into index 1 of the short list, since readOnce is now set.
    QCOMPARE(f.Lookups()->panel()->combo(402)->currentIndex(), 1);
    f.sheet->okButton()->click();  // OK again without a touch keeps 3
    QCOMPARE(f.lookup().noMatchAction, Byte{3});
}

void MenuLookupPagesTest::lookupWarningsShowOnThePage()
{
    Fixture f;
    f.Open();
    LookupPage* page = f.Lookups();
    ControlPanel& c = *page->panel();
    QVERIFY(c.label(502)->text().isEmpty());

    // Four fields with key field 4, then cut down to two. Label 502 then warns, and key radio 154
    // stays checked but is greyed.
    c.combo(401)->setCurrentIndex(4);
    c.radio(154)->click();
    c.combo(401)->setCurrentIndex(2);  // the key is no field any more
    QVERIFY(!c.label(502)->text().isEmpty());
    QVERIFY(c.label(502)->text().startsWith(QStringLiteral("The key field #4 is not one of the 2 fields")));
    QVERIFY(c.radio(154)->isChecked() && !c.radio(154)->isEnabled());
    // Picking a field that still exists as the key clears the warning.
    c.radio(152)->click();
    QVERIFY(c.label(502)->text().isEmpty());

    // Delimited fields of 200 and 100 bytes plus one delimiter make 301 bytes, more than a byte
    // can hold, and label 502 reports it.
    c.radio(162)->click();
    c.edit(310)->setText(QStringLiteral("9"));
    c.edit(311)->setText(QStringLiteral("200"));
    c.edit(312)->setText(QStringLiteral("100"));
    QVERIFY(!c.label(502)->text().isEmpty());
    QVERIFY(c.label(502)->text().contains(QStringLiteral("301 bytes")));
    QVERIFY(f.prompter.shown.empty());  // no box: the page says it
    f.sheet->okButton()->click();
    QCOMPARE(f.lookup().recordLength, Byte{301 - 256});  // the byte as the terminal reads it
}

void MenuLookupPagesTest::lookupResetAndCalculatorDigit()
{
    Fixture f;
    // With no lookup defined, the calculator item is numbered 8.
    QCOMPARE(f.state->textDefaults.SystemMenuRow(0, false), std::string("8. Calculator       "));
    f.Open();
    ControlPanel& c = *f.Lookups()->panel();
    // Lookup 3 gets a record length of 20 and one field, which renumbers the calculator to 9 on
    // OK, in both the small and the large system rows.
    c.combo(451)->setCurrentIndex(2);
    c.edit(309)->setText(QStringLiteral("20"));
    c.combo(401)->setCurrentIndex(1);
    // Box 101 starts checked, so one click turns uploadable off.
    c.check(101)->click();
    QVERIFY(!c.check(101)->isChecked());
    f.sheet->okButton()->click();
    QCOMPARE(f.lookup(2).uploadable, Byte{0});
    QCOMPARE(f.state->textDefaults.SystemMenuRow(0, false), std::string("9. Calculator       "));
    QCOMPARE(f.state->textDefaults.SystemMenuRow(0, true), std::string("9.Calculator   "));
    QCOMPARE(f.context->utilityCount, std::optional<int>(7));  // only lookup file 1 adds a row

    // Reset brings the new project's lookups back; Cancel drops it, OK keeps it.
    f.Open();
    // Reset returns the lookup list to lookup 1.
    f.Lookups()->panel()->button(201)->click();
    QCOMPARE(f.Lookups()->panel()->combo(451)->currentIndex(), 0);
    f.Cancel();
    // After Cancel, lookup 3 keeps the record length of 20 it had.
    QCOMPARE(f.lookup(2).recordLength, Byte{20});
    f.Open();
    f.Lookups()->panel()->button(201)->click();
    f.sheet->okButton()->click();
    // Reset followed by OK clears lookup 3 and sets uploadable back to 1, so the calculator
    // returns to 8.
    QCOMPARE(f.lookup(2).recordLength, Byte{0});
    QCOMPARE(f.lookup(2).uploadable, Byte{1});
    QCOMPARE(f.state->textDefaults.SystemMenuRow(0, false), std::string("8. Calculator       "));

    // Lookup file 1 defined on the Lookup page reaches the simulator at once.
    f.Open();
    ControlPanel& l = *f.Lookups()->panel();
    // Giving lookup 1 a record length of 8 and one field raises the simulator's utility count from
    // 7 to 8 on OK.
    l.edit(309)->setText(QStringLiteral("8"));
    l.combo(401)->setCurrentIndex(1);
    f.sheet->okButton()->click();
    QCOMPARE(f.context->utilityCount, std::optional<int>(8));
}

void MenuLookupPagesTest::pagesRelabelFromTheLanguage()
{
    Fixture f;
    TextCatalogue& t = f.state->catalogue;
    // The slot texts take effect once SetLanguageActive(true) is called. Slot 1213 is the prefix
    // the menu list numbers, as in "Menue 1".
    t.SetSlot(201, "Menue");
    t.SetSlot(204, "Zurueck :");
    t.SetSlot(210, "Eigene Dateien");
    t.SetSlot(212, "Eintrag");
    t.SetSlot(251, "Suche");
    t.SetSlot(257, "Trenner ");
    t.SetSlot(262, "Schluessel");
    t.SetSlot(264, "Max. Laenge");
    t.SetSlot(1213, "Menue ");
    t.SetLanguageActive(true);
    f.Open();
    QCOMPARE(f.sheet->tabs()->tabText(kMenuTab), QStringLiteral("Menue"));
    QCOMPARE(f.sheet->tabs()->tabText(kLookupTab), QStringLiteral("Suche"));
    ControlPanel& m = *f.Menus()->panel();
    QCOMPARE(m.Text(903), QStringLiteral("Zurueck :"));
    QCOMPARE(m.Text(105), QStringLiteral("Eigene Dateien"));
    QCOMPARE(m.combo(451)->itemText(0), QStringLiteral("Menue 1"));
    // Accessible names follow the language's label text, with " #n" added.
    QCOMPARE(m.edit(302)->accessibleName(), QStringLiteral("Eintrag #2"));
    ControlPanel& l = *f.Lookups()->panel();
    QCOMPARE(l.Text(162), QStringLiteral("Trenner "));
    QCOMPARE(l.Text(102), QStringLiteral("Only read data once"));  // built in where the file is silent
    QCOMPARE(l.radio(151)->accessibleName(), QStringLiteral("Schluessel #1"));
    l.radio(162)->click();
    // The length heading shows the language's text only in delimited mode, and the edits'
    // accessible names follow that heading.
    QCOMPARE(l.Text(501), QStringLiteral("Max. Laenge"));
    QCOMPARE(l.edit(311)->accessibleName(), QStringLiteral("Max. Laenge #1"));
}

QTEST_MAIN(MenuLookupPagesTest)
#include "MenuLookupPagesTest.moc"
