#include "link/RecordFile.h"

#include "shell/FileIo.h"

namespace kestrin {

bool RecordFile::Open(const std::string& path, Mode mode)
{
    tempPath_.clear();
    if (mode == Mode::Append && FileSize(path) >= 0) {
        if (!OpenFile(file_, path, QIODevice::Append))
            return false;
        end_ = file_.size();
        return true;
    }
    end_ = 0;
    return CreateFileBeside(path, file_, tempPath_, target_);
}

bool RecordFile::Store(std::string_view data)
{
    QByteArray line(data.data(), static_cast<qsizetype>(data.size()));
    line += "\r\n";
    bool kept = file_.write(line) == line.size() && file_.flush();
    if (kept && !tempPath_.empty()) {
        kept = ReplaceFile(tempPath_, target_);
        if (kept)
            tempPath_.clear();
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
