/*
 * Carries out the designer's commands over the shared AppState, asking the user through the
 * Prompter and leaving windows, transfers and the data window to the DesignerHost. OnCommand
 * dispatches each command number, and New, Open, a recent file and a dropped project all pass
 * through AskToSave first. Reading a project always means setting state_.currentFilePath and then
 * calling ReadCurrentFile, which either remembers the file among the recent ones or clears the
 * path, so a later Save goes through Save As instead of writing over that file. New and Open reset
 * the simulator's record counter and the session records before the project is replaced; a recent
 * or dropped file clears the records only once it has been read.
 */
#include "shell/DesignerCommands.h"

#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "check/ProjectCheck.h"
#include "session/AppState.h"
#include "session/Preferences.h"
#include "shell/CommandIds.h"
#include "shell/DesignerHost.h"
#include "shell/DesktopRecentFiles.h"
#include "shell/RecentFiles.h"
#include "simulator/Simulator.h"
#include "text/BuiltinTexts.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

namespace kestrin {

namespace {

// Caption used when no language is active; ProgramCaption otherwise takes language slot 1.
constexpr char kProgramCaption[] = "Kestrin";

// Text numbers of the designer's messages.
constexpr int kErrorCaption = 1121;
constexpr int kWarningCaption = 1122;
constexpr int kSaveQuestion = 1131;
constexpr int kCannotOpenFile = 1161;
constexpr int kCannotCreateFile = 1170;

// Texts of View Data.
constexpr int kDataFilter = 1183;
constexpr int kAllFilter = 1202;
constexpr int kAllPattern = 1207;
constexpr int kTxtPattern = 1208;

// The settings file keeps one path a line, ended by CR.
constexpr char kNotKeptAsRecent[] =
    "The name of this project file holds a line break (CR), so it is not kept among the recent files.";

}  // namespace

// ApplicationCleared only asks whether this has a value. For example, ConnectionCradleIr gives
// true, and an unknown number gives nullopt.
std::optional<bool> CradleFlag(int via)
{
    switch (via) {
    case ConnectionRs232:
    case ConnectionIrDA: return false;
    case ConnectionCradleIr: return true;
    default: return std::nullopt;
    }
}

// The check is case-insensitive and needs at least four characters. For example, "a/b.kpr" is kept
// as it is, while "a/b" becomes "a/b.KPR". "a/b.KPR.bak" becomes "a/b.KPR.bak.KPR", because only
// the last four characters are looked at.
std::string WithProjectExtension(const std::string& path)
{
    const std::size_t n = path.size();
    const bool hasExtension = n >= 4 && path[n - 4] == '.' &&
                              std::toupper(static_cast<unsigned char>(path[n - 3])) == 'K' &&
                              std::toupper(static_cast<unsigned char>(path[n - 2])) == 'P' &&
                              std::toupper(static_cast<unsigned char>(path[n - 1])) == 'R';
    return hasExtension ? path : path + ".KPR";
}

std::string ProgramCaption(const AppState& state)
{
    if (state.catalogue.LanguageActive())
        return std::string(state.catalogue.Slot(1));
    return kProgramCaption;
}

DesignerCommands::DesignerCommands(AppState& state, Prompter& prompter, Simulator& simulator, DesignerHost& host)
    : state_(state), prompter_(prompter), simulator_(simulator), host_(host)
{
}

// Stops at the first of the kLookupCount slots that holds a copy; false when none do.
bool SimulatorHoldsLookupData(const LookupFiles& lookups)
{
    for (int n = 0; n < kLookupCount; ++n)
        if (lookups.Copy(n))
            return true;
    return false;
}

// For example, a count of 3 gives "Records made in the simulator: 3." followed by the question on
// a second line.
std::string SimulatorRecordsQuestion(int count)
{
    return "Records made in the simulator: " + std::to_string(count) + ".\nView them? No chooses a data file instead.";
}

// state_.Start comes first because DataFolder and startProblems are read from the state it sets
// up. Each start problem becomes its own warning, shown before the last file is tried.
void DesignerCommands::StartUp(const std::string& programFolder, bool fileNamed)
{
    state_.Start(programFolder);
    records_.SetFolder(state_.DataFolder());
    for (const FileNotRead& problem : state_.startProblems)
        prompter_.MessageAboutFile(state_.catalogue.Caption(kWarningCaption), problem.text, problem.path,
                                   problem.reason, Prompter::Icon::Warning);
    // A file named on the command line is what the user asked for.
    if (fileNamed || state_.preferences.autoPreload == 0)
        return;
    // The last file is tried as the current one; on success ReadCurrentFile puts it at the top of
    // the recent files again.
    state_.currentFilePath = state_.preferences.lastFile;
    // A file that is gone or not a project leaves the new project without a
    // file, so a later Save cannot write the new project over it.
    if (!ReadCurrentFile().ok())
        state_.currentFilePath.clear();
}

void DesignerCommands::OnCommand(int id)
{
    // Only the low 16 bits select the command. For example, 0x10000 | kSave is handled as kSave.
    id &= 0xFFFF;
    switch (id) {
    // New clears the path before resetting the project, so a Save right after New asks for a name.
    case command::kNew:
        if (!AskToSave())
            return;
        simulator_.SetRecordCounter(0);
        records_.Clear();
        state_.currentFilePath.clear();
        state_.projectDirty = false;
        state_.ResetProject();
        host_.OpenEditSheet();
        simulator_.ShowMainMenu(true);
        return;
    // Settings are read again and the window is put back at its start position before the dialog
    // opens. After a cancelled or failed dialog, the project stays reset and OpenProjectDialog has
    // left it without a file.
    case command::kOpen:
        if (!AskToSave())
            return;
        simulator_.SetRecordCounter(0);
        records_.Clear();
        state_.projectDirty = false;
        state_.ResetProject();
        ReadSettings(state_.programFolder, state_.preferences);
        host_.PlaceWindow(true);
        if (OpenProjectDialog()) {
            host_.OpenEditSheet();
            simulator_.ShowMainMenu(true);
        }
        return;
    // The dirty flag is cleared only when the file was actually written; a cancelled Save As
    // leaves it set.
    case command::kSave:
        if (SaveProject())
            state_.projectDirty = false;
        return;
    case command::kSaveAs:
        if (SaveProjectAs())
            state_.projectDirty = false;
        return;
    case command::kEdit:
        host_.OpenEditSheet();
        simulator_.ShowMainMenu(true);
        return;
    case command::kPreferences:
        host_.RunPreferences();
        host_.PlaceWindow(false);
        return;
    // Only the application goes through the project check first; a lookup download is sent without
    // it.
    case command::kDownloadApplication:
        if (ApplicationCleared())
            host_.DownloadApplication(false);
        return;
    case command::kDownloadLookup: host_.DownloadApplication(true); return;
    case command::kReceiveData: host_.ReceiveData(); return;
    case command::kViewData: ViewData(); return;
    case command::kScan: host_.AskForScan(); return;
    case command::kAbout: host_.ShowAbout(); return;
    case command::kExit: host_.RequestClose(); return;
    default:
        // The offset into the recent list: kFirstRecentFile + 2 opens the third recent file.
        if (id >= command::kFirstRecentFile && id <= command::kLastRecentFile)
            OpenRecentFile(id - command::kFirstRecentFile);
        return;
    }
}

// Yes goes through OnCommand so that a successful save also clears projectDirty. Any answer other
// than Yes or Cancel counts as No.
bool DesignerCommands::AskToSave()
{
    if (!state_.projectDirty)
        return true;
    switch (prompter_.AskYesNoCancel(ProgramCaption(state_), state_.catalogue.Message(kSaveQuestion),
                                     Prompter::Icon::Question)) {
    case Prompter::Answer::Yes: OnCommand(command::kSave); return true;
    case Prompter::Answer::Cancel: return false;
    default: return true;
    }
}

bool DesignerCommands::ApplicationCleared()
{
    // A connection that CradleFlag does not know skips the project check entirely.
    if (!CradleFlag(state_.preferences.downloadVia))
        return true;  // nothing is sent over a connection the designer does not know
    // An empty list of problem texts means the project passed the check.
    const std::vector<std::string> problems = CheckProject(state_.project);
    if (problems.empty())
        return true;
    constexpr int kWarningCaption = 1122;
    // No unless the user means it: a faulty application can leave the
    // terminal without a way back to its menu.
    return prompter_.AskYesNo(state_.catalogue.Caption(kWarningCaption), DownloadCheckQuestion(problems),
                              Prompter::Icon::Warning, Prompter::Answer::No) == Prompter::Answer::Yes;
}

void DesignerCommands::RememberCurrentFile()
{
    // When the file cannot be kept as recent, neither the settings file nor the desktop list is
    // touched.
    if (!RememberRecentFile(state_.preferences, state_.currentFilePath)) {
        prompter_.Message(state_.catalogue.Caption(kWarningCaption), kNotKeptAsRecent, Prompter::Icon::Warning);
        return;
    }
    WriteSettings(state_.programFolder, state_.preferences);  // may bring another designer's recent files
    host_.RecentFilesChanged();
    // The desktop's list too, for its file dialogs and file managers; a
    // failure there is no reason to trouble the user over a file saved well.
    std::string reason;
    std::error_code error;
    // An example with working folder "/home/u": the path "proj/../a.KPR" becomes "/home/u/a.KPR"
    // before it goes to the desktop list.
    const std::string full = std::filesystem::absolute(state_.currentFilePath, error).lexically_normal().native();
    // An empty desktopRecentList path turns the desktop update off. A failure is reported only on
    // stderr.
    if (!state_.desktopRecentList.empty() && !AddToDesktopRecentList(state_.desktopRecentList, full, reason))
        std::fprintf(stderr, "kestrin: %s not added to %s: %s\n", full.c_str(), state_.desktopRecentList.c_str(),
                     reason.c_str());
}

void DesignerCommands::TellCannotOpen(const std::string& path)
{
    prompter_.MessageAboutFile(state_.catalogue.Caption(kErrorCaption), state_.catalogue.Message(kCannotOpenFile), path,
                               CannotReadReason(path), Prompter::Icon::Warning);
}

// SaveProject and SaveProjectAs call each other only once: Save As sets a non-empty path before
// calling back, so the second call writes.
bool DesignerCommands::SaveProject()
{
    if (state_.currentFilePath.empty())
        return SaveProjectAs();
    std::string error;
    if (!WriteProjectFile(state_.currentFilePath, state_.project, &error)) {
        // The old file, if any, is whole; the user must know nothing was saved.
        prompter_.MessageAboutFile(state_.catalogue.Caption(kErrorCaption), state_.catalogue.Message(kCannotCreateFile),
                                   state_.currentFilePath, error, Prompter::Icon::Warning);
        return false;
    }
    // The file becomes the most recent one only after a successful write.
    RememberCurrentFile();
    return true;
}

bool DesignerCommands::SaveProjectAs()
{
    Prompter::FileRequest request;
    request.filters = SaveFilters();
    request.defaultExtension = "KPR";
    request.confirmOverwrite = true;
    request.initialFolder = DialogFolder();
    const std::string chosen = prompter_.SaveFile(request);
    // An empty answer means the dialog was cancelled; the current path stays as it was.
    if (chosen.empty())
        return false;
    // The extension is added before the write, so "plan" chosen in the dialog is saved as
    // "plan.KPR".
    state_.currentFilePath = WithProjectExtension(chosen);
    return SaveProject();
}

std::vector<Prompter::FileFilter> DesignerCommands::OpenFilters() const
{
    const TextCatalogue& texts = state_.catalogue;
    // Each filter is a pair of texts (name and pattern). They are taken from the language slots
    // while a language is active, and from the built-in table otherwise.
    auto text = [&texts](int id) { return std::string(texts.LanguageActive() ? texts.Slot(id) : BuiltinTextOf(id)); };
    return {{text(1201), text(1206)}, {text(1203), text(1209)}, {text(1202), text(1207)}};
}

std::vector<Prompter::FileFilter> DesignerCommands::SaveFilters() const
{
    // This filter always uses the built-in texts, whatever language is active.
    return {{std::string(BuiltinTextOf(1182)), std::string(BuiltinTextOf(1206))}};
}

bool DesignerCommands::OpenProjectDialog()
{
    Prompter::FileRequest request;
    request.filters = OpenFilters();
    request.mustExist = true;
    const Preferences& prefs = state_.preferences;
    // The dialog starts on the last file only when preloading is on and that file is known.
    if (prefs.autoPreload != 0 && prefs.lastFile != kUnknownFile)
        request.initialPath = prefs.lastFile;
    request.initialFolder = DialogFolder();
    // Until a file is read the new project has no file: a Save after a
    // cancelled or failed Open must not write it over the last file.
    state_.currentFilePath.clear();
    const std::string chosen = prompter_.OpenFile(request);
    if (chosen.empty())
        return false;
    return ReadChosenFile(chosen);
}

// Sets the path first because ReadCurrentFile reads whatever currentFilePath names. Only the
// CannotOpen status gets a message here.
bool DesignerCommands::ReadChosenFile(const std::string& path)
{
    state_.currentFilePath = path;
    const ProjectReadResult result = ReadCurrentFile();
    if (!result.ok()) {
        state_.currentFilePath.clear();
        if (result.status == ProjectReadResult::Status::CannotOpen)
            TellCannotOpen(path);
    }
    return result.ok();
}

bool DesignerCommands::OpenStartFile(const std::string& path)
{
    // The main menu is shown whether or not the file was read.
    const bool read = ReadChosenFile(path);
    simulator_.ShowMainMenu(true);
    return read;
}

ProjectReadResult DesignerCommands::ReadCurrentFile()
{
    const ProjectReadResult result =
        ReadProjectFile(state_.currentFilePath, state_.project, state_.catalogue, prompter_);
    // A current-layout file is remembered as recent. An older layout read successfully loses its
    // path so that Save asks for a new name. A failed read leaves the path as it was, and the
    // callers restore or clear it.
    if (result.keepsPath())
        RememberCurrentFile();
    else if (result.ok())
        state_.currentFilePath.clear();  // an older layout is saved under a new name
    return result;
}

void DesignerCommands::OpenRecentFile(int index)
{
    const auto& recent = state_.preferences.recentFiles;
    // An index outside the list is ignored; for example, index 5 with three recent files opens
    // nothing.
    if (index < 0 || index >= static_cast<int>(recent.size()))
        return;
    // Taken before the question: saving reorders the list.
    OpenAfterQuestion(recent[static_cast<std::size_t>(index)]);
}

DroppedFile KindOfDroppedFile(const std::string& path)
{
    // Only the part after the last '/' is tested, so a folder named "x.KPR" does not count.
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto endsWith = [&name](std::string_view extension) {
        // The name must be longer than the extension, so a file named just ".TXT" is None. For
        // example, "/d/Data.txt" is Data, and "/d/a.Atx" is Project.
        if (name.size() <= extension.size())
            return false;
        for (std::size_t i = 0; i < extension.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(name[name.size() - extension.size() + i])) != extension[i])
                return false;
        return true;
    };
    if (endsWith(".KPR") || endsWith(".ATX"))
        return DroppedFile::Project;
    return endsWith(".TXT") ? DroppedFile::Data : DroppedFile::None;
}

