/*
 * Drives DesignerCommands through its menu command numbers, using a scripted prompter and a host
 * that records each call by name. Each test then checks the project in AppState, the files written
 * to a temporary program folder and the settings text. The fixture calls StartUp with that folder
 * first, so settings, recent files and simulator records all live there. The prompter's queued
 * answers and file names supply the user's replies, and its shown list keeps every message and
 * dialog in order. A restart is imitated by building a fresh state, prompter and simulator around
 * a second DesignerCommands that reads the same folder.
 */
#include "shell/DesignerCommands.h"
#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "base/ScriptedPrompter.h"
#include "project/ProjectFile.h"
#include "session/AppState.h"
#include "shell/DesignerHost.h"
#include "shell/DesktopRecentFiles.h"
#include "simulator/Simulator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kestrin {
namespace {

// Records each host callback as a short word in calls, so tests can compare the exact order of
// window actions the commands requested.
class RecordingDesignerHost : public DesignerHost {
public:
    std::vector<std::string> calls;

    void OpenEditSheet() override { calls.push_back("edit"); }
    void PlaceWindow(bool atStart) override { calls.push_back(atStart ? "place start" : "place here"); }
    void RunPreferences() override { calls.push_back("preferences"); }
    void DownloadApplication(bool lookup) override { calls.push_back(lookup ? "lookup" : "download"); }
    void ReceiveData() override { calls.push_back("receive"); }
    void ShowAbout() override { calls.push_back("about"); }
    void RequestClose() override { calls.push_back("close"); }
    void RecentFilesChanged() override { calls.push_back("recent"); }
    // Folds the file names and their source (simulator or not) into one entry, so one comparison
    // checks both.
    void ShowData(const std::vector<std::string>& files, bool simulator) override
    {
        std::string call = simulator ? "data from the simulator:" : "data:";
        for (const std::string& f : files)
            call += " " + f;
        calls.push_back(call);
    }
    void ShowReceivedTables() override { calls.push_back("tables"); }
    void AskForScan() override { calls.push_back("scan"); }
};

using Answer = Prompter::Answer;

class DesignerCommandsTest : public ::testing::Test {
protected:
    // StartUp runs before any test body and reads the empty temporary folder, so each test begins
    // with default preferences and no recent files.
    DesignerCommandsTest() { commands.StartUp(Folder()); }

    std::string Folder() const { return dir.path().toStdString(); }
    std::string PathOf(const char* name) const { return JoinPath(Folder(), name); }
    // Reads the whole settings file, up to 4096 bytes. The failed-save test expects it to read
    // empty when nothing was remembered.
    std::string Settings() const { return ReadFileBytes(PathOf("Kestrin.ini"), 4096); }

    // Marks the project as edited (a menu caption, as the Edit sheet would).
    void Edit(const char* caption = "EDITED")
    {
        // Caption() reads back menu 0's caption, which is how tests tell which project is loaded.
        SetText(state.project.menus[0].caption, caption);
        state.projectDirty = true;
    }
    std::string Caption() const { return std::string(TextOf(state.project.menus[0].caption)); }

    // Queues the path the save dialog will return, then issues 1040, Save As.
    void SaveAs(const std::string& path)
    {
        prompter.files.push_back(path);
        commands.OnCommand(1040);
    }

    // Members are built in declaration order. The simulator and commands hold the state and
    // prompter declared above them, and dir exists before the constructor body calls StartUp.
    QTemporaryDir dir;
    AppState state;
    ScriptedPrompter prompter;
    RecordingDesignerHost host;
    Simulator sim{state, prompter};
    DesignerCommands commands{state, prompter, sim, host};
};

TEST_F(DesignerCommandsTest, AskToSaveAnswers)
{
    // Nothing changed: no question.
    EXPECT_TRUE(commands.AskToSave());
    EXPECT_TRUE(prompter.shown.empty());

    Edit();
    prompter.answers = {Answer::Cancel};
    // Cancel returns false so the calling command stops, and the project stays dirty.
    EXPECT_FALSE(commands.AskToSave());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].kind, "yesnocancel");
    EXPECT_EQ(prompter.shown[0].caption, "Kestrin");
    EXPECT_EQ(prompter.shown[0].text, "Save current program ?");
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Question);
    EXPECT_TRUE(state.projectDirty);

    prompter.answers = {Answer::No};
    // No goes on without saving, so the dirty flag stays set.
    EXPECT_TRUE(commands.AskToSave());
    EXPECT_TRUE(state.projectDirty);

    // Yes saves under the file's name and the command goes on.
    state.currentFilePath = PathOf("kept.KPR");
    prompter.answers = {Answer::Yes};
    EXPECT_TRUE(commands.AskToSave());
    EXPECT_FALSE(state.projectDirty);
    // 18942 bytes is the size every saved project file has in these tests.
    EXPECT_EQ(ReadFileBytes(PathOf("kept.KPR"), 1 << 20).size(), 18942u);

    // With a language the caption comes from its slot 1.
    Edit();
    // When a language is active, its catalogue slot 1 replaces the fixed caption of the save
    // question.
    state.catalogue.SetSlot(1, "Mein Programm");
    state.catalogue.SetLanguageActive(true);
    prompter.answers = {Answer::No};
    commands.AskToSave();
    EXPECT_EQ(prompter.shown.back().caption, "Mein Programm");
}

