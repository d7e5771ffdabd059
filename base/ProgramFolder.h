#pragma once

#include <string>
#include <vector>

namespace kestrin {

// Where the programs of the suite keep their settings (Kestrin.ini,
// ComPorts.ini, Pushwell.ini) and the user's language files.
//
// A copy that runs from a folder of its own (the build tree, a portable
// copy) keeps them all beside the executable. An installed copy (its prefix
// has share/kestrin) or one in a folder the user cannot write keeps the
// settings in the per-user configuration folder, $XDG_CONFIG_HOME/kestrin
// (~/.config/kestrin), and the language files in the per-user data folder,
// $XDG_DATA_HOME/Kestrin (~/.local/share/Kestrin), each shared by all three
// programs; language files are then also read from the installed
// share/kestrin.
struct ProgramPlace {
    std::string exeFolder;
    bool exeFolderWritable = false;
    std::string installedDataFolder;  // <prefix>/share/kestrin when it exists, else empty
    std::string userDataFolder;       // ~/.local/share/Kestrin
    std::string userConfigFolder;     // ~/.config/kestrin
};

// The folders of a run: `settings` holds the settings files (and is what
// the code calls the program folder), `languages` the user's language files.
struct ProgramFolders {
    std::string settings;
    std::string languages;
};

// The folders for a place.
ProgramFolders ChooseProgramFolders(const ProgramPlace& place);

// The settings files an earlier version kept with the language files.
inline constexpr const char* kSettingsFileNames[] = {"Kestrin.ini", "ComPorts.ini", "Pushwell.ini"};

// A file MoveFilesOnce left where it was, with the system's reason.
struct FileNotMoved {
    std::string path;
    std::string reason;
};

// Moves each file `names` has in `from` into `to` (made when missing),
// where `to` has no file of that name yet: a file in both places stays in
// both, so nothing is lost, and once moved a file is not moved again. A
// file that cannot be moved stays as it was, and is returned.
std::vector<FileNotMoved> MoveFilesOnce(const std::string& from, const std::string& to,
                                        const std::vector<std::string>& names);

// The folders searched for language files: the program folder first, then
// the installed one (when there is one and it differs).
std::vector<std::string> LanguageFolders(const std::string& programFolder, const std::string& installedDataFolder);

// The running program's place (QCoreApplication must exist).
ProgramPlace CurrentProgramPlace();

// The installed share/kestrin of the running program, or empty.
std::string InstalledDataFolder();

// Where a file dialog starts when nothing was chosen yet: the user's
// documents folder (XDG_DOCUMENTS_DIR), or the home folder when that does
// not exist.
std::string DocumentsFolder();

}  // namespace kestrin
