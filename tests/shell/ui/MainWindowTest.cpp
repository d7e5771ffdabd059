/*
 * Drives the designer's main window through Qt Test. Each case builds a Designer whose program
 * folder is a fresh temporary folder. It acts through mouse clicks, key presses, sent events or
 * direct OnCommand calls. It then checks the simulator's state and screen lines, the popup menu,
 * the window title and flags, and what the scripted prompter was asked to show. A command that
 * opens a modal dialog does not return until the dialog closes, so OnNextDialog queues its action
 * to run inside that dialog's loop, while the Designer's own timer cancels any Edit sheet it
 * finds. Some cases paint the face off screen and compare pixels with the artwork pictures, or
 * watch paint and icon events through event filters, to check what is drawn and when.
 */
#include "GuiFixture.h"

#include "base/ScriptedPrompter.h"
#include "editors/ui/EditSheet.h"
#include "link/ComPortMap.h"
#include "session/Preferences.h"
#include "shell/RecentFiles.h"
#include "shell/ui/AboutBox.h"
#include "shell/ui/DesignerIcon.h"
#include "shell/ui/FaceArtwork.h"
#include "shell/ui/FacePaintedAhead.h"
#include "shell/ui/FaceWindow.h"
#include "shell/ui/GuideWindow.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/PreferencesDlg.h"
#include "simulator/FaceLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kestrin;

namespace {

// A designer started in its own program folder, answering through a script.
struct Designer {
    // Builds the window on this object's state and scripted prompter, so the answers and files a
    // test puts into the prompter are what the window's questions get back.
    explicit Designer(const QString& folder)
    {
        // window is declared after state, prompter and sheetCloser, so it is destroyed first,
        // before the objects it was handed.
        window = std::make_unique<MainWindow>(state, test::Local(folder), &prompter);
        // With the face's ticks stopped, the clock cannot change the screen between a test's
        // steps; the idle repaint test gives its ticks by hand instead.
        window->face()->StopTicks();
        // New, Open and Edit open the modal Edit sheet; count it and cancel it.
        QObject::connect(&sheetCloser, &QTimer::timeout, [this] {
            // The timer fires inside the modal loop of whatever sheet is open; other modal
            // dialogs, such as Preferences or About, are left alone for OnNextDialog to handle.
            if (auto* sheet = qobject_cast<EditSheet*>(QApplication::activeModalWidget())) {
                ++sheetsShown;
                sheet->reject();
            }
        });
        // A 20 ms poll closes a sheet soon after a command opens it, so the command returns
        // without the test waiting long.
        sheetCloser.start(20);
    }

    // Presses and releases at the centre of the key's hit area, so both land on the same key and
    // the face sees one full click.
    void Click(int key) { QTest::mouseClick(window->face(), Qt::LeftButton, {}, FaceKeyOf(key).hit.center()); }
    // Copies line i of the simulator's screen, counted from 0, into an owned string for
    // comparison.
    std::string Line(int i) const { return std::string(window->simulator().Screen().Line(i)); }
    SimState State() const { return window->simulator().State(); }

    AppState state;
    ScriptedPrompter prompter;
    QTimer sheetCloser;
    int sheetsShown = 0;
    std::unique_ptr<MainWindow> window;
};

// Lists the popup's command ids in menu order, with 0 for each separator, so one comparison checks
// both the commands and where the separators fall.
QList<int> MenuCommands(const QMenu* menu)
{
    QList<int> out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? 0 : a->data().toInt());
    return out;
}

// Runs `act` on the modal dialog that the next command opens.
template <typename Dialog, typename Act> void OnNextDialog(Act act)
{
    // With zero delay, the shot runs as soon as the caller's command enters the dialog's modal
    // event loop. A QVERIFY failing inside the lambda returns only from the lambda, so act is
    // skipped when no Dialog is up.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
    });
}

}  // namespace

// Qt Test runs init before each private slot below and cleanup after it, so every case gets its
// own temporary program folder in dir.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir.isValid()); }
    void cleanup()
    {
        // Replacing the removed folder with a new QTemporaryDir gives the next case an empty
        // program folder, so no settings or recent files carry over from one case to another.
        dir.remove();
        dir = QTemporaryDir();
    }

    void startsFramelessAtItsPlace();
    void popupMenuShowsRecentFiles();
    void clicksWorkThroughTheSystemScreens();
    void gapsDragTheWindow();
    void rightClickAndPowerKeyAskForThePopup();
    void menuKeysOpenThePopupWithItsOwnLetters();
    void nothingToRunStartsANewProject();
    void acceleratorsRunCommands();
    void closeAsksToSave();
    void titleNamesTheProjectAndMarksChanges();
    void preferencesKeepThePlaceAndSetTheZOrder();
    void openedMenusRunAndSaveAsIsRemembered();
    void preferencesOkRelabelsThePopupMenu();
    void editSheetOkGivesTheSimulatorItsUtilities();
    void aboutShowsTheVersion();
    void aboutOpensTheUserGuide();
    void downloadChecksTheApplicationFirst();
    void paintsPressedKeysAndTheHighlight();
    void artworkHasItsSizesAtEveryRatio();
    void picturesShowTheWholeScene();
    void idleMainMenuRepaintsOnlyTheClockStrip();
    void iconComesAfterTheFirstFrameFromPicturesMadeOnce();
    void startOpensNoSpreadsheetLibrary();
    void windowsHaveTheIconAndThePictureHasTips();
    void droppedFilesOpen();

