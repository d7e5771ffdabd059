#pragma once

#include <string>
#include <vector>

namespace kestrin {

// Where the programs of the suite keep Kestrin.ini, ComPorts.ini,
// Pushwell.ini and the language files.
//
// A copy that runs from a folder of its own (the build tree, a portable
// copy) keeps them beside the executable. An installed copy (its prefix has
// share/kestrin) or one in a folder the user cannot write keeps them in the
// per-user data folder, ~/.local/share/Kestrin, shared by all three
// programs; language files are then also read from the installed
// share/kestrin.
struct ProgramPlace {
    std::string exeFolder;
    bool exeFolderWritable = false;
    std::string installedDataFolder;  // <prefix>/share/kestrin when it exists, else empty
    std::string userDataFolder;       // ~/.local/share/Kestrin
};

// The program folder for a place.
std::string ChooseProgramFolder(const ProgramPlace& place);

// The folders searched for language files: the program folder first, then
// the installed one (when there is one and it differs).
std::vector<std::string> LanguageFolders(const std::string& programFolder, const std::string& installedDataFolder);

// The running program's place (QCoreApplication must exist).
ProgramPlace CurrentProgramPlace();

// The installed share/kestrin of the running program, or empty.
std::string InstalledDataFolder();

}  // namespace kestrin