TEST_F(DesignerCommandsTest, YesThenCancelledSaveAsStillRunsNew)
{
    Edit();
    // With no current file, Yes leads to Save As, and shown[1] is its dialog. New still runs
    // afterwards: it opens the edit sheet once and puts the simulator back at its main menu.
    prompter.answers = {Answer::Yes};  // no file yet: Save As, whose dialog is cancelled
    commands.OnCommand(1010);
    EXPECT_EQ(prompter.shown[1].kind, "save");
    EXPECT_EQ(Caption(), "");  // the new project
    EXPECT_FALSE(state.projectDirty);
    EXPECT_EQ(host.calls, std::vector<std::string>{"edit"});
    EXPECT_EQ(sim.State(), SimState::MainMenu);

    // Cancel stops New: the project stays.
    Edit("KEEP");
    prompter.answers = {Answer::Cancel};
    commands.OnCommand(1010);
    EXPECT_EQ(Caption(), "KEEP");
    EXPECT_TRUE(state.projectDirty);
    // host.calls still holds only the edit from the first New.
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(DesignerCommandsTest, SaveAsAppendsTheExtensionAndRemembersTheFile)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    // The extension is added unless the chosen name already ends in .KPR in any letter case. The
    // bare name KPR and a name with another extension both get one.
    const Case cases[] = {{"plain", "plain.KPR"},
                          {"lower.kpr", "lower.kpr"},
                          {"Mixed.KpR", "Mixed.KpR"},
                          {"other.txt", "other.txt.KPR"},
                          {"KPR", "KPR.KPR"}};
    for (const Case& c : cases) {
        Edit();
        SaveAs(PathOf(c.chosen));
        EXPECT_EQ(state.currentFilePath, PathOf(c.written));
        EXPECT_TRUE(FileReadable(PathOf(c.written))) << c.written;
        EXPECT_FALSE(state.projectDirty);
    }
    // The first request is checked: one KPR filter, KPR as the default extension, and an overwrite
    // question.
    const auto& request = prompter.fileRequests.front();
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].label, "Kestrin projects (*.KPR)");
    EXPECT_EQ(request.filters[0].pattern, "*.KPR");
    EXPECT_EQ(request.defaultExtension, "KPR");
    EXPECT_TRUE(request.confirmOverwrite);

    // The last four saves, newest first, and the last file on line 1.
    EXPECT_EQ(state.preferences.recentFiles, (std::vector<std::string>{PathOf("KPR.KPR"), PathOf("other.txt.KPR"),
                                                                       PathOf("Mixed.KpR"), PathOf("lower.kpr")}));
    // Five saves leave four entries, because plain.KPR, the oldest, is dropped. Fields are
    // separated by CR: the last file first, then the other settings, then one field per recent
    // file, each closed by CR.
    const std::string expected = PathOf("KPR.KPR") + "\r1\r1\r1\r0\r0\r0\r\r" + PathOf("KPR.KPR") + "\r" +
                                 PathOf("other.txt.KPR") + "\r" + PathOf("Mixed.KpR") + "\r" + PathOf("lower.kpr") +
                                 "\r";
    EXPECT_EQ(Settings(), expected);
    // Each of the five saves tells the host once that the recent list changed.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "recent"), 5);
}

TEST_F(DesignerCommandsTest, SavingAgainReordersTheRecentFiles)
{
    for (const char* name : {"a.KPR", "b.KPR", "c.KPR"})
        SaveAs(PathOf(name));
    state.currentFilePath = PathOf("a.KPR");
    commands.OnCommand(1030);  // third moves to the top, the count stays
    EXPECT_EQ(state.preferences.recentFiles,
              (std::vector<std::string>{PathOf("a.KPR"), PathOf("c.KPR"), PathOf("b.KPR")}));
    // Save on a project without file asks for a name.
    state.currentFilePath.clear();
    // With the path cleared, Save falls back to the save dialog.
    commands.OnCommand(1030);
    EXPECT_EQ(prompter.shown.back().kind, "save");
}

TEST_F(DesignerCommandsTest, ANameThatIsNotUtf8IsSavedOpenedAndRemembered)
{
    // "café" in Latin-1, as an older system wrote it.
    const std::string latin1 = PathOf("caf\xE9.KPR");
    Edit("LATIN");
    SaveAs(latin1);
    EXPECT_FALSE(state.projectDirty);
    EXPECT_EQ(ReadFileBytes(latin1, 1 << 20).size(), 18942u);
    // FilesInFolder must report the name as its raw bytes, not re-encoded.
    EXPECT_EQ(FilesInFolder(Folder(), ".KPR"), std::vector<std::string>{"caf\xE9.KPR"}) << "by its own name";

    Edit("CHANGED");
    prompter.answers = {Answer::No};
    prompter.files = {latin1};
    // Open (1020), after No to the save question, reads the non-UTF-8 file back by its own name.
    commands.OnCommand(1020);
    EXPECT_EQ(Caption(), "LATIN");
    EXPECT_EQ(state.currentFilePath, latin1);

    // From the recent files, after a restart that reads the settings.
    AppState fresh;
    ScriptedPrompter freshPrompter;
    Simulator freshSim{fresh, freshPrompter};
    DesignerCommands restarted{fresh, freshPrompter, freshSim, host};
    restarted.StartUp(Folder());
    ASSERT_EQ(fresh.preferences.recentFiles.at(0), latin1);
    // 3300 opens recent entry 0.
    restarted.OnCommand(3300);
    EXPECT_EQ(TextOf(fresh.project.menus[0].caption), "LATIN");
    EXPECT_TRUE(freshPrompter.shown.empty()) << "no \"Cannot open the file!\"";
    RemoveFile(latin1);  // QTemporaryDir cannot name it
}