private:
    QTemporaryDir dir;
};

void MainWindowTest::startsFramelessAtItsPlace()
{
    Designer d(dir.path());
    MainWindow& w = *d.window;
    QCOMPARE(w.windowHandle()->title(), QStringLiteral("New file \u2014 Kestrin"));
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(w.isVisible());
    // With no settings in the folder, the window opens at 300,50 and at exactly the face's size,
    // and the face fills it from 0,0.
    QCOMPARE(w.pos(), QPoint(300, 50));
    QCOMPARE(w.size(), QSize(200, 459));
    QCOMPARE(w.face()->geometry(), QRect(0, 0, 200, 459));
    QCOMPARE(Simulator::kTickMs, 100);
    QCOMPARE(d.State(), SimState::MainMenu);
    QCOMPARE(d.Line(0), std::string("1.Collect data "));
    // Sixteen entries with three separators; with no recent files there is no group between 3060
    // and 9030, unlike popupMenuShowsRecentFiles.
    QCOMPARE(MenuCommands(w.popupMenu()),
             (QList<int>{1010, 1020, 1030, 1040, 0, 2000, 2100, 0, 3020, 3040, 3030, 3050, 3060, 0, 9030, 1090}));
    // The text holds the & mnemonic and, after the tab, the shortcut that is shown at the entry's
    // right.
    QCOMPARE(w.popupMenu()->actions().at(0)->text(), QStringLiteral("&New\tCtrl+N"));
}

void MainWindowTest::popupMenuShowsRecentFiles()
{
    const QString forty = QStringLiteral("/srv/projects/warehouse/goods/inbnd1.KPR");
    const QString fortyOne = QStringLiteral("/srv/projects/warehouse/goods/outbnd1.KPR");
    // The two paths sit on either side of the label limit: a 40-character path is shown whole, and
    // a 41-character one is shortened.
    QCOMPARE(forty.size(), 40);
    QCOMPARE(fortyOne.size(), 41);
    // Fields are separated by CR. The first eight are read as settings, and the three after them
    // are the recent files in order, which is why /a.KPR in the first field is not listed.
    test::WriteBytes(QDir(dir.path()).filePath(QStringLiteral("Kestrin.ini")),
                     "/a.KPR\r1\r1\r1\r0\r0\r0\r0\r" + forty.toLatin1() + "\r" + fortyOne.toLatin1() + "\r/c.KPR\r");
    Designer d(dir.path());
    const QList<QAction*> actions = d.window->popupMenu()->actions();
    // The recent group, 3300 to 3302, gets separators of its own and sits before 9030 and 1090.
    QCOMPARE(MenuCommands(d.window->popupMenu()),
             (QList<int>{1010, 1020, 1030, 1040, 0,    2000, 2100, 0, 3020, 3040,
                         3030, 3050, 3060, 0,    3300, 3301, 3302, 0, 9030, 1090}));
    QCOMPARE(actions[14]->text(), QStringLiteral("&1:  ") + forty);
    // The 41-character path keeps its first 15 and last 22 characters and puts "..." in place of
    // the 4 between them, which gives a 40-character label.
    QCOMPARE(actions[15]->text(), QStringLiteral("&2:  /srv/projects/w...ouse/goods/outbnd1.KPR"));
    QCOMPARE(actions[16]->text(), QStringLiteral("&3:  /c.KPR"));

    // Choosing an entry runs its command: the file is not there.
    actions[16]->trigger();
    // The command can run after trigger returns, so the test waits for the message instead of
    // checking at once.
    QTRY_COMPARE(d.prompter.shown.size(), std::size_t(1));
    QCOMPARE(d.prompter.shown.back().text, std::string("Cannot open the file!\n/c.KPR: No such file or directory"));
}

void MainWindowTest::clicksWorkThroughTheSystemScreens()
{
    Designer d(dir.path());
    // The highlight on the main menu moves from item 1 to item 2.
    d.Click(22);
    QCOMPARE(d.window->simulator().Screen().highlightLine, 2);
    d.Click(17);  // Enter on item 2
    QCOMPARE(d.State(), SimState::Connecting);
    d.Click(21);
    QCOMPARE(d.State(), SimState::MainMenu);
    // Key 3 on the main menu opens Utilities.
    d.Click(3);
    QCOMPARE(d.State(), SimState::Utilities);
    QCOMPARE(d.Line(0), std::string("1. Prog. Settings   "));
    d.Click(16);
    QCOMPARE(d.State(), SimState::ProgramSettings);
    QCOMPARE(d.window->simulator().Screen().highlightLine, 2);
    d.Click(19);
    QCOMPARE(d.window->simulator().Screen().highlightLine, 8);
    // The first 21 leaves Program Settings and the second leaves Utilities. Back on the main menu,
    // the highlight is on item 3, the item key 3 chose.
    d.Click(21);
    d.Click(21);
    QCOMPARE(d.State(), SimState::MainMenu);
    QCOMPARE(d.window->simulator().Screen().highlightLine, 3);
    // After each full click no key is held, but the face still remembers 21 as the last key
    // pressed.
    QVERIFY(!d.window->face()->KeyHeld());
    QCOMPARE(d.window->face()->PressedKey(), 21);
}

