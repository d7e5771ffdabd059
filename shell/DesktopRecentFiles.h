#pragma once

#include <string>

namespace kestrin {

// The desktop's own list of recently used files: recently-used.xbel in
// $XDG_DATA_HOME (~/.local/share when it is not set), the freedesktop
// bookmark format GTK's file dialogs and file managers read and write.
std::string DesktopRecentListPath();

// Puts the project file `path` (absolute, by its bytes) into the list at
// `listPath` as used now by the designer: a bookmark with its MIME type and
// the designer among its applications. The entries of other programs, and
// every part of the file this does not know, are kept as they were; an
// entry for the same file is brought up to date, keeping when it was first
// added. The file is read, changed and written whole in its place (see
// AtomicFile), its folder made when missing; one that is not an XBEL list
// is left alone. False with the reason when nothing was written.
bool AddToDesktopRecentList(const std::string& listPath, const std::string& path, std::string& reason);

}  // namespace kestrin
