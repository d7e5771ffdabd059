// The Settings and Startup pages of the Edit sheet and the Settings page's
// dialogs, driven by control number.

#include "EditSheetFixture.h"

#include "base/ScriptedPrompter.h"
#include "controls/ui/ControlPanel.h"
#include "editors/ui/EditSheet.h"
#include "editors/ui/FunctionKeyDialog.h"
#include "editors/ui/MenuPage.h"
#include "editors/ui/SecurityDialog.h"
#include "editors/ui/SettingsPage.h"
#include "editors/ui/StartupPage.h"
#include "editors/ui/WedgeDialog.h"
#include "project/ProjectFile.h"
#include "session/AppState.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/Retype.h"
#include "tests/support/TestSupport.h"
#include "text/TextCodec.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

using namespace kestrin;
using kestrin::test::Retype;

namespace {

// The list indices of the Startup page's category list (combo 410). The tests also pass them to
// textDefaults.Rows as category numbers, so each must match the list's order. kMainMenu's item
// reads "Main menu (3x15)" and kUploadPortCategory's reads "Upload Port".
constexpr int kMainMenu = 0;
constexpr int kUtilities = 1;
constexpr int kDeleteData = 2;
constexpr int kSettingsCategory = 6;
constexpr int kUploadPortCategory = 7;

// Settings() and Startup() bring the named tab to the front through Show<> and return its page.
// system() reads the project itself, not a page's working table, so it shows only what the sheet's
// OK has committed.
struct Fixture : test::EditSheetFixture {
    SettingsPage* Settings() { return Show<SettingsPage>(QStringLiteral("Settings")); }
    StartupPage* Startup() { return Show<StartupPage>(QStringLiteral("Startup")); }
    const SystemSettings& system() const { return state->project.system; }
    // The texts the scripted prompter has recorded, in order; delimiterBoxes counts them to tell
    // whether a warning came.
    std::vector<std::string> Messages() const { return prompter.Texts(); }
};

// Replaces the edit's whole text in one step, as a paste does. Retype goes key by key instead, and
// the rules can differ: "13" pasted into the delimiter code is refused and falls back to 44, while
// "13" typed keeps the 1.
void Paste(QLineEdit* edit, const QString& text)
{
    // The clipboard is shared by the whole application, so each paste overwrites whatever an
    // earlier row left there.
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    // Selecting everything first makes the Ctrl+V below replace the old text instead of inserting
    // into it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Runs `act` on the modal dialog `Dialog` that `open` brings up (and closes
// it if `act` did not), and returns whether it came.
template <typename Dialog> bool WithDialog(const std::function<void()>& open, const std::function<void(Dialog*)>& act)
{
    // Set only inside the hook; if `open` never brings up a `Dialog`, WithDialog returns false and
    // the caller's QVERIFY fails instead of hanging.
    bool seen = false;
    // The hook is registered before `open` runs, because the dialog is modal and the call that
    // shows it does not return while it is open.
    test::OnNextDialog<Dialog>([&seen, act](Dialog* dialog) {
        seen = true;
        act(dialog);
        // `act` may already have accepted or rejected; a dialog still showing is rejected so that
        // the opening call can return and the test go on.
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    return seen;
}

// Builds one character per id, '1' enabled and '0' greyed, in the order given. A whole enabling
// pattern then compares in one QCOMPARE: for ids {301, 302, 403, 404} with only 302 greyed, the
// result is "1011".
QString Enabled(ControlPanel& c, std::initializer_list<int> ids)
{
    QString out;
    for (int id : ids)
        out += c.control(id)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Every edit and list of a control table says what it is.
void CheckNamed(ControlPanel& c, std::span<const ControlSpec> controls)
{
    // Entries with id 0, and controls other than edits and combos, are skipped; only edits and
    // lists must carry an accessible name.
    for (const ControlSpec& dialogSpec : controls) {
        if (dialogSpec.id == 0 || (dialogSpec.kind != ControlKind::Edit && dialogSpec.kind != ControlKind::Combo))
            continue;
        // The failure message is the control's id. QVERIFY2 returns from this helper only, so the
        // calling test marks the failure and goes on.
        QVERIFY2(!c.control(dialogSpec.id)->accessibleName().isEmpty(), qPrintable(QString::number(dialogSpec.id)));
    }
}

}  // namespace

// Each private slot is a QtTest case, and a slot ending in _data fills the rows of the case with
// the same name. The Settings page and its three dialogs are driven first, the Startup page after.
class SettingsStartupPagesTest : public QObject {
    Q_OBJECT
private slots:
    void portEnablingMatrix_data();
    void portEnablingMatrix();
    void backlightIdleDigit_data();
    void backlightIdleDigit();
    void stayTime_data();
    void stayTime();
    void stayRadiosAndTheMeaningOfZero();
    void passwordRules_data();
    void passwordRules();
    void settingsBoxGreysAndCancelKeeps();
    void wedgeBitsForEveryRadio_data();
    void wedgeBitsForEveryRadio();
    void resetThenWedgeOkSurvivesTheSheetsCancel();
    void functionKeysAndTheOwnedFields();
    void everyControlIsNamedAndRelabelled();

    // From here on, the cases drive the Startup page.
    void delimiterBoxes_data();
    void delimiterBoxes();
    void largeFontRoundTrip();
    void importTakesALargeFontProjectOrRefusesAnother();
    void okWithoutChangesBlanksTheFourthMainMenuRow();
    void rowsAndReferences();
};

// `upload` and `download` are the indices set in combos 401 and 402. `enabled` is the expected
// pattern of 301, 302, 403 and 404, in that order.
void SettingsStartupPagesTest::portEnablingMatrix_data()
{
    QTest::addColumn<int>("upload");
    QTest::addColumn<int>("download");
    QTest::addColumn<QString>("enabled");  // 301, 302, 403, 404
    QTest::newRow("cradle, cradle") << 1 << 1 << "0001";
    // Index 4 upload with index 1 download: everything but 302 is enabled.
    QTest::newRow("modem, cradle") << 4 << 1 << "1011";
    QTest::newRow("wedge, modem") << 3 << 3 << "0111";
    // Both ports at their phone-like settings enable the first three and grey 404.
    QTest::newRow("modem, modem") << 4 << 3 << "1110";
    QTest::newRow("direct, IrDA") << 0 << 2 << "0001";
}

void SettingsStartupPagesTest::portEnablingMatrix()
{
    QFETCH(int, upload);
    QFETCH(int, download);
    QFETCH(QString, enabled);
    Fixture f;
    f.Open();
    ControlPanel& c = *f.Settings()->panel();
    // Setting the index goes through the page's own handler, which writes the work table; the
    // check of uploadPort below depends on that.
    c.combo(401)->setCurrentIndex(upload);
    c.combo(402)->setCurrentIndex(download);
    QCOMPARE(Enabled(c, {301, 302, 403, 404}), enabled);
    // Icons 903 and 905 follow the first two edits, so they compare against the first two
    // characters of the pattern.
    QCOMPARE(Enabled(c, {903, 905}), enabled.left(2));  // the phone icons go with their edits
    QCOMPARE(int(f.Settings()->workTable().settings.uploadPort), upload);

    // Stored the same way, the page opens with the same enabling.
    f.sheet->okButton()->click();
    // The sheet's OK has copied the working table into the project.
    QCOMPARE(int(f.system().downloadPort), download);
    // A fresh opening builds the page from the stored ports. The same pattern then shows the
    // enabling is worked out from stored values, not only from the combo change handlers.
    f.Open();
    QCOMPARE(Enabled(*f.Settings()->panel(), {301, 302, 403, 404}), enabled);
}

// Each row starts from the edit retyped to "3". `keys` is typed at the start or at the end of the
// text, and "\b" stands for one Backspace. A 0 before the 3 keeps 3, a letter is refused, and
// deleting the digit shows 1.
void SettingsStartupPagesTest::backlightIdleDigit_data()
{
    QTest::addColumn<QString>("keys");  // typed after "3", at the cursor
    QTest::addColumn<bool>("atStart");  // the cursor before the 3, else after it
    QTest::addColumn<QString>("shown");
    QTest::newRow("5 after 3") << "5" << false << "5";
    QTest::newRow("5 before 3") << "5" << true << "5";
    QTest::newRow("0 before 3") << "0" << true << "3";
    QTest::newRow("a letter") << "a" << false << "3";
    QTest::newRow("deleted") << "\b" << false << "1";
}

// Checks both what the edit shows at once and that the same value reaches backlightIdle after the
// sheet's OK.
void SettingsStartupPagesTest::backlightIdleDigit()
{
    QFETCH(QString, keys);
    QFETCH(bool, atStart);
    QFETCH(QString, shown);
    Fixture f;
    f.Open();
    QLineEdit* idle = f.Settings()->edit(303);
    // A new project opens with 2 here.
    QCOMPARE(idle->text(), QStringLiteral("2"));
    Retype(idle, QStringLiteral("3"));
    QCOMPARE(idle->text(), QStringLiteral("3"));
    // home and end with false move the cursor without selecting, so the keys insert beside the 3
    // instead of replacing it.
    atStart ? idle->home(false) : idle->end(false);
    // Backspace is sent as a key; keyClicks would type the "\b" character itself.
    if (keys == QLatin1String("\b"))
        QTest::keyClick(idle, Qt::Key_Backspace);
    else
        QTest::keyClicks(idle, keys);
    QCOMPARE(idle->text(), shown);
    f.sheet->okButton()->click();
    QCOMPARE(QString::number(f.system().backlightIdle), shown);
}

// The stay time keeps at most two digits and drops leading zeros: "150" shows 15, "07" shows 7.
// Pasted text follows the same rule: letters give 0, and "4711" gives 47.
void SettingsStartupPagesTest::stayTime_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("150") << "150" << false << "15";
    QTest::newRow("07") << "07" << false << "7";
    QTest::newRow("pasted letters") << "ab" << true << "0";
    QTest::newRow("pasted 4711") << "4711" << true << "47";
}

void SettingsStartupPagesTest::stayTime()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    Fixture f;
    f.Open();
    QLineEdit* stay = f.Settings()->edit(304);
    // A new project's stay time is 6.
    QCOMPARE(stay->text(), QStringLiteral("6"));
    // The row decides between one paste of the whole text and key-by-key typing.
    pasted ? Paste(stay, typed) : Retype(stay, typed);
    QCOMPARE(stay->text(), shown);
    f.sheet->okButton()->click();
    QCOMPARE(QString::number(f.system().promptStay), shown);
}

// Radio 151 stands for "Stay on the LCD" and 152 for "Press any key to continue". Both share
// promptStay, where 0 marks the second. Label 501 is the hint that tells what a 0 does under the
// first radio.
void SettingsStartupPagesTest::stayRadiosAndTheMeaningOfZero()
{
    Fixture f;
    f.Open();
    SettingsPage* page = f.Settings();
    ControlPanel& c = *page->panel();
    QLabel* hint = c.label(501);
    // With the default stay time of 6, 151 is checked and there is nothing to hint.
    QVERIFY(c.radio(151)->isChecked());
    QVERIFY(hint->isHidden());

    // "Press any key to continue" stores 0 and greys the time.
    c.radio(152)->click();
    // Choosing 152 writes 0 into the time edit and the work table together.
    QCOMPARE(c.edit(304)->text(), QStringLiteral("0"));
    // The time edit is greyed while 152 is chosen; both radios stay usable.
    QCOMPARE(Enabled(c, {151, 152, 304}), QStringLiteral("110"));
    QCOMPARE(int(page->workTable().settings.promptStay), 0);

    // Back to "Stay on the LCD" with 0: the page says at once what 0 does.
    c.radio(151)->click();
    QCOMPARE(Enabled(c, {151, 152, 304}), QStringLiteral("111"));
    // With 151 checked and 0 stored, the hint shows at once.
    QVERIFY(!hint->isHidden());
    QCOMPARE(hint->text(), QStringLiteral("0 = Press any key to continue"));
    // The hint follows each change of the text: a nonzero time hides it and 0 shows it again.
    Retype(c.edit(304), QStringLiteral("12"));
    QVERIFY(hint->isHidden());
    Retype(c.edit(304), QStringLiteral("0"));
    QVERIFY(!hint->isHidden());

    // "No prompt" greys both radios and the time, and has nothing to say.
    c.combo(407)->setCurrentIndex(0);
    // Option 0 of combo 407 greys both radios and the time, and hides the hint, whatever the time
    // holds.
    QCOMPARE(Enabled(c, {151, 152, 304}), QStringLiteral("000"));
    QVERIFY(hint->isHidden());
    // Another option is chosen again before OK, so the stored 0 is the one read when the page
    // opens next.
    c.combo(407)->setCurrentIndex(2);

    // The 0 is kept as typed, and the next opening shows what it means.
    f.sheet->okButton()->click();
    // The 0 typed under 151 is stored as typed, not replaced by the old 6.
    QCOMPARE(int(f.system().promptStay), 0);
    f.Open();
    ControlPanel& again = *f.Settings()->panel();
    // Opened from the stored 0, the page checks 152 and greys the time, so 0 alone reads as "Press
    // any key to continue".
    QVERIFY(again.radio(152)->isChecked());
    QVERIFY(!again.edit(304)->isEnabled());
}

// `messages` is the exact sequence of warnings, and each row expects at most one. In "pasted, long
// and dashed" the first ten characters "abc-def-gh" are kept and then the dashes removed, leaving
// "abcdefgh". Only the too-long warning shows, though dashes were removed too.
void SettingsStartupPagesTest::passwordRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("messages");
    const QString tooLong = QStringLiteral("Password is too long!!!");
    const QString invalid = QStringLiteral("Invalid character!!!");
    QTest::newRow("letters and digits") << "Abc123xyz9" << false << "Abc123xyz9" << QStringList{};
    // Typed key by key, the eleventh letter is refused.
    QTest::newRow("an eleventh character") << "ABCDEFGHIJK" << false << "ABCDEFGHIJ" << QStringList{tooLong};
    QTest::newRow("pasted with dashes") << "12-34-56" << true << "123456" << QStringList{invalid};
    // A typed blank is dropped where it was typed; the letters around it remain.
    QTest::newRow("a typed blank") << "ab c" << false << "abc" << QStringList{invalid};
    QTest::newRow("pasted, long and dashed") << "abc-def-ghi-jkl" << true << "abcdefgh" << QStringList{tooLong};
}

void SettingsStartupPagesTest::passwordRules()
{
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    Fixture f;
    f.Open();
    SettingsPage* page = f.Settings();
    // Button 202 opens the Security dialog, and edit 301 there is the password.
    QVERIFY(WithDialog<SecurityDialog>([&] { page->button(202)->click(); },
                                       [&](SecurityDialog* d) {
                                           QCOMPARE(d->windowTitle(), QStringLiteral("Security Settings"));
                                           // The password is masked while typed.
                                           QCOMPARE(d->edit(301)->echoMode(), QLineEdit::Password);
                                           pasted ? Paste(d->edit(301), text) : Retype(d->edit(301), text);
                                           QCOMPARE(d->edit(301)->text(), shown);
                                           d->accept();
                                       }));
    // Every message must come as a warning with the "Warning" caption. The texts are collected in
    // order to compare the whole sequence.
    QStringList shownMessages;
    for (const auto& m : f.prompter.shown) {
        QCOMPARE(QString::fromStdString(m.caption), QStringLiteral("Warning"));
        QCOMPARE(m.icon, Prompter::Icon::Warning);
        shownMessages << QString::fromStdString(m.text);
    }
    QCOMPARE(shownMessages, messages);
    // The dialog's accept has already written the work table, while the project still waits for
    // the sheet's OK.
    QCOMPARE(std::string(TextOf(page->workTable().settings.password)), shown.toStdString());
    f.sheet->okButton()->click();
    QCOMPARE(std::string(TextOf(f.system().password)), shown.toStdString());
}

// Box 101+i is securityFlags[i] for the first group, so securityFlags[7] is box 108. Checking 101
// greys 107 to 115.
void SettingsStartupPagesTest::settingsBoxGreysAndCancelKeeps()
{
    Fixture f;
    // Set before Open, so the dialog starts with box 108 checked.
    f.state->project.system.securityFlags[7] = 1;  // "Download Port"
    SetText(f.state->project.system.password, "OLD1");
    f.Open();
    SettingsPage* page = f.Settings();
    QVERIFY(WithDialog<SecurityDialog>([&] { page->button(202)->click(); },
                                       [&](SecurityDialog* d) {
                                           QCOMPARE(d->edit(301)->text(), QStringLiteral("OLD1"));
                                           QVERIFY(d->check(108)->isChecked());
                                           // 101 starts unchecked in a new project, so this click
                                           // checks it and greys the later boxes.
                                           d->check(101)->click();
                                           // 102 to 106 stay enabled; 107 and up are greyed.
                                           for (int box = 102; box <= 115; ++box)
                                               QCOMPARE(d->check(box)->isEnabled(), box < 107);
                                           QVERIFY(d->check(108)->isChecked());  // greyed, not cleared
                                           // 103 is still enabled, so this click changes its box.
                                           d->check(103)->click();
                                           Retype(d->edit(301), QStringLiteral("NEW2"));
                                           // Cancel: none of the clicks or the new password above
                                           // may reach the work table.
                                           d->reject();
                                       }));
    const SystemSettings& work = page->workTable().settings;
    // 101 and 103 keep their unchecked state, and the password stays OLD1.
    QCOMPARE(int(work.securityFlags[0]), 0);
    QCOMPARE(int(work.securityFlags[2]), 0);
    QCOMPARE(TextOf(work.password), std::string_view("OLD1"));

    QVERIFY(WithDialog<SecurityDialog>([&] { page->button(202)->click(); },
                                       [&](SecurityDialog* d) {
                                           // 101 is toggled on and then off around the click on
                                           // 113, which is greyed at that moment. Box 113
                                           // (securityFlags2[0]) therefore stays 0, while 115
                                           // (securityFlags2[2]) is clicked after 101 is cleared
                                           // and becomes 1.
                                           d->check(101)->click();
                                           d->check(113)->click();  // greyed: the click does nothing
                                           d->check(101)->click();
                                           d->check(115)->click();
                                           d->accept();
                                       }));
    QCOMPARE(int(work.securityFlags2[0]), 0);
    QCOMPARE(int(work.securityFlags2[2]), 1);
    // The dialog's OK fills the work table only.
    QCOMPARE(int(f.system().securityFlags2[2]), 0);  // the sheet's OK commits it
    f.sheet->okButton()->click();
    QCOMPARE(int(f.system().securityFlags2[2]), 1);
}

// Each row clicks one radio of a group, with the keypad box optionally on. The keypad box adds bit
// 1: "153" with the keypad gives 0x90 | 1 = 0x91, and "159" gives 0x20 | 1 = 0x21.
void SettingsStartupPagesTest::wedgeBitsForEveryRadio_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("flags");
    // The opening shows 151, 154 and 157 for a new project's 0.
    QTest::newRow("151 Normal digits") << 151 << false << 0x80;
    QTest::newRow("152 Lower position") << 152 << false << 0x88;
    QTest::newRow("153 Upper position") << 153 << true << 0x91;
    QTest::newRow("155 Capital-lock keyboard") << 155 << false << 0x82;
    QTest::newRow("156 Shift-lock keyboard") << 156 << false << 0x84;
    QTest::newRow("158 Always locked") << 158 << false << 0x40;
    QTest::newRow("159 Ignore case") << 159 << true << 0x21;
}