TEST_F(DesignerCommandsTest, ANameWithALineBreakIsSavedButNotRemembered)
{
    SaveAs(PathOf("first.KPR"));
    const std::string before = Settings();
    Edit();
    // CR separates the settings fields, so a name holding one would break the line layout. The
    // file is still written but is kept out of the recent list and the settings.
    SaveAs(PathOf("two\rlines.KPR"));
    EXPECT_FALSE(state.projectDirty) << "the file was written";
    EXPECT_TRUE(FileReadable(PathOf("two\rlines.KPR")));
    EXPECT_EQ(prompter.shown.back().caption, "Warning");
    EXPECT_EQ(prompter.shown.back().text,
              "The name of this project file holds a line break (CR), so it is not kept among the recent files.");
    EXPECT_EQ(Settings(), before) << "every setting stays on its line";
    EXPECT_EQ(state.preferences.recentFiles, std::vector<std::string>{PathOf("first.KPR")});
}

TEST_F(DesignerCommandsTest, AFailedSaveSaysSoAndKeepsTheChanges)
{
    Edit();
    // The folder does not exist, so opening the file fails with the system's error text. The
    // project stays dirty and nothing is remembered.
    SaveAs(PathOf("missing-folder/x.KPR"));
    EXPECT_TRUE(state.projectDirty);
    EXPECT_EQ(prompter.shown.back().text,
              "File open/create failed!\n" + PathOf("missing-folder/x.KPR") + ": No such file or directory");
    EXPECT_TRUE(state.preferences.recentFiles.empty());
    EXPECT_EQ(Settings(), "");
}

TEST_F(DesignerCommandsTest, OpenReadsTheChosenFile)
{
    Edit("SAVED");
    SaveAs(PathOf("saved.KPR"));
    Edit("CHANGED");
    prompter.answers = {Answer::No};
    prompter.files = {PathOf("saved.KPR")};
    // SimKey(3) moves the simulator away from its main menu, so the later check that Open puts it
    // back has meaning.
    sim.SimKey(3);
    commands.OnCommand(1020);
    EXPECT_EQ(Caption(), "SAVED");
    EXPECT_EQ(state.currentFilePath, PathOf("saved.KPR"));
    EXPECT_FALSE(state.projectDirty);
    // The first recent comes from the save. Open then places the window at its start, updates the
    // recent list and opens the edit sheet, in that order.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"recent", "place start", "recent", "edit"}));
    EXPECT_EQ(sim.State(), SimState::MainMenu);

    const auto& request = prompter.fileRequests.back();
    // Open offers three filters (projects, ATX files, all files), and the chosen file must exist.
    ASSERT_EQ(request.filters.size(), 3u);
    EXPECT_EQ(request.filters[0].label, "Kestrin projects (*.KPR)");
    EXPECT_EQ(request.filters[1].pattern, "*.ATX");
    EXPECT_EQ(request.filters[2].label, "All files (*.*)");
    EXPECT_TRUE(request.mustExist);
    EXPECT_EQ(request.initialPath, "");  // no auto-preload
}

TEST_F(DesignerCommandsTest, NewAndOpenStartTheRecordCounterAgain)
{
    // New and Open each reset the simulator's record counter from 5 to 0.
    for (int command : {1010, 1020}) {
        sim.SetRecordCounter(5);
        commands.OnCommand(command);
        EXPECT_EQ(sim.RecordCounter(), 0) << command;
    }
}

