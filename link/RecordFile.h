#pragma once

#include "link/ReceiveEngine.h"

#include <QFile>

#include <string>

namespace kestrin {

// The received data file: one line per record, the record's bytes as they
// came and CR LF. Each record is flushed before it is acknowledged, so a
// record the terminal may erase is already in the file.
class RecordFile final : public RecordSink {
public:
    // Creates `path` empty, replacing a file of that name.
    bool Create(const std::string& path);
    bool Store(std::string_view data) override;
    void Close() { file_.close(); }
    bool Remove() { file_.close(); return file_.remove(); }
    // The system's reason for the last failure.
    std::string ErrorString() const { return file_.errorString().toLocal8Bit().toStdString(); }

private:
    QFile file_;
};

} // namespace kestrin