void SettingsStartupPagesTest::wedgeBitsForEveryRadio()
{
    QFETCH(int, radio);
    QFETCH(bool, keypad);
    QFETCH(int, flags);
    Fixture f;
    f.Open();
    SettingsPage* page = f.Settings();
    QVERIFY(WithDialog<WedgeDialog>([&] { page->button(203)->click(); },
                                    [&](WedgeDialog* d) {
                                        // A new project's flags (0) open with the first radio of
                                        // each group checked.
                                        QVERIFY(d->radio(151)->isChecked() && d->radio(154)->isChecked() &&
                                                d->radio(157)->isChecked());
                                        d->radio(radio)->click();
                                        // Check 101 is the keypad box.
                                        if (keypad)
                                            d->check(101)->click();
                                        d->accept();
                                    }));
    // Unlike the Security dialog, the Wedge dialog's OK writes the project directly and marks it
    // dirty.
    QCOMPARE(int(f.state->project.wedge.wedgeFlags), flags);
    QVERIFY(f.state->projectDirty);
    // The next opening shows the same choice.
    QVERIFY(WithDialog<WedgeDialog>([&] { page->button(203)->click(); },
                                    [&](WedgeDialog* d) {
                                        // The reopening decodes the stored flags back into the
                                        // same radio and keypad box.
                                        QVERIFY(d->radio(radio)->isChecked());
                                        QCOMPARE(d->check(101)->isChecked(), keypad);
                                    }));
}

