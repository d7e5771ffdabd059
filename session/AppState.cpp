/*
 * Runs the designer's start-up and language steps on its long-lived state, and builds the messages
 * about settings and language files that were not read or not moved. Start keeps a fixed order:
 * settings first, since the language name comes from them, then the catalogue and the code page,
 * then the terminal text defaults built from the catalogue, and last a new project made from those
 * defaults. ReloadLanguage repeats the middle steps after a change of language.
 */
#include "session/AppState.h"

#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "project/ProjectDefaults.h"

#include <QDir>

#include <iterator>

namespace kestrin {

void AppState::Start(const std::string& folder)
{
    programFolder = folder;
    std::string settingsReason;
    ReadSettings(programFolder, preferences, &settingsReason);
    catalogue.StartLanguage(LanguageFolders(DataFolder(), InstalledDataFolder()), preferences.languageName);
    // Problems are appended, so messages already in startProblems stay first.
    for (FileNotRead& problem : FilesNotReadMessages(catalogue, programFolder, settingsReason))
        startProblems.push_back(std::move(problem));
    codec.SelectForLanguage(preferences.languageName);
    textDefaults.Build(catalogue);
    ResetProject();
}

void AppState::ReloadLanguage()
{
    // The language is active only when some language exists and the chosen one loads.
    catalogue.SetLanguageActive(catalogue.LanguageCount() > 0 && catalogue.LoadLanguage(preferences.languageName));
    codec.SelectForLanguage(preferences.languageName);
    textDefaults.Build(catalogue);
}

void AppState::ResetProject()
{
    kestrin::ResetProject(project, textDefaults);
}

std::vector<FileNotRead> FilesNotReadMessages(TextCatalogue& catalogue, const std::string& programFolder,
                                              const std::string& settingsReason)
{
    constexpr int kCannotOpenFile = 1161;
    std::vector<FileNotRead> messages;
    // The settings file's message comes before those of the language files.
    if (!settingsReason.empty())
        messages.push_back(
            {catalogue.Message(kCannotOpenFile), JoinPath(programFolder, kSettingsFileName), settingsReason});
    for (const auto& [path, reason] : catalogue.RefusedLanguageFiles())
        messages.push_back({catalogue.Message(kCannotOpenFile), path, reason});
    return messages;
}

ProgramFolders DefaultProgramFolders(std::vector<FileNotRead>* notMoved)
{
    const ProgramFolders folders = ChooseProgramFolders(CurrentProgramPlace());
    const std::vector<std::string> names(std::begin(kSettingsFileNames), std::end(kSettingsFileNames));
    // With notMoved null the files are still moved; only the messages are dropped.
    for (const FileNotMoved& file : MoveFilesOnce(folders.languages, folders.settings, names))
        if (notMoved)
            // The folder goes with the reason: both are the system's bytes,
            // not texts of the code page.
            notMoved->push_back({"This settings file was not moved to the settings folder; it stays where it was:",
                                 file.path, file.reason + " (the settings folder: " + folders.settings + ")"});
    // Both folders are made after the move; mkpath also makes missing parent folders.
    QDir().mkpath(DecodeFileName(folders.settings));
    QDir().mkpath(DecodeFileName(folders.languages));
    return folders;
}

std::string DefaultProgramFolder(std::vector<FileNotRead>* notMoved)
{
    return DefaultProgramFolders(notMoved).settings;
}

}  // namespace kestrin
