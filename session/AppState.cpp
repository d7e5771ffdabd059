#include "session/AppState.h"

#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "project/ProjectDefaults.h"

#include <QDir>

namespace kestrin {

void AppState::Start(const std::string& folder)
{
    programFolder = folder;
    ReadSettings(programFolder, preferences);
    catalogue.StartLanguage(LanguageFolders(programFolder, InstalledDataFolder()), preferences.languageName);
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

std::string DefaultProgramFolder()
{
    const std::string folder = ChooseProgramFolder(CurrentProgramPlace());
    QDir().mkpath(DecodeFileName(folder));
    return folder;
}

} // namespace kestrin
