#pragma once

#include "base/Prompter.h"
#include "project/ProjectFile.h"
#include "records/SessionRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace kestrin {

struct AppState;
class DesignerHost;
class Simulator;

// The designer's commands, all dispatched through OnCommand: New, Open,
// Save, Save As, Edit, Preferences, the transfers, the recent files, About
// and Exit, with the save question and the project file dialogs.
class DesignerCommands {
public:
    DesignerCommands(AppState& state, Prompter& prompter, Simulator& simulator, DesignerHost& host);

    // Start-up before any window: settings, language, terminal texts, a new
    // project, then the last file when the preferences ask for it and no
    // file was named on the command line.
    void StartUp(const std::string& programFolder, bool fileNamed = false);

    // A file named on the command line (as a file manager passes it), read
    // with the checks and messages of Open; the simulator then shows the
    // main menu. A file that is not read leaves the new project without a
    // file. Returns whether it was read.
    bool OpenStartFile(const std::string& path);

    // Every command arrives here (menu, accelerator, simulator); unknown
    // numbers are ignored.
    void OnCommand(int id);

    // "Save current program ?" when the project holds unsaved changes. Yes
    // saves (and goes on whatever the save did), No goes on; returns false
    // only for Cancel.
    bool AskToSave();

    // The close request: whether the window may go.
    bool CanClose() { return AskToSave(); }

    // Save, or Save As when the project has no file yet. Returns whether the
    // file was written.
    bool SaveProject();
    bool SaveProjectAs();

    // The Open dialog and the read of the chosen file. Returns whether a
    // project was read.
    bool OpenProjectDialog();

    // Reads currentFilePath over the project; a current-layout file becomes
    // the most recent file, an older one leaves the project without a file.
    ProjectReadResult ReadCurrentFile();

    void OpenRecentFile(int index);

    // A file dropped on the window: a project (.KPR) or a template (.ATX)
    // is opened as a recent file is, after the save question; a data file
    // (.TXT) goes to the data window. False for any other name.
    bool OpenDroppedFile(const std::string& path);

    // The folder the file dialogs start in: the open project's, else that
    // of the file used last, else the user's documents folder (never the
    // folder the program was started from).
    std::string DialogFolder() const;

    // View Data: the simulator's lookup data, when it read any and the user
    // wants it; the records made in the simulator, when there are any and
    // the user wants them; else a data file the user chooses.
    void ViewData();

    // The records that forms completed in the simulator save this run; a
    // new project (New, Open, a recent file) forgets them.
    SessionRecords& Records() { return records_; }
    // Keeps a record made in the simulator (form 1..10); a record that
    // cannot be kept is said once.
    void KeepSimulatorRecord(int form, const std::string& record);

    // The filters of the Open dialog (language slots when a language is on)
    // and of the Save dialog (always the built-in texts).
    std::vector<Prompter::FileFilter> OpenFilters() const;
    std::vector<Prompter::FileFilter> SaveFilters() const;

private:
    // Before Download Application: true when the check finds nothing the
    // terminal will run into, or the user chooses to send the application
    // anyway.
    bool ApplicationCleared();
    void RememberCurrentFile();
    void TellCannotOpen(const std::string& path);
    // Reads a chosen file over the project; on failure the project has no file.
    bool ReadChosenFile(const std::string& path);
    // Reads `path` after the save question; on failure the project and its
    // file stay as they were.
    void OpenAfterQuestion(const std::string& path);

    AppState& state_;
    Prompter& prompter_;
    Simulator& simulator_;
    DesignerHost& host_;
    SessionRecords records_;
    bool recordsFailed_ = false;
};

// What a file dropped on the designer is, by its name's extension in any
// case: a project or template (.KPR, .ATX), a data file (.TXT), or neither.
enum class DroppedFile { None, Project, Data };
DroppedFile KindOfDroppedFile(const std::string& path);
class LookupFiles;
// Whether the simulator has read any lookup file (View Data offers it).
bool SimulatorHoldsLookupData(const LookupFiles& lookups);

// The question View Data asks when the simulator made records.
std::string SimulatorRecordsQuestion(int count);

// Whether a transfer over connection `via` sets the cradle up first: false
// for RS-232 and IrDA, true for the cradle, nothing (no transfer) for any
// other value.
std::optional<bool> CradleFlag(int via);

// A chosen save path with ".KPR" appended unless it already ends in it (in
// any case).
std::string WithProjectExtension(const std::string& path);

// The caption of the designer's own questions: "Kestrin",
// or language slot 1.
std::string ProgramCaption(const struct AppState& state);

}  // namespace kestrin