void MainWindowTest::gapsDragTheWindow()
{
    Designer d(dir.path());
    FaceWindow* face = d.window->face();
    const QPoint start = d.window->pos();
    // A press in a gap starts a drag, not a key press: no key is pressed and the simulator stays
    // where it was.
    QTest::mousePress(face, Qt::LeftButton, {}, QPoint(100, 320));  // between two key rows
    QVERIFY(face->Dragging());
    QCOMPARE(face->PressedKey(), 0);
    QCOMPARE(d.State(), SimState::MainMenu);
    QTest::mouseRelease(face, Qt::LeftButton, {}, QPoint(130, 340));
    QVERIFY(!face->Dragging());
    // The window moves by the release point minus the press point: (130,340) − (100,320) =
    // (30,20).
    QCOMPARE(d.window->pos(), start + QPoint(30, 20));
}

void MainWindowTest::rightClickAndPowerKeyAskForThePopup()
{
    Designer d(dir.path());
    FaceWindow* face = d.window->face();
    QSignalSpy asked(face, &FaceWindow::popupRequested);
    // A right click anywhere on the face asks for the popup at the click's global position.
    QTest::mouseClick(face, Qt::RightButton, {}, QPoint(10, 200));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0][0].toPoint(), face->mapToGlobal(QPoint(10, 200)));
    d.window->popupMenu()->close();

    // Pressing the power key alone does not ask for the popup.
    QTest::mousePress(face, Qt::LeftButton, {}, FaceKeyOf(14).hit.center());
    QCOMPARE(asked.size(), 1);  // only on release
    QTest::mouseRelease(face, Qt::LeftButton, {}, FaceKeyOf(14).hit.center());
    QCOMPARE(asked.size(), 2);
    // For the power key, the popup is anchored at face point 78,403, not at the mouse position.
    QCOMPARE(asked[1][0].toPoint(), face->mapToGlobal(QPoint(78, 403)));
    QVERIFY(d.window->popupMenu()->isVisible());
    d.window->popupMenu()->close();
    QCOMPARE(d.State(), SimState::MainMenu);  // the simulator ignored it
}

void MainWindowTest::menuKeysOpenThePopupWithItsOwnLetters()
{
    Designer d(dir.path());
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    QMenu* menu = d.window->popupMenu();
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // Each key is sent to the window handle, so it goes through the window's own key handling the
    // way a real key would.
    for (const Key key : {Key{Qt::Key_F10, Qt::ShiftModifier}, Key{Qt::Key_Menu, Qt::NoModifier}}) {
        QTest::keyClick(d.window->windowHandle(), key.key, key.modifiers);
        QTRY_VERIFY(menu->isVisible());
        // Both keys open the popup at the same anchor the power key uses.
        QCOMPARE(menu->pos(), d.window->face()->mapToGlobal(QPoint(78, 403)));
        menu->close();
    }
    QCOMPARE(d.State(), SimState::MainMenu);  // the simulator saw no key

    // Every command has its own letter.
    QSet<QChar> letters;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // mnemonic returns the Alt sequence that the & mark gives, and an empty sequence when the
        // text has no mark.
        const QKeySequence mark = QKeySequence::mnemonic(action->text());
        QVERIFY2(!mark.isEmpty(), qPrintable(action->text()));
        // Upper-casing makes 'n' and 'N' count as the same letter.
        const QChar letter = QChar(mark[0].key()).toUpper();
        QVERIFY2(!letters.contains(letter), qPrintable(action->text() + QStringLiteral(" shares its letter")));
        letters.insert(letter);
    }
}

void MainWindowTest::nothingToRunStartsANewProject()
{
    Designer d(dir.path());
    // Marking the first menu's caption shows when New resets the project.
    SetText(d.state.project.menus[0].caption, "OLD");
    // With no designed program, key 1 on the main menu brings the message instead of running a
    // menu.
    d.Click(1);
    QCOMPARE(d.prompter.shown.size(), std::size_t(1));
    QCOMPARE(d.prompter.shown[0].caption, std::string("No executable program"));
    QVERIFY(!d.window->face()->KeyHeld());
    // New arrives after the click was handled.
    QCOMPARE(TextOf(d.state.project.menus[0].caption), std::string_view("OLD"));
    // QTRY waits for the queued New to clear the caption.
    QTRY_COMPARE(TextOf(d.state.project.menus[0].caption), std::string_view(""));
    QCOMPARE(d.State(), SimState::MainMenu);
}

