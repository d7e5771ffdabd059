#include "base/FileIo.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace fs = std::filesystem;

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + a byte 0x80..0xFF that is not UTF-8

// The length of the UTF-8 sequence at `at`, 0 when it is not one (an
// overlong form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8Length(std::string_view s, std::size_t at, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = byte(at);
    std::size_t n = 0;
    if (b < 0x80) {
        code = b;
        return 1;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        code = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        code = b & 0x07;
    } else {
        return 0;
    }
    if (at + n > s.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : n;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int OpenFlags(QIODevice::OpenMode mode)
{
    int flags = O_CLOEXEC;
    if (mode & QIODevice::Append)
        return flags | O_WRONLY | O_CREAT | O_APPEND;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Truncate)
        flags |= O_TRUNC;
    return flags;
}

bool AdoptDescriptor(QFile& file, int fd, QIODevice::OpenMode mode)
{
    if (fd < 0)
        return false;
    if (mode & QIODevice::Append)
        mode |= QIODevice::WriteOnly;
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

QString DecodeFileName(std::string_view path)
{
    QString out;
    out.reserve(static_cast<qsizetype>(path.size()));
    for (std::size_t at = 0; at < path.size();) {
        char32_t code = 0;
        const std::size_t n = Utf8Length(path, at, code);
        if (n == 0) {
            out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(path[at])));
            ++at;
            continue;
        }
        if (code < 0x10000) {
            out += QChar(static_cast<char16_t>(code));
        } else {
            const char32_t c[] = {code};
            out += QString::fromUcs4(c, 1);
        }
        at += n;
    }
    return out;
}

std::string EncodeFileName(const QString& path)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            AppendUtf8(out, QChar::surrogateToUcs4(c, path.at(i + 1).unicode()));
            ++i;
        } else if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF) {
            out += static_cast<char>(c - kEscapeBase);
        } else if (QChar::isSurrogate(c)) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

QString FileNameForDisplay(std::string_view path)
{
    QString shown = DecodeFileName(path);
    for (QChar& c : shown)
        if (c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF)
            c = QChar(static_cast<char16_t>(c.unicode() - kEscapeBase));
    return shown;
}

std::string ResolveShownFileName(const QString& shown)
{
    constexpr QChar kReplacement(0xFFFD);
    if (!shown.contains(kReplacement) || PathExists(EncodeFileName(shown)))
        return EncodeFileName(shown);
    const QStringList parts = shown.split(QLatin1Char('/'));
    std::string path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        std::string part = EncodeFileName(parts.at(i));
        if (parts.at(i).contains(kReplacement)) {
            // The one name in the folder that Qt shows this way.
            std::string match;
            int matches = 0;
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(path.empty() ? std::string(".") : path, error)) {
                const std::string name = entry.path().filename().native();
                if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) == parts.at(i)) {
                    match = name;
                    ++matches;
                }
            }
            if (matches == 1)
                part = match;
        }
        path += (i == 0 ? "" : "/") + part;
    }
    return path;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string FileMessage(std::string_view text, const std::string& path, std::string_view reason)
{
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    std::string message(text);
    message += '\n';
    message += error ? path : full.lexically_normal().native();
    message += ": ";
    message += reason;
    return message;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash == 0 ? 1 : slash);
}

bool OpenFile(QFile& file, const std::string& path, QIODevice::OpenMode mode)
{
    return AdoptDescriptor(file, ::open(path.c_str(), OpenFlags(mode), 0666), mode);
}

std::string ReadFileBytes(const std::string& path, qint64 maxBytes)
{
    QFile file;
    if (!OpenFile(file, path, QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(maxBytes);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    QFile file;
    if (!OpenFile(file, path, QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    bytes.assign(all.constData(), static_cast<std::size_t>(all.size()));
    return file.error() == QFileDevice::NoError;
}

std::int64_t FileSize(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return -1;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

std::string CannotReadReason(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::strerror(errno);
    if (S_ISDIR(status.st_mode))
        return "it is a folder";
    if (!S_ISREG(status.st_mode))
        return "it is not a regular file";
    if (::access(path.c_str(), R_OK) != 0)
        return std::strerror(errno);
    return "it could not be read";
}

bool FileReadable(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), R_OK) == 0;
}

bool PathExists(const std::string& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool CreateFileBeside(const std::string& path, QFile& file, std::string& tempPath, std::string& target)
{
    target = path;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        const fs::path resolved = fs::weakly_canonical(path, error);
        if (error)
            return false;
        target = resolved.native();
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    // Only a file that may be written is replaced, never a folder.
    if (exists && (S_ISDIR(existing.st_mode) || ::access(target.c_str(), W_OK) != 0))
        return false;
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target + "." + std::to_string(random() % 1000000);
        const int fd = ::open(tempPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0 && exists)
            ::fchmod(fd, existing.st_mode & 07777);
        if (AdoptDescriptor(file, fd, QIODevice::ReadWrite))
            return true;
        if (fd >= 0)
            ::unlink(tempPath.c_str());
        return false;
    }
    return false;
}

bool ReplaceFile(const std::string& tempPath, const std::string& target)
{
    return ::rename(tempPath.c_str(), target.c_str()) == 0;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    const auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    QFile file;
    std::string temp;
    std::string target;
    if (!CreateFileBeside(path, file, temp, target))
        return fail(std::strerror(errno));
    const bool written = file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size()) &&
                         ::fsync(file.handle()) == 0;
    const std::string reason = written ? std::string() : file.errorString().toStdString();
    file.close();
    if (written && ReplaceFile(temp, target))
        return true;
    const std::string why = written ? std::strerror(errno) : reason;
    RemoveFile(temp);
    return fail(why);
}

std::vector<std::string> FilesInFolder(const std::string& folder, std::string_view suffix)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError))
            continue;
        const std::string name = entry.path().filename().native();
        if (name.size() < suffix.size())
            continue;
        const std::string_view tail = std::string_view(name).substr(name.size() - suffix.size());
        if (std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace kestrin