void SettingsStartupPagesTest::resetThenWedgeOkSurvivesTheSheetsCancel()
{
    Fixture f;
    WedgeSettings& wedge = f.state->project.wedge;
    wedge.keyboardType = 2;
    wedge.addCrLf = 0;
    wedge.wedgeFlags = 0x48;  // lower position, always locked
    // A stored baud rate that Reset changes but the later Cancel must restore.
    f.state->project.system.baudRate = 3;
    f.Open();
    SettingsPage* page = f.Settings();

    // A stored type shows by its name; the numbers keep to 0..255.
    QVERIFY(WithDialog<WedgeDialog>([&] { page->button(203)->click(); },
                                    [&](WedgeDialog* d) {
                                        // Keyboard type 2 is shown by its item name in a list of
                                        // 32 types.
                                        QCOMPARE(d->combo(401)->currentText(), QStringLiteral("PCAT (German)"));
                                        QCOMPARE(d->combo(401)->count(), 32);
                                        QVERIFY(d->radio(152)->isChecked() && d->radio(158)->isChecked());
                                        // The first number is clamped to 255 and the second loses
                                        // its leading zero, both shown at once.
                                        Retype(d->edit(301), QStringLiteral("300"));
                                        QCOMPARE(d->edit(301)->text(), QStringLiteral("255"));
                                        Retype(d->edit(302), QStringLiteral("07"));
                                        QCOMPARE(d->edit(302)->text(), QStringLiteral("7"));
                                        d->reject();
                                    }));
    // The dialog's Cancel leaves the stored delay and the dirty flag as they were.
    QCOMPARE(int(wedge.interCharDelay), 0);  // Cancel stores nothing
    QVERIFY(!f.state->projectDirty);

    // Reset changes only the working tables; here combo 404 goes to its first item and the wedge
    // values go back to their defaults.
    page->button(201)->click();  // Reset
    QCOMPARE(page->combo(404)->currentIndex(), 0);
    QVERIFY(WithDialog<WedgeDialog>([&] { page->button(203)->click(); },
                                    [&](WedgeDialog* d) {
                                        // After Reset the dialog shows the reset wedge values, not
                                        // the project's, with addCrLf on (check 102).
                                        QCOMPARE(d->combo(401)->currentText(), QStringLiteral("PCAT (USA)"));
                                        QVERIFY(d->check(102)->isChecked());
                                        d->accept();
                                    }));
    // Cancelling the sheet drops the working table, but not what the Wedge dialog's OK already
    // wrote.
    f.Cancel();

    QCOMPARE(int(wedge.keyboardType), 0);
    QCOMPARE(int(wedge.addCrLf), 1);
    // 0x80 is the first radio of each group with the keypad off.
    QCOMPARE(int(wedge.wedgeFlags), 0x80);
    QVERIFY(f.state->projectDirty);         // saved like any other change
    // baudRate keeps its 3 because the sheet's Cancel drops the rest of the Reset.
    QCOMPARE(int(f.system().baudRate), 3);  // the rest of the Reset is cancelled
}

