#pragma once

#include "base/ProgramFolder.h"
#include "project/Project.h"
#include "session/Preferences.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrin {

// A file found but not read: the system's text ("Cannot open the file!"),
// the path and the system's reason, kept apart so that each is shown as
// what it is (see Prompter::MessageAboutFile).
struct FileNotRead {
    std::string text;
    std::string path;
    std::string reason;
};

// Everything that lives for the whole run of the designer (or of a tool
// that behaves like it): the project, the preferences, the texts.
struct AppState {
    Project project{};  // all zero at start
    Preferences preferences;
    TextCatalogue catalogue;
    TerminalTextDefaults textDefaults;
    TextCodec codec;            // the model's bytes to and from the ui, by the language in use
    std::string programFolder;  // the settings files
    // The user's language files and the simulator's records; empty: the
    // program folder.
    std::string dataFolder;
    const std::string& DataFolder() const { return dataFolder.empty() ? programFolder : dataFolder; }
    // The desktop's list of recent files (recently-used.xbel) that opened
    // and saved projects go into; empty (tests): none.
    std::string desktopRecentList;
    std::string currentFilePath;
    bool projectDirty = false;
    // What Start tells about the settings and language files it found but
    // could not read: "Cannot open the file!", the path and the system's
    // reason, one message each; after those put here before it (the
    // settings files DefaultProgramFolders could not move).
    std::vector<FileNotRead> startProblems;

    // The start-up steps before any window: settings, language, terminal
    // text defaults, a new project.
    void Start(const std::string& folder);

    // After a change of language: reload it, pick its code page and rebuild
    // the text defaults.
    void ReloadLanguage();

    // Reset the project to a new one in the active language.
    void ResetProject();
};

// "Cannot open the file!", the path and the system's reason, for the
// settings file of `programFolder` when `settingsReason` is set and for each
// language file `catalogue` refused.
std::vector<FileNotRead> FilesNotReadMessages(TextCatalogue& catalogue, const std::string& programFolder,
                                              const std::string& settingsReason);

// Where the settings and language files live (see ProgramFolder.h), made
// when missing. An installed copy first moves the settings files an
// earlier version kept with the language files into the settings folder
// (MoveFilesOnce); `notMoved` gets a message for each file that stays.
ProgramFolders DefaultProgramFolders(std::vector<FileNotRead>* notMoved = nullptr);
// Its settings folder.
std::string DefaultProgramFolder(std::vector<FileNotRead>* notMoved = nullptr);

}  // namespace kestrin
