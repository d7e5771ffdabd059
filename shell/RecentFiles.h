#pragma once

#include <QString>

#include <string>

namespace kestrin {

struct Preferences;

// After a project file was written, or a current-layout file recognised:
// `path` becomes the last file and moves to the top of the recent files
// (exact, case-sensitive match); a new path on a full list drops the oldest.
// The caller writes the settings file. A path that the settings file cannot
// hold on one line (it has a CR) changes nothing: returns false.
bool RememberRecentFile(Preferences& prefs, const std::string& path);

// The popup menu label of recent file `index` (0-based): "&1:  " and the
// path, or for a path over 40 characters its first 15, "..." and its last 22.
// Ampersands of the path are doubled so they show as they are.
QString RecentFileLabel(int index, const QString& path);

}  // namespace kestrin
