/*
 * Works out where a run keeps its settings and language files, and moves settings files there from
 * an older place. CurrentProgramPlace gathers the executable's folder and whether it can be
 * written, the installed data folder, and the per-user data and configuration folders.
 * ChooseProgramFolders turns that into two folders, and MoveFilesOnce carries named files across
 * without replacing any. Paths stay as the file system's bytes, passing through EncodeFileName and
 * DecodeFileName wherever Qt supplies or takes them.
 */
#include "base/ProgramFolder.h"

#include "base/FileIo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#ifndef KESTRIN_DATADIR_FROM_BINDIR
// Relative to the executable's folder, so /usr/bin leads to /usr/share/kestrin once normalized; a
// build may define another.
#define KESTRIN_DATADIR_FROM_BINDIR "../share/kestrin"
#endif

namespace kestrin {

namespace {

// The executable's folder by its bytes where the system tells it.
std::string ExeFolder()
{
    std::error_code error;
    // /proc/self/exe names the real executable as bytes; when it cannot be read, Qt's folder is
    // used, encoded to bytes.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return exe.parent_path().native();
    const QString dir = QCoreApplication::applicationDirPath();
    return dir.isEmpty() ? std::string() : EncodeFileName(QDir::cleanPath(dir));
}

}  // namespace

ProgramFolders ChooseProgramFolders(const ProgramPlace& place)
{
    // Root can write /usr/bin; an installed copy still keeps each user's
    // files in that user's folders.
    if (place.installedDataFolder.empty() && place.exeFolderWritable && !place.exeFolder.empty())
        return {place.exeFolder, place.exeFolder};
    // A portable copy in a writable folder without share/kestrin uses that folder for both; an
    // installed copy, or one in a read-only folder, uses the user's folders.
    return {place.userConfigFolder, place.userDataFolder};
}

std::vector<FileNotMoved> MoveFilesOnce(const std::string& from, const std::string& to,
                                        const std::vector<std::string>& names)
{
    std::vector<FileNotMoved> notMoved;
    // Equal folder strings move nothing.
    if (from == to)
        return notMoved;
    for (const std::string& name : names) {
        const std::string old = JoinPath(from, name);
        const std::string moved = JoinPath(to, name);
        // A missing source is skipped, and an existing target wins: both files stay where they
        // are, and nothing is reported.
        if (!PathExists(old) || PathExists(moved))
            continue;
        // Made only when a file is about to move; a failure here shows later as the link or write
        // error.
        QDir().mkpath(DecodeFileName(to));
        // A file that appears under the new name meanwhile is not replaced:
        // link refuses it.
        if (::link(old.c_str(), moved.c_str()) == 0) {
            ::unlink(old.c_str());
            continue;
        }
        const int linkError = errno;
        // EXDEV means another file system and EPERM one without hard links; both fall back to a
        // copy, while any other error leaves the file and reports it.
        if (linkError != EXDEV && linkError != EPERM) {
            notMoved.push_back({old, std::strerror(linkError)});
            continue;
        }
        // Another file system: a copy, whole or not at all, then the old
        // file goes.
        constexpr qint64 kSettingsMax = 16 << 20;
        std::string bytes;
        std::string reason;
        // Read up to 16 MiB; the old file is unlinked only after the new one is committed, so a
        // failure keeps the original.
        if (!ReadRegularFile(old, kSettingsMax, bytes, &reason) || !WriteFileAtomically(moved, bytes, &reason)) {
            notMoved.push_back({old, reason});
            continue;
        }
        ::unlink(old.c_str());
    }
    return notMoved;
}

std::vector<std::string> LanguageFolders(const std::string& programFolder, const std::string& installedDataFolder)
{
    // The program folder comes first, so its files are found before installed ones; an installed
    // folder equal to it is not listed twice.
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
    // The result counts only when it is an existing folder.
    return IsFolder(data) ? data : std::string();
}

ProgramPlace CurrentProgramPlace()
{
    ProgramPlace place;
    const std::string exeDir = ExeFolder();
    if (!exeDir.empty() && IsFolder(exeDir)) {
        place.exeFolder = exeDir;
        // access checks the real user's rights, so root finds /usr/bin writable; an installed copy
        // is told apart by installedDataFolder.
        place.exeFolderWritable = ::access(exeDir.c_str(), W_OK) == 0;
    }
    place.installedDataFolder = InstalledDataFolder();
    // One folder of each kind for the three programs, whatever each calls itself.
    place.userDataFolder = EncodeFileName(QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kestrin")));
    place.userConfigFolder = EncodeFileName(QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kestrin")));
    return place;
}

std::string DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that is configured but missing falls back to home.
    if (!documents.isEmpty() && QDir(documents).exists())
        return EncodeFileName(QDir::cleanPath(documents));
    return EncodeFileName(QDir::cleanPath(QDir::homePath()));
}

}  // namespace kestrin