void SettingsStartupPagesTest::functionKeysAndTheOwnedFields()
{
    Fixture f;
    f.state->project.system.fnKeysOn = 1;
    f.Open();
    // The Menu page's separate-files box, changed in the same opening.
    MenuPage* menus = f.Show<MenuPage>(QStringLiteral("Menu"));
    // Check 105 of the Menu page is the separate-files box. It belongs to that page, so the
    // Settings page's commit must not overwrite it.
    menus->panel()->check(105)->click();
    SettingsPage* page = f.Settings();
    // Reset keeps fnKeysOn, so the dialog still shows the switch on.
    page->button(201)->click();  // Reset keeps the function keys' switch
    QVERIFY(WithDialog<FunctionKeyDialog>([&] { page->button(204)->click(); },
                                          [&](FunctionKeyDialog* d) {
                                              // Check 101 is the function keys' switch; the key
                                              // lists have 20 entries each, ending with
                                              // "Calculator".
                                              QVERIFY(d->check(101)->isChecked());
                                              QCOMPARE(d->combo(401)->count(), 20);
                                              QCOMPARE(d->combo(401)->itemText(19), QStringLiteral("Calculator"));
                                              // Turning the switch off greys the key lists, and
                                              // turning it on enables them again.
                                              d->check(101)->click();
                                              QVERIFY(!d->combo(407)->isEnabled());
                                              d->check(101)->click();
                                              QVERIFY(d->combo(407)->isEnabled());
                                              d->combo(401)->setCurrentIndex(1);  // "Collect Data"
                                              d->combo(402)->setCurrentIndex(2);  // "Upload Data"
                                              // The dialog's OK keeps keys 1 and 2 in the work
                                              // table.
                                              d->accept();
                                          }));
    // The change to key 3 is cancelled, so fnKeyMap[2] stays 0.
    QVERIFY(WithDialog<FunctionKeyDialog>([&] { page->button(204)->click(); },
                                          [&](FunctionKeyDialog* d) {
                                              d->combo(403)->setCurrentIndex(5);
                                              d->reject();
                                          }));
    f.sheet->okButton()->click();
    const SystemSettings& s = f.system();
    QCOMPARE(int(s.fnKeysOn), 1);
    QCOMPARE(int(s.fnKeyMap[0]), 1);
    QCOMPARE(int(s.fnKeyMap[1]), 2);
    QCOMPARE(int(s.fnKeyMap[2]), 0);
    // Committed by the Menu page, the separate-files box survives the Settings page's own commit.
    QCOMPARE(int(s.separateFiles), 1);
}

