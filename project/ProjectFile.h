#pragma once

#include "project/Project.h"

#include <string>
#include <string_view>

namespace kestrin {

class Prompter;
class TextCatalogue;

constexpr int kOlderFileSize = 10510;

struct ProjectReadResult {
    enum class Status {
        Read,        // the project now holds the file
        CannotOpen,  // no message: the caller decides
        Mismatch,    // "Format mismatch !!!" was shown; nothing changed
        Damaged,     // a recognised layout that ends early; refused, nothing changed
    };
    enum class Layout { Current, CurrentUpdated, Older };

    Status status = Status::CannotOpen;
    Layout layout = Layout::Current;
    std::string olderTag;      // "Kiv-4.00" or "Kiv-3.10" for Layout::Older
    std::size_t fileSize = 0;  // the whole file's size, also past what was read
    std::string reason;        // why a refused file was refused

    // The size of the layout that was read; bytes beyond it are ignored.
    std::size_t LayoutSize() const;

    bool ok() const { return status == Status::Read; }
    // The caller keeps the path (and remembers it as a recent file) only for
    // the current layout; an older file must be saved under a new name.
    bool keepsPath() const { return ok() && layout != Layout::Older; }
};

// A project file as it is stored: the blocks and whatever follows them
// (normally the 100 zero bytes of the trailer, at most kMaxFileTrailer).
constexpr std::size_t kMaxFileTrailer = 1 << 20;
struct ProjectFileContent {
    Project project{};
    std::string trailer = std::string(kFileTrailerSize, '\0');
};

// Reads the bytes of a project file over `project`. The current layout
// replaces every block; the older layout is converted into the blocks it
// covers. Shows no message.
ProjectReadResult ReadProjectBytes(std::string_view bytes, Project& project, TextCatalogue& catalogue);

// Reads `path` over `project`; a refused file shows "Format mismatch !!!"
// with the path and the reason on a second line.
ProjectReadResult ReadProjectFile(const std::string& path, Project& project, TextCatalogue& catalogue,
                                  Prompter& prompter);

// Reasons a file is refused, as the messages and the tools give them.
std::string EndsEarlyReason(std::size_t fileSize);
std::string NotAProjectReason(std::size_t fileSize);

// Reads a project file keeping every byte of a current-layout file: no
// layout-2 update, and the bytes after the blocks kept as the trailer. An
// older layout is converted over `content.project` as Open converts it, and
// gets the usual trailer.
ProjectReadResult ReadProjectBytesAsStored(std::string_view bytes, ProjectFileContent& content,
                                           TextCatalogue& catalogue);

// The exact bytes of the project file: the blocks and 100 zero bytes.
std::string ProjectFileBytes(const Project& project);
// The blocks followed by the content's own trailer.
std::string ProjectFileBytes(const ProjectFileContent& content);

// Writes the project file atomically; a failure leaves an existing file
// whole and puts the system's reason in `error`.
bool WriteProjectFile(const std::string& path, const Project& project, std::string* error = nullptr);

// The update of a current-layout file whose system settings predate layout 2.
void ApplyLayout2Update(Project& project, TextCatalogue& catalogue);

// Converts the bytes of an older-layout file (at least kOlderFileSize) into
// the blocks of `project`.
void ConvertOlderLayout(std::string_view older, Project& project);

}  // namespace kestrin
