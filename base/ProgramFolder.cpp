#include "base/ProgramFolder.h"

#include "base/FileIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <filesystem>

#include <unistd.h>

#ifndef KESTRIN_DATADIR_FROM_BINDIR
#define KESTRIN_DATADIR_FROM_BINDIR "../share/kestrin"
#endif

namespace kestrin {

namespace {

// The executable's folder by its bytes where the system tells it.
std::string ExeFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return exe.parent_path().native();
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? std::string() : EncodeFileName(QDir::cleanPath(dir));
}

}  // namespace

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
    if (!installedDataFolder.empty() && installedDataFolder != programFolder)
        folders.push_back(installedDataFolder);
    return folders;
}

std::string InstalledDataFolder()
{
    const std::string exeDir = ExeFolder();
    if (exeDir.empty())
        return {};
    const std::string data = (std::filesystem::path(exeDir) / KESTRIN_DATADIR_FROM_BINDIR).lexically_normal().native();
    return IsFolder(data) ? data : std::string();
}

ProgramPlace CurrentProgramPlace()
{
    ProgramPlace place;
    const std::string exeDir = ExeFolder();
    if (!exeDir.empty() && IsFolder(exeDir)) {
        place.exeFolder = exeDir;
        place.exeFolderWritable = ::access(exeDir.c_str(), W_OK) == 0;
    }
    place.installedDataFolder = InstalledDataFolder();
    // One folder for the three programs, whatever each calls itself.
    place.userDataFolder = EncodeFileName(QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrin")));
    return place;
}

}  // namespace kestrin
