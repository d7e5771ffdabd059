/*
 * Works out where the program keeps its files. CurrentProgramPlace gathers the executable's
 * folder, whether that folder is writable, the installed data folder and the per-user data folder.
 * ChooseProgramFolder then picks from that snapshot without touching the file system.
 */
#include "shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef KESTRIN_DATADIR_FROM_BINDIR
// This path is resolved against the executable's folder, and a build may define it otherwise.
#define KESTRIN_DATADIR_FROM_BINDIR "../share/kestrin"
#endif

namespace kestrin {

namespace {

std::string Local(const QString& path)
{
    return QDir::cleanPath(path).toLocal8Bit().toStdString();
}

} // namespace

std::string ChooseProgramFolder(const ProgramPlace& place)
{
    // Root can write /usr/bin; an installed copy still keeps each user's
    // files in that user's folder.
    if (place.installedDataFolder.empty() && place.exeFolderWritable && !place.exeFolder.empty())
        return place.exeFolder;
    return place.userDataFolder;
}

std::vector<std::string> LanguageFolders(const std::string& programFolder, const std::string& installedDataFolder)
{
    std::vector<std::string> folders{programFolder};
    // The program folder is searched first; the installed one is added once, and only when it is
    // distinct.
    if (!installedDataFolder.empty() && installedDataFolder != programFolder)
        folders.push_back(installedDataFolder);
    return folders;
}

std::string InstalledDataFolder()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (exeDir.isEmpty())
        return {};
    const QFileInfo data(QDir(exeDir).filePath(QStringLiteral(KESTRIN_DATADIR_FROM_BINDIR)));
    // Only an existing folder counts, so a copy run from outside an install gets an empty string.
    return data.isDir() ? Local(data.absoluteFilePath()) : std::string();
}

ProgramPlace CurrentProgramPlace()
{
    ProgramPlace place;
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QFileInfo info(exeDir);
    if (!exeDir.isEmpty() && info.isDir()) {
        place.exeFolder = Local(exeDir);
        place.exeFolderWritable = info.isWritable();
    }
    place.installedDataFolder = InstalledDataFolder();
    // One folder for the three programs, whatever each calls itself.
    place.userDataFolder =
        Local(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrin"));
    return place;
}

} // namespace kestrin