void MainWindowTest::acceleratorsRunCommands()
{
    Designer d(dir.path());
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("quick"));
    // The save dialog gets a name with no extension, and saving adds .KPR to it.
    d.prompter.files = {test::Local(path)};
    QTest::keyClick(d.window.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFile::exists(path + QStringLiteral(".KPR")));

    d.state.projectDirty = true;
    // Cancel on the save question stops New, so the project keeps its changes.
    d.prompter.answers = {Prompter::Answer::Cancel};
    QTest::keyClick(d.window.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(d.prompter.shown.back().text, std::string("Save current program ?"));
    QVERIFY(d.state.projectDirty);  // cancelled

    d.prompter.answers = {Prompter::Answer::No};
    // No drops the changes without saving, which clears the dirty mark, and Open goes on to its
    // file dialog.
    QTest::keyClick(d.window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(d.prompter.shown.back().kind, std::string("open"));
    QVERIFY(!d.state.projectDirty);
    QCOMPARE(d.sheetsShown, 0);  // New was cancelled, Open's dialog too

    // Ctrl+E opens the Edit sheet, which sheetCloser counts and cancels.
    QTest::keyClick(d.window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(d.sheetsShown, 1);
    // The sheet took the activation, so the window is activated again for the next shortcut to
    // reach it.
    d.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.window.get()));
    // With nothing unsaved, New opens the sheet without asking a question first.
    QTest::keyClick(d.window.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(d.sheetsShown, 2);
}

void MainWindowTest::closeAsksToSave()
{
    Designer d(dir.path());
    d.state.projectDirty = true;
    d.prompter.answers = {Prompter::Answer::Cancel};
    // Cancel on the save question refuses the close: close() returns false and the window stays
    // shown.
    QVERIFY(!d.window->close());
    QVERIFY(d.window->isVisible());

    d.prompter.answers = {Prompter::Answer::No};
    // 1090 goes through the same save question. No closes the window without saving, so two
    // questions were shown in all.
    d.window->OnCommand(1090);
    QVERIFY(!d.window->isVisible());
    QCOMPARE(d.prompter.shown.size(), std::size_t(2));
}

void MainWindowTest::titleNamesTheProjectAndMarksChanges()
{
    Designer d(dir.path());
    const auto shown = [&d] { return d.window->windowHandle()->title(); };
    QCOMPARE(shown(), QStringLiteral("New file \u2014 Kestrin"));

    // The sheet's OK changes the project: the mark shows until it is saved.
    OnNextDialog<EditSheet>([](EditSheet* sheet) { sheet->okButton()->click(); });
    d.window->OnCommand(2000);
    QVERIFY(d.state.projectDirty);
    QVERIFY(d.window->isWindowModified());
    QCOMPARE(shown(), QStringLiteral("New file* \u2014 Kestrin"));

    // The name contains "[*]", which Qt treats as the place of the modified mark in a window
    // title; the check shows the name is still displayed as written.
    d.prompter.files = {test::Local(QDir(dir.path()).filePath(QStringLiteral("warehouse[*].KPR")))};
    d.window->OnCommand(1040);  // Save As
    // Saving clears the mark, and the title now names the saved file.
    QCOMPARE(shown(), QStringLiteral("warehouse[*].KPR \u2014 Kestrin"));
    d.state.projectDirty = true;
    d.window->OnCommand(2000);
    QCOMPARE(shown(), QStringLiteral("warehouse[*].KPR* \u2014 Kestrin"));

    // A language names the program.
    d.state.catalogue.SetLanguageActive(true);
    d.state.catalogue.SetSlot(2, "Kestrel");
    d.state.projectDirty = false;
    d.window->OnCommand(1030);
    QCOMPARE(shown(), QStringLiteral("warehouse[*].KPR \u2014 Kestrel"));
}

void MainWindowTest::preferencesKeepThePlaceAndSetTheZOrder()
{
    Designer d(dir.path());
    // The window is moved first, so the test can show that changing the z-order keeps this place.
    d.window->move(400, 120);
    OnNextDialog<PreferencesDlg>([](PreferencesDlg* dlg) {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Kestrin Preferences"));
        // Checkbox 102 turns on the stays-on-top flag, as the check after the command shows.
        dlg->check(102)->click();
        dlg->okButton()->click();
    });
    d.window->OnCommand(2100);
    // In Qt, setting window flags hides a widget, so the window must be shown again and must keep
    // its position.
    QVERIFY(d.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(d.window->isVisible());
    QCOMPARE(d.window->pos(), QPoint(400, 120));
    // OK writes the settings out at once. Up to 4096 bytes are read back for the comparison.
    QCOMPARE(ReadFileBytes(JoinPath(d.state.programFolder, "Kestrin.ini"), 4096),
             std::string("Unknow\r1\r1\r1\r0\r0\r1\r0\r"));

    // Cancel changes nothing; Open puts the window back at its start.
    OnNextDialog<PreferencesDlg>([](PreferencesDlg* dlg) {
        // Checking the box again and then cancelling leaves the flag on.
        dlg->check(102)->click();
        dlg->cancelButton()->click();
    });
    d.window->OnCommand(2100);
    QVERIFY(d.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Open moves the window back to 300,50 and still keeps it on top.
    d.window->OnCommand(1020);
    QCOMPARE(d.window->pos(), QPoint(300, 50));
    QVERIFY(d.window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

void MainWindowTest::preferencesOkRelabelsThePopupMenu()
{
    // Writes a language whose string 1101 carries a German label for the popup's first entry.
    test::WriteLanguage(QDir(dir.path()), QStringLiteral("de.lng"), "Deutsch", {{1101, "&Neu\tStrg+N"}});
    Designer d(dir.path());
    QCOMPARE(d.window->popupMenu()->actions().at(0)->text(), QStringLiteral("&New\tCtrl+N"));
    OnNextDialog<PreferencesDlg>([](PreferencesDlg* dlg) {
        // The checks below show that the second entry of combo 404 is the written language.
        dlg->combo(404)->setCurrentIndex(1);
        dlg->okButton()->click();
    });
    d.window->OnCommand(2100);
    QCOMPARE(d.window->popupMenu()->actions().at(0)->text(), QStringLiteral("&Neu\tStrg+N"));
    // The command id stays 1010 after relabelling, so entries run by id and not by label.
    QCOMPARE(d.window->popupMenu()->actions().at(0)->data().toInt(), 1010);
}

void MainWindowTest::editSheetOkGivesTheSimulatorItsUtilities()
{
    Designer d(dir.path());
    // After the sheet's OK hands the project to the simulator, a lookup with a record length and
    // fields shows up as an 8th utility.
    d.state.project.lookups[0].recordLength = 12;
    d.state.project.lookups[0].fieldCount = 2;
    OnNextDialog<EditSheet>([](EditSheet* sheet) { sheet->okButton()->click(); });
    d.window->OnCommand(2000);
    QCOMPARE(d.window->simulator().UtilityCount(), 8);
    d.Click(3);
    QCOMPARE(d.State(), SimState::Utilities);
    QCOMPARE(d.Line(7), std::string("8. Load Lookup File "));
}

void MainWindowTest::openedMenusRunAndSaveAsIsRemembered()
{
    const QString project = QDir(dir.path()).filePath(QStringLiteral("stock.KPR"));
    // Writes a project whose menu has two items.
    test::WriteMenuProject(project, {"Receive goods", "Count stock"});
    Designer d(dir.path());
    d.prompter.files = {test::Local(project)};
    d.window->OnCommand(1020);
    QCOMPARE(d.state.currentFilePath, test::Local(project));
    QCOMPARE(d.sheetsShown, 1);  // a read project opens the Edit sheet

    // With a program loaded, key 1 runs its designed menu.
    d.Click(1);
    QCOMPARE(d.State(), SimState::DesignedMenu);
    QCOMPARE(d.Line(0), std::string("Receive goods"));
    QCOMPARE(d.Line(1), std::string("Count stock"));
    d.Click(22);
    QCOMPARE(d.window->simulator().Screen().highlightLine, 2);
    // Key 16 leaves the designed menu and returns to the main menu.
    d.Click(16);
    QCOMPARE(d.State(), SimState::MainMenu);

    const QString copy = QDir(dir.path()).filePath(QStringLiteral("stock-copy"));
    d.prompter.files = {test::Local(copy)};
    // Save As under a new name adds .KPR to it, puts the copy first among the recent files, and
    // moves the opened project to second place.
    d.window->OnCommand(1040);
    QCOMPARE(MenuCommands(d.window->popupMenu()), (QList<int>{1010, 1020, 1030, 1040, 0, 2000, 2100, 0, 3020, 3040,
                                                              3030, 3050, 3060, 0, 3300, 3301, 0, 9030, 1090}));
    const QList<QAction*> actions = d.window->popupMenu()->actions();
    // RecentFileLabel builds the expected text, so the test does not restate the label format.
    QCOMPARE(actions[14]->text(), RecentFileLabel(0, copy + QStringLiteral(".KPR")));
    QCOMPARE(actions[15]->text(), RecentFileLabel(1, project));
    QVERIFY(QFile::exists(copy + QStringLiteral(".KPR")));
}

void MainWindowTest::downloadChecksTheApplicationFirst()
{
    // RS-232 on COM 7, a device that is not there: a download that starts
    // ends at once with "Cannot open the COM port!" and why.
    QDir folder(dir.path());
    // These settings choose COM 7 for the port, and the port map sends COM7 to a path in the
    // temporary folder that is never created.
    test::WriteBytes(folder.filePath(QLatin1String(kSettingsFileName)), "Unknow\r0\r2\r7\r0\r0\r0\r\r");
    test::WriteBytes(folder.filePath(QLatin1String(kComPortsFileName)),
                     "COM7=" + folder.filePath(QStringLiteral("no-such-port")).toLocal8Bit() + "\n");
    Designer d(dir.path());
    const std::string question = "The terminal will run into a problem with this application:\n\n"
                                 "- the application starts at form 1, which has no input line\n\nSend it anyway?";

    // Answering No to the warning stops the download before any port is opened, so only the
    // question was shown.
    d.prompter.answers = {Prompter::Answer::No};
    d.window->OnCommand(3020);
    QCOMPARE(d.prompter.Texts(), std::vector<std::string>{question});

    d.prompter.shown.clear();
    d.prompter.answers = {Prompter::Answer::Yes};
    d.window->OnCommand(3020);
    // The system's own text, then what is wrong (and the ports this machine has).
    const std::vector<std::string> texts = d.prompter.Texts();
    QCOMPARE(texts.size(), 2u);
    QCOMPARE(texts[0], question);
    const std::string missing = "Cannot open the COM port!\n" +
                                folder.filePath(QStringLiteral("no-such-port")).toStdString() +
                                " does not exist: nothing is plugged in under that name.\n";
    // Only the start of the text is checked, since the list of ports that follows depends on the
    // machine.
    QVERIFY2(texts[1].rfind(missing, 0) == 0, texts[1].c_str());

    d.prompter.shown.clear();
    // Giving form 1's first field a text type gives it an input line, so the warning no longer
    // appears and only the port error is shown.
    d.state.project.forms[0].dataType[0] = TypeText;
    d.window->OnCommand(3020);
    QCOMPARE(d.prompter.Texts().size(), 1u);
    QVERIFY(d.prompter.Texts()[0].rfind(missing, 0) == 0);
}

void MainWindowTest::aboutShowsTheVersion()
{
    Designer d(dir.path());
    bool seen = false;
    OnNextDialog<AboutBox>([&seen](AboutBox* about) {
        QCOMPARE(about->objectName(), QStringLiteral("AboutBox"));
        auto* text = about->findChild<QLabel*>(QStringLiteral("aboutText"));
        QVERIFY(text);
        // KESTRIN_VERSION is joined into the literal at compile time, so the label must show that
        // exact version.
        QCOMPARE(text->text(), QStringLiteral("Kestrin (Ver " KESTRIN_VERSION ")"));
        seen = true;
        about->okButton()->click();
    });
    d.window->OnCommand(9030);
    QVERIFY(seen);
}

void MainWindowTest::aboutOpensTheUserGuide()
{
    Designer d(dir.path());
    const std::string guide = KESTRIN_GUIDE;
    // The candidates are tried in order; the first does not exist, so the guide is read from the
    // second.
    d.window->SetUserGuideCandidates({dir.filePath(QStringLiteral("none.md")).toStdString(), guide});
    OnNextDialog<AboutBox>([](AboutBox* about) {
        QVERIFY(about->guideButton());
        about->guideButton()->click();
    });
    d.window->OnCommand(9030);
    GuideWindow* window = d.window->guideWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->browser()->toPlainText().startsWith(QStringLiteral("Kestrin user guide")));
    // A link to another page of the guide opens it in place.
    window->browser()->setSource(QUrl(QStringLiteral("designer.md")));
    QVERIFY(window->browser()->toPlainText().startsWith(QStringLiteral("The designer")));
    QVERIFY(d.prompter.shown.empty());

    // Nowhere to be found: the message names where it was looked for.
    window->close();
    // The window is gone only after the close is processed, so the test waits for that.
    QTRY_VERIFY(!d.window->guideWindow());
    const std::string missing = dir.filePath(QStringLiteral("none.md")).toStdString();
    d.window->SetUserGuideCandidates({missing});
    d.window->OpenUserGuide();
    QCOMPARE(d.prompter.Texts().size(), 1u);
    QCOMPARE(d.prompter.Texts()[0], "The user guide is not installed. Looked for:\n" + missing);
    QVERIFY(!d.window->guideWindow());
}

void MainWindowTest::paintsPressedKeysAndTheHighlight()
{
    Designer d(dir.path());
    FaceWindow* face = d.window->face();
    // Each call grabs a fresh rendering, so every sample sees the face as it is at that moment.
    auto pixel = [face](QPoint at) { return face->grab().toImage().pixelColor(at); };

    // Main menu: item 1 on the dark bar, the glass light below the items.
    QVERIFY(pixel(QPoint(150, 41)).lightness() < 80);
    QVERIFY(pixel(QPoint(150, 95)).lightness() > 130);

    const QPoint onKey5 = FaceKeyOf(5).hit.center() + QPoint(12, 0);
    const QColor released = pixel(onKey5);
    QTest::mousePress(face, Qt::LeftButton, {}, FaceKeyOf(5).hit.center());
    QVERIFY(face->KeyHeld());
    const QColor pressed = pixel(onKey5);
    // While held, the key is more than 15 lightness units darker at the sample point.
    QVERIFY(pressed.lightness() + 15 < released.lightness());
    QTest::mouseRelease(face, Qt::LeftButton, {}, FaceKeyOf(5).hit.center());
    QCOMPARE(pixel(onKey5), released);

    // Every character of a full highlighted line stands on the bar: the
    // 20th cell of "2.Download Interface" is dark with light ink.
    d.Click(3);
    d.Click(1);
    d.Click(22);
    QCOMPARE(d.Line(2), std::string("2.Download Interface"));
    QCOMPARE(d.window->simulator().Screen().highlightLine, 3);
    const QImage shot = face->grab().toImage();
    // Cell column 19 of row 2 is the 20th character of the line. The box is 6×10 pixels, starting
    // one pixel below the cell's origin.
    const QRect lastCell(face::CursorCellAt(19, 2) + QPoint(0, 1), QSize(6, 10));
    int ink = 0;
    for (int y = lastCell.top(); y <= lastCell.bottom(); ++y)
        for (int x = lastCell.left(); x <= lastCell.right(); ++x)
            ink += shot.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    QVERIFY(ink > 0);
    // The cell's bottom-right pixel still has the bar's dark colour, so the bar reaches the last
    // character.
    QVERIFY(shot.pixelColor(lastCell.bottomRight()).lightness() < 80);
}

void MainWindowTest::artworkHasItsSizesAtEveryRatio()
{
    // The ratio 1.5 checks how a fractional ratio is rounded.
    for (qreal ratio : {1.0, 2.0, 3.0, 1.5}) {
        const FaceArtwork art(ratio);
        // Pictures 500 to 551, 52 of them, must all exist; 552 is the first number that gives
        // none.
        for (int n = 500; n <= 551; ++n) {
            const QPixmap& picture = art.Picture(n);
            QCOMPARE(picture.devicePixelRatio(), ratio);
            // Whole device pixels: a fractional ratio rounds the last one.
            QCOMPARE(picture.size(), face::PictureSize(n) * ratio);
            // Only whole ratios are checked here, since after rounding a fractional ratio no
            // longer gives back the exact logical size.
            if (ratio == std::floor(ratio))
                QCOMPARE(picture.deviceIndependentSize(), QSizeF(face::PictureSize(n)));
        }
    }
    QVERIFY(FaceArtwork(1.0).Picture(552).isNull());
}

void MainWindowTest::picturesShowTheWholeScene()
{
    // The pictures are copied from one painting of the face or painted on
    // their own area; each must show what the whole scene shows there, or a
    // key laid over the face would leave a seam.
    auto scene = [](qreal ratio, int pressedKey) {
        // Paints the whole face into an image of the face's size times the ratio, filled
        // transparent first so that alpha is compared too.
        QImage image(QSize(face::kWidth, face::kHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // A pressed key is drawn at its pressAt offset; key 0 means no key is pressed.
        PaintFaceScene(p, pressedKey, pressedKey ? FaceKeyOf(pressedKey).pressAt : QPoint());
        return image;
    };
    // Returns the largest difference in any single channel over all pixels: 0 when the images are
    // the same, 255 when their sizes differ.
    auto differs = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size())
            return 255;
        int most = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            }
        return most;
    };
    // The designer paints the face ahead on a thread of its own; the first
    // artwork of that ratio takes it, once.
    FacePaintedAhead ahead;
    // Only ratio 2.0 is painted ahead, so there is nothing to take for ratio 1.0.
    ahead.Paint(2.0);
    QVERIFY(FacePaintedAhead::Take(1.0).isNull());
    for (qreal ratio : {1.0, 2.0}) {
        const FaceArtwork art(ratio);
        const QImage released = scene(ratio, 0);
        auto cut = [ratio](const QImage& from, QPoint at, QSize size) {
            // Cuts a rectangle of logical point and size scaled by the ratio, converted to the
            // same format the pictures use so pixel values compare alike.
            return from.copy(QRect(at * ratio, size * ratio)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        auto picture = [&art](int n) {
            return art.Picture(n).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        QCOMPARE(differs(picture(face::kFacePicture), released), 0);
        QCOMPARE(differs(picture(face::kStripPicture),
                         cut(released, face::kClockAt, face::PictureSize(face::kStripPicture))),
                 0);
        for (const FaceKey& k : FaceKeys()) {
            // Released pictures start at kFirstReleased for key 1, so key k's picture is
            // kFirstReleased + k − 1; pressed pictures are numbered the same way from
            // kFirstPressed.
            const int up = face::kFirstReleased + k.key - 1;
            const int down = face::kFirstPressed + k.key - 1;
            QVERIFY2(differs(picture(up), cut(released, k.drawnAt, k.size)) == 0,
                     qPrintable(QStringLiteral("picture %1").arg(up)));
            // A pressed picture is compared with a scene painted with that key down, cut at the
            // key's pressAt point.
            const int off = differs(picture(down), cut(scene(ratio, k.key), k.pressAt, k.size));
            // Gradients round a shade differently when painted shifted.
            QVERIFY2(off <= 3, qPrintable(QStringLiteral("picture %1 differs by %2").arg(down).arg(off)));
        }
    }
    QVERIFY2(FacePaintedAhead::Take(2.0).isNull(), "the 2.0 artwork took it");
}

void MainWindowTest::idleMainMenuRepaintsOnlyTheClockStrip()
{
    // Ten seconds of the face's 100 ms ticks, given by hand: the clock strip
    // is repainted when its text changes (the colon's blink, twice a
    // second), and nothing else is.
    Designer d(dir.path());
    FaceWindow* face = d.window->face();
    QTRY_VERIFY(face->isVisible());
    // Flushes the paints from the first show, so they are not logged.
    QApplication::processEvents();
    struct PaintLog : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent*>(event)->region());
            return false;
        }
        std::vector<QRegion> regions;
    } log;
    const QDateTime start(QDate(2026, 3, 9), QTime(10, 58, 45));
    // This tick runs before the filter is installed, so painting the clock's first text is not
    // counted.
    d.window->simulator().Tick(start);  // the clock's first text
    QApplication::processEvents();
    face->installEventFilter(&log);
    for (int tick = 0; tick < 100; ++tick) {
        // Tick times run from start to start + 9.9 s in steps of 100 ms, which makes ten seconds
        // of clock.
        d.window->simulator().Tick(start.addMSecs(100 * tick));
        QApplication::processEvents();
    }
    face->removeEventFilter(&log);
    // The colon changes twice a second, so 10 seconds give 20 paints.
    QCOMPARE(log.regions.size(), 20u);
    for (const QRegion& region : log.regions)
        QCOMPARE(region.boundingRect(), face::ClockLine());
    QCOMPARE(d.State(), SimState::MainMenu);
}

void MainWindowTest::iconComesAfterTheFirstFrameFromPicturesMadeOnce()
{
    // The window system takes a copy of every size an icon offers as soon
    // as it is told of one (X11 puts each into the window's property while
    // the window is made): nothing may offer icon pixels before the first
    // frame is out. This asks as the window system does.
    QApplication::setWindowIcon(QIcon());
    struct Order : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // The face's first Paint event marks the first frame as out.
            if (event->type() == QEvent::Paint && qobject_cast<FaceWindow*>(watched))
                framed = true;
            if ((event->type() == QEvent::WindowIconChange || event->type() == QEvent::ApplicationWindowIconChange) &&
                !framed) {
                const auto* widget = qobject_cast<QWidget*>(watched);
                const auto* window = qobject_cast<QWindow*>(watched);
                const QIcon icon = widget ? widget->windowIcon() : window ? window->icon() : QIcon();
                // Asking for each size's pixmap is how the window system would take the pixels;
                // any size that yields pixels before the frame is counted.
                for (const QSize& size : icon.availableSizes())
                    sizesBeforeFrame += !icon.pixmap(size).isNull();
            }
            return false;
        }
        bool framed = false;
        int sizesBeforeFrame = 0;
    } order;
    // An application-wide filter also sees events sent to QWindow objects, not only to widgets.
    qApp->installEventFilter(&order);
    Designer d(dir.path());
    QTRY_VERIFY(order.framed);
    QTRY_VERIFY(!d.window->windowIcon().isNull());
    qApp->removeEventFilter(&order);
    QCOMPARE(order.sizesBeforeFrame, 0);

    // It offers the sizes window lists and task switchers use, each the
    // picture the build made, not one painted when asked for.
    const QIcon icon = d.window->windowIcon();
    QList<QSize> sizes;
    // The icon must offer exactly the kWindowIconSizes sizes, in that order.
    for (int size : kWindowIconSizes)
        sizes << QSize(size, size);
    QCOMPARE(icon.availableSizes(), sizes);
    for (const QSize& size : sizes) {
        // Each size must match the resource picture of that width pixel for pixel.
        const QImage built(QStringLiteral(":/kestrin/icons/kestrin-%1.png").arg(size.width()));
        QVERIFY(!built.isNull());
        QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32),
                 built.convertToFormat(QImage::Format_ARGB32));
    }
    // The icon's centre is opaque and its corner is transparent.
    QVERIFY(icon.pixmap(32).toImage().pixelColor(16, 16).alpha() == 255);
    QVERIFY(icon.pixmap(32).toImage().pixelColor(0, 0).alpha() == 0);
}