// View Data offers the records made in the simulator first, when there are
// any; a new project forgets them.
TEST_F(DesignerCommandsTest, ViewDataShowsTheSimulatorsRecordsOrAChosenFile)
{
    // With no simulator records yet, View Data goes straight to a TXT file dialog and hands the
    // chosen file to the host.
    prompter.files = {PathOf("in.TXT")};
    commands.OnCommand(3050);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"data: " + PathOf("in.TXT")}));
    ASSERT_EQ(prompter.fileRequests.size(), 1u);
    EXPECT_EQ(prompter.fileRequests[0].filters[0].pattern, "*.TXT");
    EXPECT_TRUE(prompter.fileRequests[0].mustExist);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{""});  // the file dialog, no question

    // Each record is appended as a CRLF-ended line. While forms share one file, the form number
    // does not change which file is used.
    commands.KeepSimulatorRecord(2, "A,1");
    commands.KeepSimulatorRecord(1, "B,2");
    EXPECT_EQ(ReadFileBytes(PathOf("simulator-records.TXT"), 100), "A,1\r\nB,2\r\n");
    host.calls.clear();
    // The first 3050 asks about the two records, and Yes shows their file. The second 3050 gets
    // Cancel and calls nothing on the host.
    prompter.answers = {Answer::Yes, Answer::Cancel};
    commands.OnCommand(3050);
    commands.OnCommand(3050);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"data from the simulator: " + PathOf("simulator-records.TXT")}));
    EXPECT_EQ(prompter.shown.back().text,
              "Records made in the simulator: 2.\nView them? No chooses a data file instead.");

    // A file a form when the project keeps each form's data apart.
    state.project.system.separateFiles = 1;
    // Form 3 gets a file of its own, and Files() lists both in the order they were made.
    commands.KeepSimulatorRecord(3, "C,3");
    EXPECT_EQ(ReadFileBytes(PathOf("simulator-records-form3.TXT"), 100), "C,3\r\n");
    EXPECT_EQ(commands.Records().Files(),
              (std::vector<std::string>{PathOf("simulator-records.TXT"), PathOf("simulator-records-form3.TXT")}));

    // With the records received into a database, its tables are offered first.
    state.preferences.receiveInto = IntoSqlite;
    state.preferences.sqliteFile = "/srv/records.sqlite";
    host.calls.clear();
    // The records question comes first, and No passes it by. The database question is shown last,
    // and Yes sends the host to the received tables.
    prompter.answers = {Answer::No, Answer::Yes};
    commands.OnCommand(3050);
    EXPECT_EQ(prompter.shown.back().text,
              "View the records received into sqlite:/srv/records.sqlite? No chooses a data file instead.");
    EXPECT_EQ(host.calls, (std::vector<std::string>{"tables"}));
    state.preferences.receiveInto = IntoTextFile;

    // New drops the kept records and deletes both record files.
    commands.OnCommand(1010);  // New
    EXPECT_EQ(commands.Records().Count(), 0);
    EXPECT_FALSE(PathExists(PathOf("simulator-records.TXT")));
    EXPECT_FALSE(PathExists(PathOf("simulator-records-form3.TXT")));
}

TEST_F(DesignerCommandsTest, ARecordThatCannotBeKeptIsSaidOnce)
{
    // A second DesignerCommands with its own prompter, so only its messages are counted.
    AppState other;
    ScriptedPrompter asked;
    Simulator otherSim{other, asked};
    DesignerCommands elsewhere{other, asked, otherSim, host};
    elsewhere.StartUp(Folder());
    // A folder that does not exist makes opening the records file fail.
    elsewhere.Records().SetFolder(PathOf("gone"));
    elsewhere.KeepSimulatorRecord(1, "A");
    // The second failure adds no message, and neither record is counted.
    elsewhere.KeepSimulatorRecord(1, "B");
    ASSERT_EQ(asked.shown.size(), 1u);
    EXPECT_EQ(asked.shown[0].text,
              "File open/create failed!\n" + PathOf("gone") + "/simulator-records.TXT: No such file or directory");
    EXPECT_EQ(elsewhere.Records().Count(), 0);
}

TEST_F(DesignerCommandsTest, OpenReadsTheSettingsFileBeforeItsDialog)
{
    // Another program (or another designer) changed the file since the start.
    const std::string last = PathOf("elsewhere.KPR");
    // Writes the settings from outside the commands. Open must reread them, so the dialog starts
    // at the last file and comPort and downloadVia take the file's values.
    ASSERT_TRUE(WriteFileAtomically(PathOf("Kestrin.ini"), last + "\r0\r2\r4\r1\r1\r0\r\r"));
    commands.OnCommand(1020);
    EXPECT_EQ(prompter.fileRequests.back().initialPath, last);
    EXPECT_EQ(state.preferences.comPort, 4);
    EXPECT_EQ(state.preferences.downloadVia, 0);
}

TEST_F(DesignerCommandsTest, EditPutsTheMainMenuBackWhateverTheSheetDid)
{
    // The host's sheet changes nothing, as a Cancel would.
    sim.SimKey(3);
    // SimKey(3) from the main menu leads to Utilities.
    ASSERT_EQ(sim.State(), SimState::Utilities);
    // 2000 is Edit, and the recording host's sheet leaves the project untouched.
    commands.OnCommand(2000);
    EXPECT_EQ(host.calls, std::vector<std::string>{"edit"});
    EXPECT_EQ(sim.State(), SimState::MainMenu);
}

TEST_F(DesignerCommandsTest, CancelledOpenLeavesANewProjectWithoutFile)
{
    SaveAs(PathOf("last.KPR"));
    // With autoPreload saved, Open's dialog starts at the last file.
    state.preferences.autoPreload = 1;
    WriteSettings(Folder(), state.preferences);
    Edit();
    prompter.answers = {Answer::No};
    commands.OnCommand(1020);  // the dialog offers the last file, the user cancels
    EXPECT_EQ(prompter.fileRequests.back().initialPath, PathOf("last.KPR"));
    EXPECT_EQ(Caption(), "");
    EXPECT_FALSE(state.projectDirty);
    // A Save now must not write the new project over the last file.
    EXPECT_EQ(state.currentFilePath, "");
    // No edit sheet opens after a cancelled Open.
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "edit"), 0);
}

