/*
 * Writes each simulated form's record as a CR LF line in a data file of the folder: one shared
 * file, or one file per form. It remembers which files this run wrote so it can list or remove
 * them. A file is truncated on the run's first record in it and appended to after that.
 */
#include "records/SessionRecords.h"

#include "base/FileIo.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kestrin {

std::string SessionRecords::FilePath(int form) const
{
    const std::string name =
        form == 0 ? "simulator-records.TXT" : "simulator-records-form" + std::to_string(form) + ".TXT";
    return JoinPath(folder_, name);
}

bool SessionRecords::Add(int form, bool separateFiles, std::string_view record, std::string& error)
{
    // With separate files the file index is the form; otherwise it is 0, the shared file.
    const int file = separateFiles ? form : 0;
    const bool first = std::find(written_.begin(), written_.end(), file) == written_.end();
    const std::string path = FilePath(file);
    QFile out;
    if (!OpenFile(out, path, first ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::Append)) {
        error = std::strerror(errno);
        return false;
    }
    const std::string line = std::string(record) + "\r\n";
    if (out.write(line.data(), static_cast<qint64>(line.size())) != static_cast<qint64>(line.size()) || !out.flush()) {
        error = out.errorString().toStdString();
        return false;
    }
    // A file is noted only after a successful write, so if the first write fails, the next record
    // truncates the file again.
    if (first)
        written_.push_back(file);
    ++count_;
    return true;
}

void SessionRecords::Clear()
{
    // Only the files this run wrote to are removed.
    for (int file : written_)
        RemoveFile(FilePath(file));
    written_.clear();
    count_ = 0;
}

std::vector<std::string> SessionRecords::Files() const
{
    std::vector<int> files = written_;
    // Sorting puts 0, the shared file, first, with form files in form order whatever order they
    // were first written in.
    std::sort(files.begin(), files.end());
    std::vector<std::string> paths;
    for (int file : files)
        paths.push_back(FilePath(file));
    return paths;
}

}  // namespace kestrin