void SettingsStartupPagesTest::everyControlIsNamedAndRelabelled()
{
    Fixture f;
    TextCatalogue& t = f.state->catalogue;
    // A language file that names every label of these pages and dialogs.
    for (auto [first, last] : {std::pair{601, 640}, std::pair{681, 689}, std::pair{701, 710}, std::pair{1641, 1660}})
        for (int id = first; id <= last; ++id)
            t.SetSlot(id, "T" + std::to_string(id));
    // Every slot of the ranges above holds "T" and its number, so a label still showing such a
    // text proves it came from the catalogue. These lines then give a few of the slots real words.
    t.SetSlot(601, "Einstellungen");
    t.SetSlot(602, "1. Senden");
    t.SetSlot(612, "Anzeigen");
    t.SetSlot(614, "(1 ~ 99) x 100 ms");
    t.SetSlot(701, "Start");
    t.SetSlot(702, "Beginn :");
    t.SetSlot(636, "Sicherheit");
    t.SetSlot(615, "Kennwort :");
    t.SetSlot(1641, "Tastatur");
    t.SetSlot(681, "Funktionstasten");
    t.SetSlot(683, "Taste 1 :");
    t.SetLanguageActive(true);
    f.Open();
    // Tab titles come from the catalogue too, and the Startup tab still follows Settings.
    QVERIFY(f.Tab(QStringLiteral("Einstellungen")) > 0);
    QVERIFY(f.Tab(QStringLiteral("Start")) > f.Tab(QStringLiteral("Einstellungen")));
    f.sheet->tabs()->setCurrentIndex(f.Tab(QStringLiteral("Einstellungen")));
    auto* settings = qobject_cast<SettingsPage*>(f.sheet->page(f.Tab(QStringLiteral("Einstellungen"))));
    QVERIFY(settings);
    ControlPanel& c = *settings->panel();
    QCOMPARE(c.Text(901), QStringLiteral("1. Senden"));
    // 906 has only the filler text of slot 632.
    QCOMPARE(c.Text(906), QStringLiteral("T632"));
    // A combo's accessible name is the text of its label.
    QCOMPARE(c.combo(401)->accessibleName(), QStringLiteral("1. Senden"));
    // Edit 304 joins its two labels, slot 612 and slot 614, with a blank between.
    QCOMPARE(c.edit(304)->accessibleName(), QStringLiteral("Anzeigen (1 ~ 99) x 100 ms"));
    CheckNamed(c, SettingsPage::Controls());

    QVERIFY(WithDialog<SecurityDialog>([&] { settings->button(202)->click(); },
                                       [&](SecurityDialog* d) {
                                           QCOMPARE(d->windowTitle(), QStringLiteral("Sicherheit"));
                                           // The accessible name drops the label's trailing " :",
                                           // "Kennwort :" giving "Kennwort"; keys and the Startup
                                           // page do the same.
                                           QCOMPARE(d->edit(301)->accessibleName(), QStringLiteral("Kennwort"));
                                           QCOMPARE(d->check(113)->text(), QStringLiteral("T638"));
                                           CheckNamed(*d->panel(), SecurityDialog::Controls());
                                       }));
    QVERIFY(WithDialog<WedgeDialog>([&] { settings->button(203)->click(); },
                                    [&](WedgeDialog* d) {
                                        QCOMPARE(d->windowTitle(), QStringLiteral("Tastatur"));
                                        CheckNamed(*d->panel(), WedgeDialog::Controls());
                                    }));
    QVERIFY(WithDialog<FunctionKeyDialog>([&] { settings->button(204)->click(); },
                                          [&](FunctionKeyDialog* d) {
                                              QCOMPARE(d->windowTitle(), QStringLiteral("Funktionstasten"));
                                              QCOMPARE(d->combo(401)->accessibleName(), QStringLiteral("Taste 1"));
                                              CheckNamed(*d->panel(), FunctionKeyDialog::Controls());
                                          }));

    f.sheet->tabs()->setCurrentIndex(f.Tab(QStringLiteral("Start")));
    auto* startup = qobject_cast<StartupPage*>(f.sheet->page(f.Tab(QStringLiteral("Start"))));
    QVERIFY(startup);
    QCOMPARE(startup->panel()->Text(901), QStringLiteral("Beginn :"));
    // "Beginn :" becomes the combo's name "Beginn".
    QCOMPARE(startup->combo(451)->accessibleName(), QStringLiteral("Beginn"));
    CheckNamed(*startup->panel(), StartupPage::Controls());
}

