/*
 * Keeps the recent-file list in Preferences newest first and without duplicates, and formats each
 * entry as a menu label.
 */
#include "shell/RecentFiles.h"

#include "session/Preferences.h"

#include <algorithm>

namespace kestrin {

namespace {
constexpr int kWholePathMax = 40;
constexpr int kHeadKept = 15;
constexpr int kTailKept = 22;
}  // namespace

bool RememberRecentFile(Preferences& prefs, const std::string& path)
{
    if (!FitsOnOneLine(path))
        return false;
    prefs.lastFile = path;
    auto& list = prefs.recentFiles;
    const auto found = std::find(list.begin(), list.end(), path);
    if (found != list.end())
        list.erase(found);
    list.insert(list.begin(), path);
    if (list.size() > static_cast<std::size_t>(kMaxRecentFiles))
        list.resize(kMaxRecentFiles);
    return true;
}

QString RecentFileLabel(int index, const QString& path)
{
    QString shown = path;
    // A 50-character path shows its first 15 characters, "..." and its last 22, which makes 40
    // characters in all.
    if (path.size() > kWholePathMax)
        shown = path.left(kHeadKept) + QStringLiteral("...") + path.right(kTailKept);
    // Doubling stops Qt from taking a path's & as a mnemonic, so "&1:  " alone makes the digit the
    // accelerator.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1:  ").arg(index + 1) + shown;
}

}  // namespace kestrin
