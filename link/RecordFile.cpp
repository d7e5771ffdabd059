/*
 * Keeps received records in a file. Appending to an existing regular file uses an O_APPEND
 * descriptor; anything else goes through AtomicFile, committed after the first record. end_ marks
 * the end of the last complete record, and a failed Store truncates back to it.
 */
#include "link/RecordFile.h"

#include "base/FileIo.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

bool RecordFile::Open(const std::string& path, Mode mode)
{
    Close();
    end_ = 0;
    lineEnd_.clear();
    struct stat status {};
    // Only an existing path takes the append route. A missing path, or one stat cannot read, is
    // prepared as for Replace.
    if (mode == Mode::Append && ::stat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) {
            error_ = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "it is not a regular file";
            return false;
        }
        return OpenForAppend(path);
    }
    if (!replacing_.Open(path)) {
        error_ = replacing_.Error();
        return false;
    }
    return true;
}

bool RecordFile::OpenForAppend(const std::string& path)
{
    appendFd_ = OpenRegularFile(path, O_WRONLY | O_APPEND, error_, &end_);
    if (appendFd_ < 0)
        return false;
    // The records start on a line of their own.
    char last = '\n';
    // The last byte is read through a second, read-only descriptor. An empty file, or one that
    // cannot be read, counts as ending in LF.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (end_ > 0 && fd >= 0 && ::pread(fd, &last, 1, end_ - 1) != 1)
        last = '\n';
    if (fd >= 0)
        ::close(fd);
    // A trailing CR gets only an LF; any other last byte gets a whole CR LF before the first
    // record.
    if (last == '\r')
        lineEnd_ = "\n";
    else if (last != '\n')
        lineEnd_ = "\r\n";
    return true;
}

bool RecordFile::Write(std::string_view bytes)
{
    if (appendFd_ < 0) {
        if (replacing_.Write(bytes))
            return true;
        error_ = replacing_.Error();
        return false;
    }
    return WriteAll(appendFd_, bytes, error_);
}

bool RecordFile::Store(std::string_view data)
{
    std::string line = lineEnd_;
    line.append(data);
    line += "\r\n";
    bool kept = Write(line);
    if (kept && appendFd_ < 0 && !replacing_.Committed()) {
        kept = replacing_.Commit();
        if (!kept)
            error_ = replacing_.Error();
    }
    if (!kept) {
        if (appendFd_ >= 0)
            (void)::ftruncate(appendFd_, end_);
        else
            replacing_.Truncate(end_);
        return false;
    }
    // end_ grows by the whole line, lineEnd_ included, and clearing lineEnd_ keeps it to the first
    // record only.
    end_ += static_cast<std::int64_t>(line.size());
    lineEnd_.clear();
    return true;
}

void RecordFile::Close()
{
    replacing_.Close();
    if (appendFd_ >= 0)
        ::close(appendFd_);
    appendFd_ = -1;
}

}  // namespace kestrin