void SettingsStartupPagesTest::delimiterBoxes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");       // what "ASCII :" shows after
    QTest::addColumn<QString>("character");  // what "Text :" shows after
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("stored");  // delimiter1 after OK
    // Edit 301 is the delimiter's code and 303 its character; each shows the other's value after a
    // change. A negative box pastes into edit -box instead of typing. `stored` is delimiter1 after
    // the sheet's OK.
    QTest::newRow("59") << 301 << "59"
                        << "59"
                        << ";" << false << 59;
    // Pasted whole, 13 is refused at once and the edit falls back to the old 44, which is a comma.
    QTest::newRow("13 pasted, refused") << -301 << "13"
                                        << "44"
                                        << "," << true << 44;
    // Typed, the 1 is taken first: 13 then gives back that 1.
    QTest::newRow("13 typed, refused") << 301 << "13"
                                       << "1"
                                       << "\x01" << true << 1;
    // 300 is clamped to 255 without a warning, and the character box shows the character with code
    // 255.
    QTest::newRow("300") << 301 << "300"
                         << "255" << QString(QChar(0xFF)) << false << 255;
    QTest::newRow("A") << 303 << "A"
                       << "65"
                       << "A" << false << 65;
    // Typed in the character box, only the first character is kept.
    QTest::newRow("AB") << 303 << "AB"
                        << "65"
                        << "A" << false << 65;
    // Pasted letters give code 0 and an empty character box, with no warning.
    QTest::newRow("pasted letters") << -301 << "x"
                                    << "0"
                                    << "" << false << 0;
}

