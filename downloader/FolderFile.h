#pragma once

#include <string>

namespace kestrin {

// The file in the program folder that keeps the folder of the project file
// chosen last: that folder's path alone, without a line end.
constexpr char kFolderFileName[] = "Pushwell.ini";

// The folder the file dialog starts in: the text of the folder file, or,
// when there is none (or it is empty), `otherwise`: the user's documents
// folder, never the program's own.
std::string InitialFolder(const std::string& programFolder, const std::string& otherwise);

// Keeps the folder of `chosenPath` (up to its last slash, not included) as
// the whole text of the folder file, which is created when missing.
bool RememberFolder(const std::string& programFolder, const std::string& chosenPath);

}  // namespace kestrin
