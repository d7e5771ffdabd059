#include "downloader/FolderFile.h"

#include "base/FileIo.h"

namespace kestrin {

namespace {

// A folder path of the system, not of the 256-character file dialog the
// format was made for.
constexpr qint64 kFolderMax = 4096;

}  // namespace

std::string InitialFolder(const std::string& programFolder, const std::string& otherwise)
{
    const std::string file = JoinPath(programFolder, kFolderFileName);
    const std::string kept = FileReadable(file) ? ReadFileBytes(file, kFolderMax) : std::string();
    return kept.empty() ? otherwise : kept;
}

bool RememberFolder(const std::string& programFolder, const std::string& chosenPath)
{
    return WriteFileAtomically(JoinPath(programFolder, kFolderFileName), FolderOf(chosenPath));
}

}  // namespace kestrin