void SettingsStartupPagesTest::delimiterBoxes()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    QFETCH(QString, character);
    QFETCH(bool, warned);
    QFETCH(int, stored);
    Fixture f;
    f.Open();
    StartupPage* page = f.Startup();
    // The delimiter starts at 44, the comma.
    QCOMPARE(page->edit(301)->text(), QStringLiteral("44"));
    QCOMPARE(page->edit(303)->text(), QStringLiteral(","));
    // Negative row values pick a paste into the edit numbered -box.
    if (box < 0)
        Paste(page->edit(-box), typed);
    else
        Retype(page->edit(box), typed);
    QCOMPARE(page->edit(301)->text(), code);
    QCOMPARE(page->edit(303)->text(), character);
    // Exactly one message is expected when the value was refused, and none otherwise.
    QCOMPARE(f.Messages().size(), std::size_t(warned ? 1 : 0));
    if (warned) {
        QCOMPARE(f.prompter.shown[0].caption, std::string("Warning"));
        QCOMPARE(f.prompter.shown[0].text, std::string("Invalid value!"));
    }
    f.sheet->okButton()->click();
    QCOMPARE(int(f.system().delimiter1), stored);
}

void SettingsStartupPagesTest::largeFontRoundTrip()
{
    Fixture f;
    // A nonzero delimiter2 that the count change below must clear.
    f.state->project.system.delimiter2 = 9;
    f.Open();
    StartupPage* page = f.Startup();
    ControlPanel& c = *page->panel();
    // The count " 1 ": the second delimiter's boxes are greyed; "nil" greys all.
    QCOMPARE(Enabled(c, {301, 303, 302, 304}), QStringLiteral("1111"));
    // Index 1 of the count list greys the second delimiter's boxes.
    c.combo(401)->setCurrentIndex(1);
    QCOMPARE(Enabled(c, {301, 303, 302, 304}), QStringLiteral("1100"));

    Retype(c.edit(311), QStringLiteral("1.Stocktaking"));
    // The category list switches the rows shown in edits 311 and up.
    c.combo(410)->setCurrentIndex(kUploadPortCategory);
    QCOMPARE(c.combo(410)->currentText(), QStringLiteral("Upload Port (6x20)"));
    Retype(c.edit(311), QStringLiteral("Send by cable"));

    // Turning on the large font keeps the chosen category but relabels each item with the large
    // size. Rows that depend on the font are replaced by the large defaults, so "Send by cable" is
    // lost.
    c.check(101)->click();
    QVERIFY(c.check(101)->isChecked());
    QCOMPARE(c.combo(410)->currentIndex(), kUploadPortCategory);  // the list keeps its choice
    QCOMPARE(c.combo(410)->currentText(), QStringLiteral("Upload Port (6x15)"));
    QCOMPARE(c.combo(410)->itemText(kMainMenu), QStringLiteral("Main menu (3x15)"));
    const QString largeRow = QString::fromStdString(f.state->textDefaults.Rows(kUploadPortCategory, true)[0]);
    QCOMPARE(c.edit(311)->text(), largeRow);
    // The reference label shows the same default row.
    QCOMPARE(c.label(501)->text(), largeRow);

    // Turning it off again gives the small default row, not the text typed earlier.
    c.check(101)->click();
    QVERIFY(!c.check(101)->isChecked());
    const QString smallRow = QString::fromStdString(f.state->textDefaults.Rows(kUploadPortCategory, false)[0]);
    QCOMPARE(c.edit(311)->text(), smallRow);
    c.combo(410)->setCurrentIndex(kMainMenu);
    // The main menu row does not depend on the font, so the typed text survived both switches.
    QCOMPARE(c.edit(311)->text(), QStringLiteral("1.Stocktaking"));  // not font-dependent: kept

    f.sheet->okButton()->click();
    // PromptText(2, 0) holds the main-menu row typed above and PromptText(9, 0) the upload-port
    // row.
    QCOMPARE(f.state->project.PromptText(2, 0), std::string_view("1.Stocktaking"));
    QCOMPARE(f.state->project.PromptText(9, 0), smallRow.toStdString());
    QCOMPARE(int(f.system().largePrompts), 0);
    QCOMPARE(int(f.system().delimiter2), 0);  // the count " 1 "
}

void SettingsStartupPagesTest::importTakesALargeFontProjectOrRefusesAnother()
{
    Fixture f;
    QTemporaryDir dir;
    // A project with large prompts and its own rows, written to a file the Startup page can
    // import.
    auto other = test::NewProject(f.state->textDefaults);
    other->system.largePrompts = 1;
    other->SetPromptText(2, 0, "1.Inventory");
    other->SetPromptText(3, 0, "1.Setup");
    other->system.startFrom = 1;  // not imported
    const std::string good = test::WriteFile(dir, "large.KPR", ProjectFileBytes(*other));
    // The second file is the same data with its first nine bytes replaced by another header, so
    // the header is all that differs.
    std::string olderBytes = ProjectFileBytes(*other);
    olderBytes.replace(0, 9, "Kiv-4.00\0", 9);
    const std::string older = test::WriteFile(dir, "older.KPR", olderBytes);

    f.Open();
    StartupPage* page = f.Startup();
    ControlPanel& c = *page->panel();
    // The category chosen before each import shows whether a refused import changed it.
    c.combo(410)->setCurrentIndex(kUtilities);

    // A file of another layout changes nothing.
    f.prompter.files = {older};
    // Button 201 imports from the next scripted file.
    c.button(201)->click();
    QCOMPARE(f.prompter.shown.back().caption, std::string("Error"));
    // The message's first line states the mismatch, and the file's path appears in its text.
    QCOMPARE(QString::fromStdString(f.prompter.shown.back().text).section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("Format mismatch !!!"));
    QVERIFY(QString::fromStdString(f.prompter.shown.back().text).contains(QString::fromStdString(older)));
    // The large-font box and the category stay as they were.
    QVERIFY(!c.check(101)->isChecked());
    QCOMPARE(c.combo(410)->currentIndex(), kUtilities);

    // Cancelling the file dialog changes nothing either.
    c.button(201)->click();
    // This click is the cancelled file request; the category stays, and the request's two filters
    // are checked.
    QCOMPARE(c.combo(410)->currentIndex(), kUtilities);
    const auto& filters = f.prompter.fileRequests.back().filters;
    QCOMPARE(filters.size(), std::size_t(2));
    QCOMPARE(filters[0].pattern, std::string("*.KPR"));
    QCOMPARE(filters[1].pattern, std::string("*.ATX"));

    f.prompter.files = {good};
    // A large-font file sets the box, goes back to the main-menu category with large item labels,
    // and loads the file's rows.
    c.button(201)->click();
    QVERIFY(c.check(101)->isChecked());
    QCOMPARE(c.combo(410)->currentIndex(), kMainMenu);
    QCOMPARE(c.combo(410)->itemText(kUtilities), QStringLiteral("Utilities (8x15)"));
    QCOMPARE(c.edit(311)->text(), QStringLiteral("1.Inventory"));
    c.combo(410)->setCurrentIndex(kUtilities);
    QCOMPARE(c.edit(311)->text(), QStringLiteral("1.Setup"));

    f.sheet->okButton()->click();
    QCOMPARE(int(f.system().largePrompts), 1);
    // startFrom of the imported file is not taken; the project keeps its 0.
    QCOMPARE(int(f.system().startFrom), 0);
    QCOMPARE(f.state->project.PromptText(2, 0), std::string_view("1.Inventory"));
}

