#pragma once

#include "base/AtomicFile.h"
#include "link/ReceiveEngine.h"

#include <cstdint>
#include <string>

namespace kestrin {

// The received data file: one line per record, the record's bytes as they
// came and CR LF. Each record is written before it is acknowledged, so a
// record the terminal may erase is already in the file. A file of that
// name is replaced (or added to) only with the first record: a receive that
// stores nothing leaves it as it was, byte for byte. A device or a FIFO is
// refused: a record written in part could not be taken back.
class RecordFile final : public RecordSink {
public:
    ~RecordFile() override { Close(); }

    enum class Mode {
        Replace,  // the records take the place of an existing file
        Append,   // the records go after what an existing file holds
    };

    // Makes sure the records can be written: Replace prepares a new file
    // for `path`; Append opens an existing `path` (a missing one is made
    // as with Replace). False when neither can be done.
    bool Open(const std::string& path, Mode mode);
    // Writes the record and CR LF; a record that cannot be written whole is
    // cut off again, so the file ends with the last complete record.
    bool Store(std::string_view data) override;
    // Ends the receive; without a stored record nothing of `path` changed.
    void Close();
    // The system's reason for the last failure.
    std::string ErrorString() const { return error_; }
    // Append to a file whose last line has no line end: the first record
    // starts a new line (the line end is written with it).
    bool StartsNewLine() const { return !lineEnd_.empty(); }

private:
    bool OpenForAppend(const std::string& path);
    bool Write(std::string_view bytes);

    AtomicFile replacing_;  // Replace, or Append to a missing file
    int appendFd_ = -1;     // Append to an existing file
    std::int64_t end_ = 0;  // the end of the last complete record
    std::string lineEnd_;   // what ends the existing last line, before the first record
    std::string error_;
};

}  // namespace kestrin
