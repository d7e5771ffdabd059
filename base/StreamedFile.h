#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrin {

// A regular file read from its start to its end in pieces, through a
// buffer of its own, so memory stays the same whatever the file's size.
// Opened without waiting: a FIFO or a device is refused.
class StreamedFile {
public:
    StreamedFile() = default;
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;
    ~StreamedFile() { Close(); }

    bool Open(const std::string& path);
    void Close();
    std::uint64_t Size() const { return size_; }
    // The next bytes, at most `max`; empty at the end. False on a read error.
    bool Read(std::string_view& piece, std::size_t max);
    // The next line without its LF; false at the end or on a read error.
    // A line is kept up to `keep` bytes; `length` gets its whole length.
    bool ReadLine(std::string& line, std::size_t keep, std::size_t& length);
    bool Rewind();
    // The system's reason for the last failure.
    const std::string& Error() const { return error_; }
    bool Failed() const { return !error_.empty(); }

private:
    bool Fill();

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::string buffer_;
    std::size_t at_ = 0;   // in buffer_
    std::size_t end_ = 0;  // bytes of buffer_ filled
    std::string error_;
};

}  // namespace kestrin