TEST_F(DesignerCommandsTest, FormatMismatchChangesNothing)
{
    // Three rejected headers: a near-miss version tag followed by a NUL, an unknown tag, and a
    // file too short for any tag.
    const QByteArray files[] = {QByteArray("Vexa-1.01\0xxxxx", 15), QByteArray("Kiv-9.99xxxxxxx"), QByteArray("hello")};
    const std::string reason = "it does not begin with the tag of a project file (Vexa-1.00, or Kiv-4.00 and "
                               "Kiv-3.10 of the older layout)";
    for (const QByteArray& bytes : files) {
        // Rewrites bad.KPR for each case before Open reads it.
        QFile file(QString::fromStdString(PathOf("bad.KPR")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        prompter.files = {PathOf("bad.KPR")};
        commands.OnCommand(1020);
        EXPECT_EQ(prompter.shown.back().caption, "Error");
        EXPECT_EQ(prompter.shown.back().text, "Format mismatch !!!\n" + PathOf("bad.KPR") + ": " + reason);
        EXPECT_EQ(prompter.shown.back().icon, Prompter::Icon::Warning);
        // A mismatch sets no current file and adds nothing to the recent list.
        EXPECT_EQ(state.currentFilePath, "");
        EXPECT_TRUE(state.preferences.recentFiles.empty());
    }
}

TEST_F(DesignerCommandsTest, OlderLayoutIsReadWithoutItsPath)
{
    // A zero-filled file of the older layout's size, with its tag at the start.
    std::string older(kOlderFileSize, '\0');
    older.replace(0, 8, "Kiv-4.00");
    older.replace(35 + 2, 6, "OLDCAP");  // menu 1 caption
    QFile file(QString::fromStdString(PathOf("old.KPR")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(older.data(), static_cast<qint64>(older.size()));
    file.close();

    prompter.files = {PathOf("old.KPR")};
    commands.OnCommand(1020);
    EXPECT_EQ(Caption(), "OLDCAP");
    // The older layout loads but keeps no path, so it is neither remembered nor saved over.
    EXPECT_EQ(state.currentFilePath, "");
    EXPECT_TRUE(state.preferences.recentFiles.empty());
    // So Save asks for a new name.
    commands.OnCommand(1030);
    EXPECT_EQ(prompter.shown.back().kind, "save");
}

TEST_F(DesignerCommandsTest, RecentFiles)
{
    Edit("FIRST");
    SaveAs(PathOf("first.KPR"));
    Edit("SECOND");
    SaveAs(PathOf("second.KPR"));
    Edit("UNSAVED");

    // A recent file over unsaved changes asks first; Cancel keeps everything.
    prompter.answers = {Answer::Cancel};
    // After the two saves the list is second, first, so 3301 (entry 1) names first.KPR.
    commands.OnCommand(3301);
    EXPECT_EQ(Caption(), "UNSAVED");

    prompter.answers = {Answer::No};
    // Opening a recent file puts the simulator back at its main menu but, unlike New and Open,
    // keeps the record counter at 5.
    sim.SetRecordCounter(5);
    sim.SimKey(3);
    commands.OnCommand(3301);
    EXPECT_EQ(Caption(), "FIRST");
    EXPECT_EQ(state.currentFilePath, PathOf("first.KPR"));
    EXPECT_FALSE(state.projectDirty);
    EXPECT_EQ(state.preferences.recentFiles[0], PathOf("first.KPR"));
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    EXPECT_EQ(sim.RecordCounter(), 5);

    // A recent file that is gone: said so, and the project keeps its own file.
    QFile::remove(QString::fromStdString(PathOf("second.KPR")));
    const std::size_t shown = prompter.shown.size();
    commands.OnCommand(3301);
    ASSERT_EQ(prompter.shown.size(), shown + 1);
    EXPECT_EQ(prompter.shown.back().text,
              "Cannot open the file!\n" + PathOf("second.KPR") + ": No such file or directory");
    EXPECT_EQ(state.currentFilePath, PathOf("first.KPR"));
    EXPECT_EQ(Caption(), "FIRST");

    // Entries that do not exist are ignored.
    commands.OnCommand(3309);
    EXPECT_EQ(prompter.shown.size(), shown + 1);
}

TEST_F(DesignerCommandsTest, DroppedFilesOpenAsTheirKindAsks)
{
    Edit("FIRST");
    SaveAs(PathOf("first.KPR"));
    Edit("TEMPLATE");
    // Writes the TEMPLATE project as an ATX file, the other kind a drop accepts.
    ASSERT_TRUE(WriteProjectFile(PathOf("form.ATX"), state.project));
    Edit("UNSAVED");
    host.calls.clear();

    // A project over unsaved changes: the save question first, Cancel keeps all.
    prompter.answers = {Answer::Cancel};
    EXPECT_TRUE(commands.OpenDroppedFile(PathOf("first.KPR")));
    EXPECT_EQ(prompter.shown.back().text, "Save current program ?");
    EXPECT_EQ(Caption(), "UNSAVED");

    prompter.answers = {Answer::No};
    EXPECT_TRUE(commands.OpenDroppedFile(PathOf("first.KPR")));
    EXPECT_EQ(Caption(), "FIRST");
    EXPECT_EQ(state.currentFilePath, PathOf("first.KPR"));
    // The name differs from the file on disk only in letter case, so on a case-sensitive file
    // system the file is missing. The call still returns true, because the kind was taken, and the
    // failure is shown.
    EXPECT_TRUE(commands.OpenDroppedFile(PathOf("form.atx")));  // gone under that case: said so
    EXPECT_EQ(prompter.shown.back().text,
              "Cannot open the file!\n" + PathOf("form.atx") + ": No such file or directory");
    EXPECT_TRUE(commands.OpenDroppedFile(PathOf("form.ATX")));
    EXPECT_EQ(Caption(), "TEMPLATE");

    // Data goes to the data window; anything else is not taken.
    EXPECT_TRUE(commands.OpenDroppedFile(PathOf("in.txt")));
    EXPECT_EQ(host.calls.back(), "data: " + PathOf("in.txt"));
    const std::size_t calls = host.calls.size();
    // Returns false for an unknown extension and for a bare KPR with no dot. Neither the host nor
    // the project is touched.
    EXPECT_FALSE(commands.OpenDroppedFile(PathOf("picture.png")));
    EXPECT_FALSE(commands.OpenDroppedFile(PathOf("KPR")));
    EXPECT_EQ(host.calls.size(), calls);
    EXPECT_EQ(Caption(), "TEMPLATE");
}

TEST_F(DesignerCommandsTest, FileDialogsStartInTheProjectsFolder)
{
    // Nothing used yet: the documents folder, not the current directory.
    commands.OnCommand(1020);
    EXPECT_EQ(prompter.fileRequests.back().initialFolder, DocumentsFolder());

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("projects")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("other")));
    SaveAs(PathOf("projects/a.KPR"));
    const std::string projects = PathOf("projects");
    for (int command : {1040, 1020, 3050}) {  // Save As, Open, View Data
        commands.OnCommand(command);
        EXPECT_EQ(prompter.fileRequests.back().initialFolder, projects) << command;
    }
    // The project's own folder first, then that of the file used last.
    state.currentFilePath = PathOf("other/b.KPR");
    // The current file's folder is preferred over that of the last saved file.
    commands.OnCommand(1040);
    EXPECT_EQ(prompter.fileRequests.back().initialFolder, PathOf("other"));
    // After New there is no current file. Open falls back to the folder of the last file actually
    // saved, projects, because the Save As in other was cancelled with no file queued.
    commands.OnCommand(1010);  // New: no file
    commands.OnCommand(1020);
    EXPECT_EQ(prompter.fileRequests.back().initialFolder, projects);
}

TEST_F(DesignerCommandsTest, OpenedAndSavedProjectsGoIntoTheDesktopsRecentList)
{
    QTemporaryDir data;
    // Points the commands at a desktop recent list in its own temporary folder; with this path
    // empty, no list is written.
    state.desktopRecentList = JoinPath(data.path().toStdString(), "recently-used.xbel");
    // Another program's entry, with parts this designer does not know.
    const std::string others =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
        "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <bookmark href=\"file:///home/ann/notes.txt\" added=\"2026-01-02T03:04:05.000000Z\" "
        "modified=\"2026-01-02T03:04:05.000000Z\" visited=\"2026-01-02T03:04:05.000000Z\">\n"
        "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
        "<bookmark:applications><bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
        "modified=\"2026-01-02T03:04:05Z\" count=\"2\"/></bookmark:applications>"
        "<bookmark:private/></metadata></info>\n"
        "  </bookmark>\n"
        "</xbel>\n";
    // Another program's entry, whose metadata this code does not define, must survive each
    // rewrite.
    ASSERT_TRUE(WriteFileAtomically(state.desktopRecentList, others));

    Edit();
    // A UTF-8 name with a space checks that the href is percent-encoded with slashes kept.
    SaveAs(PathOf("caf\xC3\xA9 app.KPR"));
    const std::string once = ReadFileBytes(state.desktopRecentList, 1 << 20);
    EXPECT_NE(once.find("href=\"file:///home/ann/notes.txt\""), std::string::npos) << once;
    EXPECT_NE(once.find("name=\"gedit\""), std::string::npos) << once;
    EXPECT_NE(once.find("<bookmark:private/>"), std::string::npos) << once;
    // Builds the expected href with the same encoding, leaving / unescaped.
    const std::string href =
        "href=\"file://" +
        QByteArray::fromStdString(PathOf("caf\xC3\xA9 app.KPR")).toPercentEncoding("/").toStdString() + "\"";
    ASSERT_NE(once.find(href), std::string::npos) << once;
    EXPECT_NE(once.find("<mime:mime-type type=\"application/x-kestrin-project\"/>"), std::string::npos) << once;
    EXPECT_NE(once.find("name=\"kestrin\" exec=\"'kestrin %f'\""), std::string::npos) << once;
    // Returns the added attribute of the first bookmark after at, so the test can see that an
    // update keeps the first added time.
    const auto added = [](const std::string& xml, const std::string& at) {
        const std::size_t from = xml.find("added=\"", xml.find(at)) + 7;
        return xml.substr(from, xml.find('"', from) - from);
    };

    // Opening it again brings its one entry up to date.
    Edit();
    prompter.answers = {Answer::No};
    commands.OpenDroppedFile(PathOf("caf\xC3\xA9 app.KPR"));
    const std::string twice = ReadFileBytes(state.desktopRecentList, 1 << 20);
    // find and rfind agree, so the project has exactly one entry.
    EXPECT_EQ(twice.find(href), twice.rfind(href)) << twice;
    EXPECT_EQ(added(twice, href), added(once, href));
    EXPECT_NE(twice.find("file:///home/ann/notes.txt"), std::string::npos);

    // A list that is not XBEL is left as it was.
    ASSERT_TRUE(WriteFileAtomically(state.desktopRecentList, "<xbel><bookmark"));
    SaveAs(PathOf("b.KPR"));
    EXPECT_EQ(ReadFileBytes(state.desktopRecentList, 1 << 20), "<xbel><bookmark");
    EXPECT_EQ(state.currentFilePath, PathOf("b.KPR")) << "the save itself went well";

    // Without a list (as in the other tests) nothing is written anywhere.
    QFile::remove(QString::fromStdString(state.desktopRecentList));
    state.desktopRecentList.clear();
    SaveAs(PathOf("c.KPR"));
    EXPECT_FALSE(PathExists(JoinPath(data.path().toStdString(), "recently-used.xbel")));
}

TEST(DesktopRecentList, IsInTheDataHomeOfTheDesktop)
{
    QTemporaryDir data;
    // The variable is saved and restored at the end, because the environment is shared by the
    // whole test process.
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // A data folder not made yet, as a new user's.
    const QString home = data.filePath(QStringLiteral("new/share"));
    qputenv("XDG_DATA_HOME", home.toUtf8());
    EXPECT_EQ(DesktopRecentListPath(), JoinPath(home.toStdString(), "recently-used.xbel"));
    std::string reason;
    // Adding must create the missing folders and a new XBEL document, and an ATX file gets the
    // template MIME type.
    ASSERT_TRUE(AddToDesktopRecentList(DesktopRecentListPath(), "/srv/forms/t.ATX", reason)) << reason;
    const std::string xml = ReadFileBytes(DesktopRecentListPath(), 1 << 20);
    // rfind starting at position 0 matches only at the very start of the text.
    EXPECT_EQ(xml.rfind("<?xml", 0), 0u) << xml;
    EXPECT_NE(xml.find("xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<mime:mime-type type=\"application/x-kestrin-template\"/>"), std::string::npos) << xml;
    // A variable that was unset is unset again rather than set to empty.
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}

TEST_F(DesignerCommandsTest, AutoPreloadAtStart)
{
    Edit("PRELOADED");
    SaveAs(PathOf("pre.KPR"));
    // autoPreload, once written to the settings, makes the next StartUp load the last file.
    state.preferences.autoPreload = 1;
    WriteSettings(Folder(), state.preferences);

    AppState fresh;
    ScriptedPrompter freshPrompter;
    Simulator freshSim{fresh, freshPrompter};
    DesignerCommands start{fresh, freshPrompter, freshSim, host};
    start.StartUp(Folder());
    EXPECT_EQ(TextOf(fresh.project.menus[0].caption), "PRELOADED");
    EXPECT_EQ(fresh.currentFilePath, PathOf("pre.KPR"));
    EXPECT_FALSE(fresh.projectDirty);

    // The last file is gone: a new project without file.
    QFile::remove(QString::fromStdString(PathOf("pre.KPR")));
    AppState later;
    DesignerCommands again{later, freshPrompter, freshSim, host};
    again.StartUp(Folder());
    // With the preloaded file removed, StartUp leaves an empty new project and no current file.
    EXPECT_EQ(TextOf(later.project.menus[0].caption), "");
    EXPECT_EQ(later.currentFilePath, "");
}

TEST_F(DesignerCommandsTest, TransfersFollowTheConnection)
{
    const struct {
        int via;
        std::optional<bool> cradle;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, std::nullopt}, {7, std::nullopt}, {-48, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(CradleFlag(c.via), c.cradle) << c.via;

    // Gives form 1 an input line, so the download check finds nothing and 3020 goes straight to
    // the host.
    state.project.forms[0].dataType[0] = TypeText;  // something to run: the check before a download passes
    host.calls.clear();
    // Runs the ids in turn and compares the whole sequence of host calls.
    for (int id : {3020, 3040, 3030, 9030, 1090, 2100, 2000, 1234})
        commands.OnCommand(id);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"download", "lookup", "receive", "about", "close", "preferences",
                                                    "place here", "edit"}));
    // Only the low word counts.
    host.calls.clear();
    // 0x10000 | 9030 is 74566, whose low 16 bits are 9030 again, so About runs.
    commands.OnCommand(0x10000 | 9030);
    EXPECT_EQ(host.calls, std::vector<std::string>{"about"});
}

