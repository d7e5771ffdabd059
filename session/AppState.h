#pragma once

#include "project/Project.h"
#include "session/Preferences.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"
#include "text/TextCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace kestrin {

// Everything that lives for the whole run of the designer (or of a tool
// that behaves like it): the project, the preferences, the texts.
struct AppState {
    Project project{};  // all zero at start
    Preferences preferences;
    TextCatalogue catalogue;
    TerminalTextDefaults textDefaults;
    TextCodec codec;  // the model's bytes to and from the ui, by the language in use
    std::string programFolder;
    std::string currentFilePath;
    bool projectDirty = false;
    // What Start tells about the settings and language files it found but
    // could not read: "Cannot open the file!", the path and the system's
    // reason, one message each.
    std::vector<std::string> startProblems;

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
std::vector<std::string> FilesNotReadMessages(TextCatalogue& catalogue, const std::string& programFolder,
                                              const std::string& settingsReason);

// Where the settings and language files live (see ProgramFolder.h), made
// when missing.
std::string DefaultProgramFolder();

}  // namespace kestrin
