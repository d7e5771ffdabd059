/*
 * Sets up the designer's shared state from a program folder and lets the language be switched
 * later. Start runs in dependency order: settings give the language name, the catalogue and codec
 * follow it, text defaults are built from the catalogue, and the project is reset with those
 * defaults.
 */
#include "shell/AppState.h"

#include "project/ProjectDefaults.h"
#include "shell/FileIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <filesystem>

#include <unistd.h>

namespace kestrin {

void AppState::Start(const std::string& folder)
{
    programFolder = folder;
    // The result is ignored because defaults apply when no file is read.
    ReadSettings(programFolder, preferences);
    catalogue.StartLanguage(programFolder, preferences.languageName);
    codec.SelectForLanguage(preferences.languageName);
    textDefaults.Build(catalogue);
    ResetProject();
}

void AppState::ReloadLanguage()
{
    // The language is active only when languages exist and the chosen one loads.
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
    // The executable's path by its bytes where the system tells it.
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string exeDir = error ? EncodeFileName(QDir::cleanPath(QCoreApplication::applicationDirPath()))
                                     : exe.parent_path().native();
    // The executable's folder is used only when this process may write to it; otherwise a per-user
    // data folder is made.
    if (!exeDir.empty() && IsFolder(exeDir) && ::access(exeDir.c_str(), W_OK) == 0)
        return exeDir;
    // The designer's folder, whichever program asks (the downloader, the tool).
    const QString data =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrin");
    QDir().mkpath(data);
    return EncodeFileName(QDir::cleanPath(data));
}

} // namespace kestrin
