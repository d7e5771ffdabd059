/*
 * Thin wrappers that turn the model's 8-bit local-encoding path strings into QString for Qt's file
 * classes. They cover joining, reading, readability checks, atomic writing through QSaveFile and
 * building messages about files. Each function stands alone and shares no state. Failures come
 * back as empty strings, or as false with the system's error text.
 */
#include "shell/FileIo.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kestrin {

namespace {

QString ToQt(const std::string& path)
{
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}

} // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // An empty folder leaves the name as it is, so "" and "a.KPR" give "a.KPR" rather than
    // "/a.KPR".
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string ReadFileBytes(const std::string& path, qint64 maxBytes)
{
    QFile file(ToQt(path));
    // A file that cannot be opened and an empty file both give an empty string; a caller that
    // needs the reason asks WhyNotReadable.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(maxBytes);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool FileReadable(const std::string& path)
{
    const QFileInfo info(ToQt(path));
    return info.isFile() && info.isReadable();
}

std::string WhyNotReadable(const std::string& path)
{
    const QFileInfo info(ToQt(path));
    if (info.isDir())
        return "it is a folder";
    QFile file(ToQt(path));
    if (file.open(QIODevice::ReadOnly))
        return {};
    return file.errorString().toLocal8Bit().toStdString();
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    QSaveFile file(ToQt(path));
    auto fail = [&file, error] {
        if (error)
            *error = file.errorString().toLocal8Bit().toStdString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        fail();  // the reason, before cancelling replaces it
        file.cancelWriting();
        return false;
    }
    // commit() puts the temporary file in place of `path`; when it fails, fail() still records the
    // reason and yields false.
    return file.commit() || fail();
}

std::string FileMessage(std::string_view text, const std::string& path, std::string_view reason)
{
    const QByteArray full = QFileInfo(ToQt(path)).absoluteFilePath().toLocal8Bit();
    std::string message(text);
    message += '\n';
    message.append(full.constData(), static_cast<std::size_t>(full.size()));
    message += ": ";
    message += reason;
    return message;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    // A slash at position 0 keeps the root: "/a.KPR" gives "/", while "x/y/a.KPR" gives "x/y".
    return path.substr(0, slash == 0 ? 1 : slash);
}

} // namespace kestrin