void MainWindowTest::startOpensNoSpreadsheetLibrary()
{
    // libxlsxwriter, with the libcrypto it brings, is opened by the first
    // export: binding it costs a start more than all else beyond a bare
    // window.
    Designer d(dir.path());
    QTRY_VERIFY(!d.window->windowIcon().isNull());  // the first frame is out
    // On Linux, this lists every object mapped into the process, so the absence of a name shows
    // the library was never loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.contains("libxlsxwriter"));
    QVERIFY(!mapped.contains("libcrypto"));
}

void MainWindowTest::windowsHaveTheIconAndThePictureHasTips()
{
    Designer d(dir.path());
    // The designer and its dialogs carry the icon, once the first frame is
    // out.
    QTRY_VERIFY(!d.window->windowIcon().isNull());
    const QIcon icon = d.window->windowIcon();
    PreferencesDlg preferences(d.state, d.window.get());
    // Equal cache keys mean the dialog, the application and the designer all carry the same icon.
    QCOMPARE(preferences.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    QCOMPARE(QApplication::windowIcon().cacheKey(), icon.cacheKey());

    // Tips: each key names itself and its PC key; elsewhere, the menu. They
    // show before the window was ever activated too.
    QVERIFY(d.window->testAttribute(Qt::WA_AlwaysShowToolTips));
    FaceWindow* face = d.window->face();
    struct Tip {
        QPoint at;
        const char* text;
    };
    const Tip tips[] = {
        {FaceKeyOf(2).hit.center(), "2, ABC\nPC key: 2"},
        {FaceKeyOf(13).hit.center(), "ALPHA: letter entry on and off\nPC key: Insert"},
        {FaceKeyOf(14).hit.center(), "Power: opens the menu\nNo PC key"},
        {FaceKeyOf(15).hit.center(), "FN: then 1-4, a form's branch keys\nPC key: F2"},
        {FaceKeyOf(17).hit.center(), "Enter (right side key)\nPC key: keypad Enter"},
        {FaceKeyOf(23).hit.center(), "BS (backspace)\nPC key: Backspace"},
        {QPoint(100, 320), "Right-click for the menu"},  // between two key rows
        {QPoint(100, 60), "Right-click for the menu"},   // the display
    };
    for (const Tip& tip : tips) {
        // Sends the ToolTip help event that Qt sends when the mouse rests at that point.
        QHelpEvent help(QEvent::ToolTip, tip.at, face->mapToGlobal(tip.at));
        QApplication::sendEvent(face, &help);
        QCOMPARE(QToolTip::text(), QString::fromLatin1(tip.text));
    }
    // Of keys 1 to 23, only the power key, 14, has no PC key in its tip.
    for (int key = 1; key <= 23; ++key)
        QVERIFY2(face->TipAt(FaceKeyOf(key).hit.center()).contains(QLatin1String("PC key: ")) == (key != 14),
                 qPrintable(face->TipAt(FaceKeyOf(key).hit.center())));
    // Hides the last tip, so it does not stay on screen after the case.
    QToolTip::hideText();
}

void MainWindowTest::droppedFilesOpen()
{
    const QString project = dir.filePath(QStringLiteral("dropped.KPR"));
    test::WriteMenuProject(project, {"DROPPED"});
    const QString data = dir.filePath(QStringLiteral("in.TXT"));
    test::WriteBytes(data, "A,1\r\n");
    Designer d(dir.path());
    d.window->show();
    // As in a real drag, the drop is sent only when the enter event is accepted. The result is
    // whether the drop itself was accepted.
    const auto drop = [&d](const QString& file) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(d.window.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(d.window.get(), &dropped);
        return dropped.isAccepted();
    };

    // A project over unsaved changes: the save question, then the file.
    d.state.projectDirty = true;
    d.prompter.answers = {Prompter::Answer::No};
    QVERIFY(drop(project));
    // The file may open after the drop event returns, so the test waits for it.
    QTRY_COMPARE(d.state.currentFilePath, test::Local(project));
    // The first thing shown is the save question with three answers.
    QCOMPARE(d.prompter.shown.front().kind, std::string("yesnocancel"));
    d.Click(1);
    QCOMPARE(d.State(), SimState::DesignedMenu);
    QCOMPARE(d.Line(0), std::string("DROPPED"));

    // A data file goes to the data window; a picture is not taken.
    QVERIFY(drop(data));
    // A TXT file opens one data window.
    QTRY_COMPARE(d.window->DataWindows().size(), 1);
    // The picture is refused at drag enter, so no data window is added.
    QVERIFY(!drop(dir.filePath(QStringLiteral("photo.png"))));
    QCOMPARE(d.window->DataWindows().size(), 1);
}

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
