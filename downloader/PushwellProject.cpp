#include "downloader/PushwellProject.h"

#include "base/FileIo.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <cerrno>
#include <cstring>

namespace kestrin {

namespace {

// A version tag: printable characters ended by a NUL within its 10 bytes.
bool TagIsText(std::string_view bytes)
{
    const std::string_view tag = bytes.substr(0, sizeof(Project::versionTag));
    const auto nul = tag.find('\0');
    if (nul == 0 || nul == std::string_view::npos)
        return false;
    for (char c : tag.substr(0, nul))
        if (c < 32 || c > 126)
            return false;
    return true;
}

}  // namespace

bool ReadProjectForSending(std::string_view bytes, Project& project, std::string& reason)
{
    // The built-in texts: a new project's, and the layout-2 update's.
    TextCatalogue catalogue;
    TerminalTextDefaults defaults;
    defaults.Build(catalogue);
    project = Project{};
    ResetProject(project, defaults);
    const ProjectReadResult read = ReadProjectBytes(bytes, project, catalogue);
    if (read.ok())
        return true;
    // Files that carry another tag in the current layout were sent as they
    // are, the tag unread; keep sending them.
    const bool currentSize = bytes.size() >= static_cast<std::size_t>(kProjectBlocksSize) &&
                             bytes.size() <= static_cast<std::size_t>(kProjectFileSize);
    if (read.status == ProjectReadResult::Status::Mismatch && currentSize && TagIsText(bytes)) {
        std::memcpy(&project, bytes.data(), sizeof project);
        return true;
    }
    reason = read.reason;
    return false;
}

ProjectFileRead ReadProjectFileForSending(const std::string& path, Project& project, std::string& reason)
{
    // Only a regular file: a pipe or a device would block or never end.
    if (!FileReadable(path)) {
        reason = CannotReadReason(path);
        return ProjectFileRead::CannotOpen;
    }
    QFile file;
    if (!OpenFile(file, path, QIODevice::ReadOnly)) {
        reason = std::strerror(errno);
        return ProjectFileRead::CannotOpen;
    }
    // One byte more than the current layout tells a longer file.
    const QByteArray bytes = file.read(kProjectFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString().toStdString();
        return ProjectFileRead::CannotOpen;
    }
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return ReadProjectForSending(view, project, reason) ? ProjectFileRead::Read : ProjectFileRead::Refused;
}

}  // namespace kestrin
