/*
 * Opens, reads and writes files by the bytes of their paths, and converts those bytes to and from
 * QString for Qt. Decoding turns each valid UTF-8 sequence into its characters and each other byte
 * into U+DC00 plus that byte, which encoding turns back into the byte, so raw names survive a trip
 * through Qt. Files are opened with open(2), and a QFile is handed the descriptor with
 * AutoCloseHandle. The reading helpers open without blocking and refuse anything but a regular
 * file, and WriteFileAtomically hands whole writes to AtomicFile.
 */
#include "base/FileIo.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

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
    // 0xC0 and 0xC1 could only start overlong two-byte forms, so two-byte leads start at 0xC2;
    // leads from 0xF5 up would pass U+10FFFF.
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
    // A sequence cut short by the end of the string is not one.
    if (at + n > s.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        // Each continuation byte must be 10xxxxxx and adds its six low bits: E2 82 AC gives (0x2
        // << 12) | (0x2 << 6) | 0x2C = 0x20AC.
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Two-byte forms need no test here, as their lead bytes already rule out overlong ones; F4 90
    // 80 80 decodes to 0x110000 and fails the last test.
    const bool overlong = (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return overlong || surrogate || code > 0x10FFFF ? 0 : n;
}

// One to four bytes by the code point's range; the callers pass only values up to U+10FFFF.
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

// Append overrides every other bit and never truncates; ReadWrite and WriteOnly create a missing
// file, Truncate adds O_TRUNC, and anything else opens read-only.
int OpenFlags(QIODevice::OpenMode mode)
{
    int flags = O_CLOEXEC;
    if (mode & QIODevice::Append)
        return flags | O_WRONLY | O_CREAT | O_APPEND;
    // ReadWrite is both bits, so it is tested whole before WriteOnly alone.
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
    // A failed open arrives as -1 and returns false with open's errno intact.
    if (fd < 0)
        return false;
    // OpenFlags opens Append with O_WRONLY, so the QFile mode gets WriteOnly to match.
    if (mode & QIODevice::Append)
        mode |= QIODevice::WriteOnly;
    // Once QFile accepts the descriptor, AutoCloseHandle makes it the closer; otherwise it is
    // closed here.
    if (!file.open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

}  // namespace

QString DecodeFileName(std::string_view path)
{
    QString out;
    out.reserve(static_cast<qsizetype>(path.size()));
    for (std::size_t at = 0; at < path.size();) {
        char32_t code = 0;
        const std::size_t n = Utf8Length(path, at, code);
        // A byte that starts no valid sequence becomes one escape character and the scan moves one
        // byte: "caf\xE9" gives "caf" then U+DCE9.
        if (n == 0) {
            out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(path[at])));
            ++at;
            continue;
        }
        // Code points above U+FFFF need a surrogate pair, which fromUcs4 builds.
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
        // A well-formed pair is one code point taking two QChars.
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
    // A path with no U+FFFD, or one that exists as encoded, is taken as it reads.
    if (!shown.contains(kReplacement) || PathExists(EncodeFileName(shown)))
        return EncodeFileName(shown);
    // Otherwise the path is rebuilt part by part: "/a" splits into "" and "a" and rebuilds as
    // "/a".
    const QStringList parts = shown.split(QLatin1Char('/'));
    std::string path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        std::string part = EncodeFileName(parts.at(i));
        if (parts.at(i).contains(kReplacement)) {
            // The one name in the folder that Qt shows this way.
            std::string match;
            int matches = 0;
            std::error_code error;
            // Lists the folder built so far, or "." while nothing is built; each name is decoded
            // as fromUtf8 decodes it, bad bytes becoming U+FFFD, and compared with the shown part.
            // A listing error ends the loop with no match.
            for (const auto& entry : fs::directory_iterator(path.empty() ? std::string(".") : path, error)) {
                const std::string name = entry.path().filename().native();
                if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) == parts.at(i)) {
                    match = name;
                    ++matches;
                }
            }
            // Only a single match is taken; with none or several, the encoded part, U+FFFD and
            // all, is kept.
            if (matches == 1)
                part = match;
        }
        path += (i == 0 ? "" : "/") + part;
    }
    return path;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // ("", "a") gives "a", ("/", "a") gives "/a", ("d", "a") gives "d/a".
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

namespace {

std::string FullPath(const std::string& path)
{
    std::error_code error;
    // Made absolute against the current folder and cleared of "." and ".." without reading links;
    // on error the path is returned as given.
    const fs::path full = fs::absolute(path, error);
    return error ? path : full.lexically_normal().native();
}

}  // namespace

std::string FileMessage(std::string_view text, const std::string& path, std::string_view reason)
{
    std::string message(text);
    message += '\n';
    message += FullPath(path);
    message += ": ";
    message += reason;
    return message;
}

