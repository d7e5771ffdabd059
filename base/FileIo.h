#pragma once

#include "base/AtomicFile.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Paths are kept as the file system's own bytes, as the model keeps every
// text, and these helpers are the one place they meet files. Qt 6 reads a
// file name as UTF-8 and replaces what is not UTF-8, so a name written by an
// older system in Latin-1 could neither be opened nor saved through a
// QString; files are opened here by their bytes instead.

// A path as a QString for the windows and the command line, and back: the
// bytes that are not UTF-8 travel as the code points U+DC80..U+DCFF, so
// EncodeFileName(DecodeFileName(p)) == p for every path.
QString DecodeFileName(std::string_view path);
std::string EncodeFileName(const QString& path);

// A path to show (a menu, a caption): a byte that is not UTF-8 shows as
// its Latin-1 character.
QString FileNameForDisplay(std::string_view path);

// A path chosen in a Qt file dialog, which shows a byte that is not UTF-8
// as U+FFFD: each such part of the path is matched against the names in its
// folder, and the path of the one file it shows is returned. Other paths
// are encoded as they are.
std::string ResolveShownFileName(const QString& shown);

// `folder` joined with `name`; `folder` may or may not end in a slash.
std::string JoinPath(const std::string& folder, const std::string& name);

// A message about a file: the system's own text, then on a second line the
// file's full path and the reason ("Format mismatch !!!\n/home/me/a.KPR: the
// file is empty").
std::string FileMessage(std::string_view text, const std::string& path, std::string_view reason);
// The same to show, from the text already as it reads: the path and the
// reason are the system's bytes (UTF-8), never read as the code page's
// characters ("café", not "cafÃ©"). `show` turns them into text:
// FileNameForDisplay in a window, DecodeFileName where the bytes are printed
// back as they were.
QString FileMessageToQt(const QString& text, const std::string& path, std::string_view reason,
                        QString (*show)(std::string_view) = FileNameForDisplay);

// The folder part of a path, without a trailing slash ("" for a bare name).
std::string FolderOf(const std::string& path);

// Opens `path` by its bytes. ReadOnly; WriteOnly (created when missing,
// emptied with Truncate); Append (created when missing).
bool OpenFile(QFile& file, const std::string& path, QIODevice::OpenMode mode);

// Opens the regular file `path` with `flags` (O_RDONLY, O_WRONLY | O_APPEND)
// without waiting on a FIFO or a device, and refuses anything else ("it is a
// folder", "it is not a regular file"). The descriptor, -1 with the reason;
// `size` gets the file's size.
int OpenRegularFile(const std::string& path, int flags, std::string& reason, std::int64_t* size = nullptr);
// Writes all of `bytes` to `fd`; false with the system's reason.
bool WriteAll(int fd, std::string_view bytes, std::string& reason);

// At most `maxBytes` of the regular file `path`. The file is opened without
// waiting, so a FIFO or a device under a file's name is refused ("it is not
// a regular file") instead of hanging the reader. False with the system's
// reason in `reason`; `cut` tells whether the file holds more.
bool ReadRegularFile(const std::string& path, qint64 maxBytes, std::string& bytes, std::string* reason = nullptr,
                     bool* cut = nullptr);
// The same, empty when it cannot be read.
std::string ReadFileBytes(const std::string& path, qint64 maxBytes);

// Why `path` cannot be opened for reading, in the system's words ("No such
// file or directory", "Permission denied", "it is a folder").
std::string CannotReadReason(const std::string& path);

// The size of a regular file; -1 when there is none.
std::int64_t FileSize(const std::string& path);

// Whether `path` names an existing regular file that can be opened for reading.
bool FileReadable(const std::string& path);
// Whether anything (a file, a folder, a link) has the name `path`.
bool PathExists(const std::string& path);
bool IsFolder(const std::string& path);
bool RemoveFile(const std::string& path);

// Writes `bytes` to `path` whole or not at all (see AtomicFile): a failure
// leaves the old file whole and puts the system's reason in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         SpecialFile special = SpecialFile::Refuse);

// The names of the regular files in `folder` whose names end in `suffix`
// (in either case), sorted by their bytes; `others` gets the names with that
// suffix that are not regular files.
std::vector<std::string> FilesInFolder(const std::string& folder, std::string_view suffix,
                                       std::vector<std::string>* others = nullptr);

}  // namespace kestrin
