#include "link/RecordFile.h"

#include "base/FileIo.h"

#include <cerrno>
#include <cstring>

namespace kestrin {

bool RecordFile::Open(const std::string& path, Mode mode)
{
    tempPath_.clear();
    end_ = 0;
    const bool opened = mode == Mode::Append && FileSize(path) >= 0 ? OpenFile(file_, path, QIODevice::Append)
                                                                   : CreateFileBeside(path, file_, tempPath_, target_);
    if (!opened) {
        error_ = std::strerror(errno);
        return false;
    }
    end_ = file_.size();
    return true;
}

bool RecordFile::Store(std::string_view data)
{
    QByteArray line(data.data(), static_cast<qsizetype>(data.size()));
    line += "\r\n";
    bool kept = file_.write(line) == line.size() && file_.flush();
    if (!kept)
        error_ = file_.errorString().toStdString();
    if (kept && !tempPath_.empty()) {
        kept = ReplaceFile(tempPath_, target_);
        if (kept)
            tempPath_.clear();
        else
            error_ = std::strerror(errno);
    }
    if (!kept) {
        file_.resize(end_);
        file_.seek(end_);
        return false;
    }
    end_ += line.size();
    return true;
}

void RecordFile::Close()
{
    file_.close();
    if (!tempPath_.empty())
        RemoveFile(tempPath_);
    tempPath_.clear();
}

} // namespace kestrin
