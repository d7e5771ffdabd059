#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin {

// What a write does when its path names a device or a FIFO: refuse it
// ("it is not a regular file"), or write the bytes to it as they come (a
// command's output for another program, /dev/stdout).
enum class SpecialFile { Refuse, WriteDirectly };

// The file a write to `path` reaches: symbolic links are followed to the
// end, a dangling one too, so that the write creates the file it points to
// (as editors do) instead of replacing the link.
std::string WriteTargetOf(const std::string& path);

// A file written whole or not at all. Onto a regular file or a new name the
// bytes go to an unnamed file in the target's folder (O_TMPFILE) that gets
// the target's name only on Commit, so a process killed part way leaves
// nothing behind. Where the file system has no unnamed files, a hidden
// ".NAME.kestrin-XXXXXX" is used, locked while it lives; the next write
// beside it removes such names that no living process holds. A folder is
// refused; a device or a FIFO as `special` says.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Without Commit the target stays as it was.
    ~AtomicFile() { Close(); }

    bool Open(const std::string& path, SpecialFile special = SpecialFile::Refuse);
    // All of `bytes`, or false with the system's reason.
    bool Write(std::string_view bytes);
    // Cuts the file back to `size` bytes (a record written in part).
    bool Truncate(std::int64_t size);
    // Synced, then in the place of the target; later writes go to the
    // same file, which now has the target's name.
    bool Commit();
    void Close();

    bool Committed() const { return committed_; }
    // Written straight to a device or a FIFO.
    bool Direct() const { return direct_; }
    // The system's reason for the last failure ("No space left on device").
    const std::string& Error() const { return error_; }

    // For tests: behave as on a file system without unnamed files.
    static void UseUnnamedFiles(bool use);

private:
    bool Fail(int error);
    bool Fail(std::string reason);
    bool OpenNamedTemporary();
    bool LinkInPlace();

    int fd_ = -1;
    std::string target_;
    std::string folder_;
    std::string tempPath_;  // a named temporary, until Commit
    bool targetExists_ = false;
    bool direct_ = false;
    bool committed_ = false;
    std::string error_;
};

}  // namespace kestrin