void SettingsStartupPagesTest::okWithoutChangesBlanksTheFourthMainMenuRow()
{
    Fixture f;
    // A copy of the whole project before the opening, to compare byte by byte after it.
    const auto before = std::make_unique<Project>(f.state->project);
    f.Open();
    QVERIFY(f.Startup());
    f.sheet->okButton()->click();
    // An OK with no change still writes the fourth main-menu row as 15 blanks.
    QCOMPARE(f.state->project.PromptText(2, 3), std::string_view("               "));
    // Nothing else of the prompts or the system block moved.
    Project expected = *before;
    // The expected project is the copy with only that row changed.
    expected.SetPromptText(2, 3, "               ");
    // memcmp compares the prompt block and the system block as raw bytes, so any other byte moved
    // by the OK fails here.
    QCOMPARE(std::memcmp(f.state->project.promptGroups, expected.promptGroups, kPromptGroupsSize), 0);
    QCOMPARE(std::memcmp(&f.state->project.system, &expected.system, sizeof(SystemSettings)), 0);
}

void SettingsStartupPagesTest::rowsAndReferences()
{
    Fixture f;
    // A project row that the Settings category must show as its reference.
    SetText(f.state->project.system.sysMenuRow[1], "7.Beeper");
    f.Open();
    StartupPage* page = f.Startup();
    ControlPanel& c = *page->panel();

    // A category of 15 columns cuts a 16th character as it is typed.
    c.combo(410)->setCurrentIndex(kDeleteData);
    // A row of this category keeps 15 characters; the 16th is refused as typed.
    Retype(c.edit(312), QStringLiteral("ABCDEFGHIJKLMNOP"));
    QCOMPARE(c.edit(312)->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    // Edit 316 is greyed here, and reference label 505 shows 15 blanks.
    QVERIFY(!c.edit(316)->isEnabled());
    QCOMPARE(c.label(505)->text(), QString(15, QLatin1Char(' ')));

    // Utilities: its ampersands show as they are, in either font (no label
    // takes one for a shortcut).
    c.combo(410)->setCurrentIndex(kUtilities);
    // The ampersand shows as written; the loop below checks that no reference label has a buddy
    // that could take it for a shortcut.
    QCOMPARE(c.label(505)->text(), QStringLiteral("5. Set Date & Time  "));
    for (int r = 0; r < 8; ++r)
        QVERIFY(!c.label(501 + r)->buddy());
    // Utilities rows keep 20 characters.
    Retype(c.edit(311), QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    QCOMPARE(c.edit(311)->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));

    // Settings: the buzzer row's reference is the project's own row.
    c.combo(410)->setCurrentIndex(kSettingsCategory);
    // Row seven's reference and edit both come from sysMenuRow[1] of the project.
    QCOMPARE(c.label(507)->text(), QStringLiteral("7.Beeper"));
    QCOMPARE(c.edit(317)->text(), QStringLiteral("7.Beeper"));
    // Other rows show their defaults padded to 20 columns.
    QCOMPARE(c.label(508)->text(), QStringLiteral("8.View Settings     "));

    // Reset: "form 1", "," only, the defaults; the font stays.
    c.combo(451)->setCurrentIndex(1);
    c.combo(401)->setCurrentIndex(0);
    // The Reset button (202) sets combo 451 back to 0, the count back to index 1 and the code back
    // to 44, and returns to the main-menu category.
    c.button(202)->click();
    QCOMPARE(c.combo(451)->currentIndex(), 0);
    QCOMPARE(c.combo(401)->currentIndex(), 1);
    QCOMPARE(c.edit(301)->text(), QStringLiteral("44"));
    QCOMPARE(c.combo(410)->currentIndex(), kMainMenu);
    c.combo(410)->setCurrentIndex(kDeleteData);
    // The rows return to the small-font defaults too; row 2 of Delete Data is checked as one
    // example.
    QCOMPARE(c.edit(312)->text().toStdString(), f.state->textDefaults.Rows(kDeleteData, false)[1]);
}

// QTEST_MAIN builds the application the widgets and the clipboard need, then runs every private
// slot in order.
QTEST_MAIN(SettingsStartupPagesTest)
#include "SettingsStartupPagesTest.moc"