TEST_F(DesignerCommandsTest, DownloadApplicationAsksFirstWhenTheCheckFindsProblems)
{
    // A new project has nothing to run: the user sees why and chooses.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        host.calls.clear();
        prompter.shown.clear();
        prompter.answers = {answer};
        commands.OnCommand(3020);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].kind, "yesno");
        EXPECT_EQ(prompter.shown[0].caption, "Warning");
        EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Warning);
        EXPECT_EQ(prompter.shown[0].byDefault, Answer::No);  // Enter keeps the terminal as it is
        EXPECT_EQ(prompter.shown[0].text,
                  "The terminal will run into a problem with this application:\n\n"
                  "- the application starts at form 1, which has no input line\n\nSend it anyway?");
        EXPECT_EQ(host.calls,
                  answer == Answer::Yes ? std::vector<std::string>{"download"} : std::vector<std::string>{});
    }

    // Nothing found: the download starts without a question, as does a
    // lookup file download whatever the application holds.
    prompter.shown.clear();
    host.calls.clear();
    // The lookup download (3040) is not checked, even while form 1 still has no input line.
    commands.OnCommand(3040);
    state.project.forms[0].dataType[0] = TypeText;
    commands.OnCommand(3020);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"lookup", "download"}));
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// A file named on the command line: read with Open's checks and messages,
// instead of the last file the preferences would preload.
TEST_F(DesignerCommandsTest, FileNamedOnTheCommandLine)
{
    // Saving last.KPR and turning on autoPreload below gives StartUp a file it would otherwise
    // preload.
    SaveAs(PathOf("last.KPR"));
    SetText(state.project.menus[0].caption, "NAMED");
    // named.KPR holds the NAMED caption. junk.KPR has a saved project's size but no valid tag, so
    // it fails the format check.
    WriteProjectFile(PathOf("named.KPR"), state.project);
    WriteFileAtomically(PathOf("junk.KPR"), std::string(18942, 'x'));
    state.preferences.autoPreload = 1;
    WriteSettings(Folder(), state.preferences);

    struct Case {
        const char* file;
        bool read;
        std::string message;  // the start of the one message shown, or none
    };
    const Case cases[] = {
        {"named.KPR", true, ""},
        {"missing.KPR", false, "Cannot open the file!\n" + PathOf("missing.KPR") + ": "},
        {"junk.KPR", false, "Format mismatch !!!\n" + PathOf("junk.KPR") + ": "},
    };
    for (const Case& c : cases) {
        AppState fresh;
        ScriptedPrompter answers;
        Simulator simulator{fresh, answers};
        DesignerCommands started{fresh, answers, simulator, host};
        // The second argument tells StartUp a file was named, so it skips the preload and leaves
        // opening to OpenStartFile.
        started.StartUp(Folder(), true);
        EXPECT_TRUE(fresh.currentFilePath.empty()) << c.file << ": the last file is not preloaded";
        // Returns whether the project was read. On failure the project stays new, with no file.
        EXPECT_EQ(started.OpenStartFile(PathOf(c.file)), c.read) << c.file;
        EXPECT_EQ(fresh.currentFilePath, c.read ? PathOf(c.file) : "") << c.file;
        EXPECT_EQ(std::string(TextOf(fresh.project.menus[0].caption)) == "NAMED", c.read) << c.file;
        EXPECT_EQ(simulator.State(), SimState::MainMenu) << c.file;
        // A successful read shows nothing. Each failure shows one message, checked only by its
        // start because the system's reason follows.
        ASSERT_EQ(answers.shown.size(), c.message.empty() ? 0u : 1u) << c.file;
        if (!c.message.empty()) {
            EXPECT_EQ(answers.shown[0].text.rfind(c.message, 0), 0u) << answers.shown[0].text;
        }
    }
}

