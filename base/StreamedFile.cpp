/*
 * Reads a file front to back through one 64 KiB buffer that Fill refills with a single read once
 * Read has used it up. ReadLine is built on Read and pushes unused bytes back by moving at_, which
 * works only because they are still in the buffer. Open and Rewind reset the buffer, and each
 * failure leaves the system's reason in error_.
 */
#include "base/StreamedFile.h"

#include "base/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

bool StreamedFile::Open(const std::string& path)
{
    Close();
    error_.clear();
    std::int64_t size = 0;
    fd_ = OpenRegularFile(path, O_RDONLY, error_, &size);
    if (fd_ < 0)
        return false;
    size_ = static_cast<std::uint64_t>(size);
    buffer_.resize(kBufferSize);
    return true;
}

void StreamedFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    at_ = end_ = 0;
}

bool StreamedFile::Fill()
{
    // Reset first, so a failed read leaves nothing buffered; a read of 0 bytes at the end leaves
    // at_ equal to end_, which Read returns as an empty piece.
    at_ = end_ = 0;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = std::strerror(errno);
            return false;
        }
        end_ = static_cast<std::size_t>(n);
        return true;
    }
}

bool StreamedFile::Read(std::string_view& piece, std::size_t max)
{
    piece = {};
    if (fd_ < 0)
        return false;
    if (at_ == end_ && !Fill())
        return false;
    // With 100 bytes left and max 4096, the piece is the 100 bytes; a later call refills.
    const std::size_t n = std::min(max, end_ - at_);
    piece = std::string_view(buffer_).substr(at_, n);
    at_ += n;
    return true;
}

bool StreamedFile::ReadLine(std::string& line, std::size_t keep, std::size_t& length)
{
    line.clear();
    length = 0;
    bool any = false;
    for (;;) {
        std::string_view piece;
        if (!Read(piece, kBufferSize))
            return false;
        if (piece.empty())
            break;
        any = true;
        const std::size_t lf = piece.find('\n');
        const std::string_view part = piece.substr(0, lf);
        // Copies only what still fits under keep: with keep 10, 8 bytes kept and a 5-byte part, 2
        // bytes are appended while length grows by 5.
        line.append(part.substr(0, keep > line.size() ? keep - line.size() : 0));
        length += part.size();
        if (lf != std::string_view::npos) {
            // With a 10-byte piece and its LF at 3, at_ moves back 6, to just past the LF.
            at_ -= piece.size() - lf - 1;  // the rest waits for the next line
            break;
        }
    }
    // A last line without an LF still counts; false only when the end came before any byte.
    return any;
}

bool StreamedFile::Rewind()
{
    if (fd_ < 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
        return false;
    at_ = end_ = 0;
    return true;
}

}  // namespace kestrin
