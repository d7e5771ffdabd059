#pragma once

#include "link/ReceiveEngine.h"

#include <QFile>

#include <string>

namespace kestrin {

// The received data file: one line per record, the record's bytes as they
// came and CR LF. Each record is flushed before it is acknowledged, so a
// record the terminal may erase is already in the file. A file of that
// name is replaced (or added to) only with the first record: a receive that
// stores nothing leaves it as it was, byte for byte.
class RecordFile final : public RecordSink {
public:
    ~RecordFile() override { Close(); }

    enum class Mode {
        Replace,  // the records take the place of an existing file
        Append,   // the records go after what an existing file holds
    };

    // Makes sure the records can be written: Replace prepares a new file
    // beside `path`; Append opens an existing `path` (a missing one is
    // made as with Replace). False when neither can be done.
    bool Open(const std::string& path, Mode mode);
    // Writes the record and CR LF; a record that cannot be written whole is
    // cut off again, so the file ends with the last complete record.
    bool Store(std::string_view data) override;
    // Ends the receive; without a stored record nothing of `path` changed.
    void Close();
    // The system's reason for the last failure.
    std::string ErrorString() const { return error_; }

private:
    QFile file_;
    std::string tempPath_;  // until the first record takes the place of target_
    std::string target_;
    qint64 end_ = 0;  // the end of the last complete record
    std::string error_;
};

} // namespace kestrin