bool DesignerCommands::OpenDroppedFile(const std::string& path)
{
    // True means the file was recognised, not that it was read: a project that fails to open still
    // returns true.
    switch (KindOfDroppedFile(path)) {
    case DroppedFile::Project: OpenAfterQuestion(path); return true;
    case DroppedFile::Data: host_.ShowData({path}, false); return true;
    case DroppedFile::None: break;
    }
    return false;
}

std::string DesignerCommands::DialogFolder() const
{
    const Preferences& prefs = state_.preferences;
    // The candidates are tried in order: the open project's file, then the first recent file. The
    // first whose folder is non-empty and exists wins.
    for (const std::string& file :
         {state_.currentFilePath, prefs.recentFiles.empty() ? std::string() : prefs.recentFiles.front()})
        if (const std::string folder = FolderOf(file); !folder.empty() && IsFolder(folder))
            return folder;
    return DocumentsFolder();
}

void DesignerCommands::OpenAfterQuestion(const std::string& path)
{
    if (!AskToSave())
        return;
    // The previous path is kept so that a failed read can restore it, since the project in memory
    // is unchanged.
    const std::string previous = state_.currentFilePath;
    state_.currentFilePath = path;
    const ProjectReadResult result = ReadCurrentFile();
    if (result.ok()) {
        state_.projectDirty = false;
        // On success the session records are cleared, but the simulator's record counter is left
        // as it is.
        records_.Clear();
    } else {
        // The project in memory is still the previous one, and so is its file.
        state_.currentFilePath = previous;
        if (result.status == ProjectReadResult::Status::CannotOpen)
            TellCannotOpen(path);
    }
    simulator_.ShowMainMenu(true);
}

