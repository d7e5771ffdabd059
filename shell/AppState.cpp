#include "shell/AppState.h"

#include "project/ProjectDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrin {

void AppState::Start(const std::string& folder)
{
    programFolder = folder;
    ReadSettings(programFolder, preferences);
    catalogue.StartLanguage(programFolder, preferences.languageName);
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
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(exeDir);
    if (!exeDir.isEmpty() && info.isDir() && info.isWritable())
        return QDir::cleanPath(exeDir).toLocal8Bit().toStdString();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir::cleanPath(data).toLocal8Bit().toStdString();
}

} // namespace kestrin
