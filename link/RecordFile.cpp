#include "link/RecordFile.h"

namespace kestrin {

bool RecordFile::Create(const std::string& path)
{
    file_.setFileName(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())));
    return file_.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

bool RecordFile::Store(std::string_view data)
{
    QByteArray line(data.data(), static_cast<qsizetype>(data.size()));
    line += "\r\n";
    return file_.write(line) == line.size() && file_.flush();
}

} // namespace kestrin