TEST(DesignerStartUp, SettingsAndLanguageFilesThatAreNotRegularFilesAreSaidAndSkipped)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // FIFOs: opened the plain way, reading them waits for a writer for ever.
    ASSERT_EQ(::mkfifo(JoinPath(folder, "Kestrin.ini").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(JoinPath(folder, "Deutsch.lng").c_str(), 0600), 0);
    AppState state;
    ScriptedPrompter prompter;
    RecordingDesignerHost host;
    Simulator sim{state, prompter};
    DesignerCommands commands{state, prompter, sim, host};
    commands.StartUp(folder);
    // StartUp must check the file type before reading, show one warning per file and carry on with
    // default preferences, which leave comPort at 1.
    ASSERT_EQ(prompter.shown.size(), 2u);
    const QDir shown(dir.path());
    EXPECT_EQ(prompter.shown[0].text, "Cannot open the file!\n" + shown.absoluteFilePath("Kestrin.ini").toStdString() +
                                          ": it is not a regular file");
    EXPECT_EQ(prompter.shown[1].text, "Cannot open the file!\n" + shown.absoluteFilePath("Deutsch.lng").toStdString() +
                                          ": it is not a regular file");
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Warning);
    EXPECT_EQ(state.preferences.comPort, 1) << "the defaults";
}

}  // namespace
}  // namespace kestrin