void DesignerCommands::ViewData()
{
    // The lookup data the simulator holds (and changed) comes first.
    if (SimulatorHoldsLookupData(simulator_.Lookups())) {
        // The three questions are asked in order. Yes shows that source and stops, No moves on to
        // the next one, and Cancel or any other answer ends View Data.
        switch (prompter_.AskYesNoCancel(ProgramCaption(state_),
                                         "View the lookup data of the simulator? No goes on to the records.",
                                         Prompter::Icon::Question)) {
        case Prompter::Answer::Yes: host_.ShowLookupData(); return;
        case Prompter::Answer::No: break;
        default: return;
        }
    }
    if (records_.Count() > 0) {
        switch (prompter_.AskYesNoCancel(ProgramCaption(state_), SimulatorRecordsQuestion(records_.Count()),
                                         Prompter::Icon::Question)) {
        case Prompter::Answer::Yes: host_.ShowData(records_.Files(), true); return;
        case Prompter::Answer::No: break;
        default: return;
        }
    }
    // Records received into a database are read from there.
    if (const std::string database = ReceiveDatabase(state_.preferences); !database.empty()) {
        switch (prompter_.AskYesNoCancel(
            ProgramCaption(state_), "View the records received into " + database + "? No chooses a data file instead.",
            Prompter::Icon::Question)) {
        case Prompter::Answer::Yes: host_.ShowReceivedTables(); return;
        case Prompter::Answer::No: break;
        default: return;
        }
    }
    // The filters of Receive Data, from the program's own table.
    Prompter::FileRequest request;
    // The first filter is for the data files and the second lets any file through, both from the
    // built-in texts.
    request.filters = {{std::string(BuiltinTextOf(kDataFilter)), std::string(BuiltinTextOf(kTxtPattern))},
                       {std::string(BuiltinTextOf(kAllFilter)), std::string(BuiltinTextOf(kAllPattern))}};
    request.mustExist = true;
    request.initialFolder = DialogFolder();
    const std::string path = prompter_.OpenFile(request);
    // A cancelled dialog shows nothing.
    if (!path.empty())
        host_.ShowData({path}, false);
}

void DesignerCommands::KeepSimulatorRecord(int form, const std::string& record)
{
    std::string error;
    // A successful Add returns at once. After the first failure, recordsFailed_ stays set, so
    // later failures are not reported again.
    if (records_.Add(form, state_.project.system.separateFiles != 0, record, error) || recordsFailed_)
        return;
    recordsFailed_ = true;
    // The path named in the message follows the project's setting: with separate files, form 3
    // gives FilePath(3); without them, every form gives FilePath(0).
    const std::string path = records_.FilePath(state_.project.system.separateFiles != 0 ? form : 0);
    prompter_.MessageAboutFile(state_.catalogue.Caption(kWarningCaption), state_.catalogue.Message(kCannotCreateFile),
                               path, error, Prompter::Icon::Warning);
}

}  // namespace kestrin
