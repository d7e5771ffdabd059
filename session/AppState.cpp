#include "session/AppState.h"

#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "project/ProjectDefaults.h"

#include <QDir>

namespace kestrin {

void AppState::Start(const std::string& folder)
{
    programFolder = folder;
    std::string settingsReason;
    ReadSettings(programFolder, preferences, &settingsReason);
    catalogue.StartLanguage(LanguageFolders(programFolder, InstalledDataFolder()), preferences.languageName);
    startProblems = FilesNotReadMessages(catalogue, programFolder, settingsReason);
    codec.SelectForLanguage(preferences.languageName);
    textDefaults.Build(catalogue);
    ResetProject();
}

void AppState::ReloadLanguage()
{
    catalogue.SetLanguageActive(catalogue.LanguageCount() > 0 && catalogue.LoadLanguage(preferences.languageName));
    codec.SelectForLanguage(preferences.languageName);
    textDefaults.Build(catalogue);
}

void AppState::ResetProject()
{
    kestrin::ResetProject(project, textDefaults);
}

std::vector<std::string> FilesNotReadMessages(TextCatalogue& catalogue, const std::string& programFolder,
                                              const std::string& settingsReason)
{
    constexpr int kCannotOpenFile = 1161;
    std::vector<std::string> messages;
    if (!settingsReason.empty())
        messages.push_back(FileMessage(catalogue.Message(kCannotOpenFile), JoinPath(programFolder, kSettingsFileName),
                                       settingsReason));
    for (const auto& [path, reason] : catalogue.RefusedLanguageFiles())
        messages.push_back(FileMessage(catalogue.Message(kCannotOpenFile), path, reason));
    return messages;
}

std::string DefaultProgramFolder()
{
    const std::string folder = ChooseProgramFolder(CurrentProgramPlace());
    QDir().mkpath(DecodeFileName(folder));
    return folder;
}

}  // namespace kestrin