QString FileMessageToQt(const QString& text, const std::string& path, std::string_view reason,
                        QString (*show)(std::string_view))
{
    // `show` converts the path and the reason, which are raw bytes; `text` is already a QString.
    return text + QLatin1Char('\n') + show(FullPath(path)) + QStringLiteral(": ") + show(reason);
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    // The root keeps its slash: "/a" gives "/", "d/a" gives "d", "a" gives "".
    return path.substr(0, slash == 0 ? 1 : slash);
}

bool OpenFile(QFile& file, const std::string& path, QIODevice::OpenMode mode)
{
    return AdoptDescriptor(file, ::open(path.c_str(), OpenFlags(mode), 0666), mode);
}

int OpenRegularFile(const std::string& path, int flags, std::string& reason, std::int64_t* size)
{
    // O_NONBLOCK: opening a FIFO would wait for the other end.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    // fstat checks the very file opened, so a name swapped after open cannot slip past; strerror
    // reads errno before close can change it.
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    // A folder opens with O_RDONLY, so it is caught here rather than by open.
    if (!S_ISREG(status.st_mode)) {
        reason = S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (size)
        *size = status.st_size;
    return fd;
}

bool WriteAll(int fd, std::string_view bytes, std::string& reason)
{
    // write may take fewer bytes than asked, so the rest is sent again; EINTR retries, and a zero
    // return, which makes no progress, is reported as EIO.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reason = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool ReadRegularFile(const std::string& path, qint64 maxBytes, std::string& bytes, std::string* reason, bool* cut)
{
    bytes.clear();
    if (cut)
        *cut = false;
    // reason is optional; fail stores into it only when one is given.
    const auto fail = [reason](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    std::string why;
    std::int64_t size = 0;
    const int fd = OpenRegularFile(path, O_RDONLY, why, &size);
    if (fd < 0)
        return fail(why);
    // A negative maxBytes reads nothing.
    const std::size_t want = static_cast<std::size_t>(std::max<qint64>(maxBytes, 0));
    // Sized to the file plus one byte, so a file that has not grown ends on a zero read instead of
    // a resize: 10 bytes with maxBytes 100 start with 11.
    bytes.resize(std::min<std::size_t>(want, static_cast<std::size_t>(size) + 1));
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got >= want)
                break;
            // A file longer than its stat size grows the buffer to twice what it holds plus 4096,
            // never past want: 11 held become 4118.
            bytes.resize(std::min(want, got * 2 + 4096));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            // Partial bytes are dropped, so a caller gets either what was read or nothing.
            bytes.clear();
            return fail(std::strerror(error));
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    // Only a full cap can leave more behind; one extra byte is read to tell.
    if (cut && got == want) {
        char more = 0;
        *cut = ::read(fd, &more, 1) == 1;
    }
    ::close(fd);
    return true;
}

std::string ReadFileBytes(const std::string& path, qint64 maxBytes)
{
    std::string bytes;
    // The result is not checked: every failure leaves bytes empty.
    ReadRegularFile(path, maxBytes, bytes);
    return bytes;
}

std::int64_t FileSize(const std::string& path)
{
    std::error_code error;
    // is_regular_file follows links, so a link to a regular file gives that file's size.
    if (!fs::is_regular_file(path, error))
        return -1;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

std::string CannotReadReason(const std::string& path)
{
    struct stat status {};
    // Checks in turn: stat failing, a folder, a file that is not regular, then access for R_OK; a
    // file passing all gets the generic text.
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
    // symlink_status does not follow links, so a dangling link counts as existing; an error gives
    // false.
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

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, SpecialFile special)
{
    AtomicFile file;
    // On any failure the AtomicFile is destroyed uncommitted, leaving the target as it was;
    // Error() holds the failing step's reason.
    if (file.Open(path, special) && file.Write(bytes) && file.Commit())
        return true;
    if (error)
        *error = file.Error();
    return false;
}

std::vector<std::string> FilesInFolder(const std::string& folder, std::string_view suffix,
                                       std::vector<std::string>* others)
{
    std::vector<std::string> names;
    std::error_code error;
    // A folder that cannot be listed gives an empty list.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::error_code typeError;
        const std::string name = entry.path().filename().native();
        if (name.size() < suffix.size())
            continue;
        const std::string_view tail = std::string_view(name).substr(name.size() - suffix.size());
        // Each byte is compared through tolower, so ".kpr" matches "A.KPR".
        if (!std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            continue;
        // A link to a regular file counts as regular; an entry whose type cannot be read goes to
        // others.
        if (entry.is_regular_file(typeError))
            names.push_back(name);
        else if (others)
            others->push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kestrin
