#pragma once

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

// The folder part of a path, without a trailing slash ("" for a bare name).
std::string FolderOf(const std::string& path);

// Opens `path` by its bytes. ReadOnly; WriteOnly (created when missing,
// emptied with Truncate); Append (created when missing).
bool OpenFile(QFile& file, const std::string& path, QIODevice::OpenMode mode);

// The whole file, or at most `maxBytes` of it; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path, qint64 maxBytes);
// The whole file into `bytes`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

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

// A new, empty file beside `path` (same folder) that can later take its
// place: it gets the permissions of `path` when that exists. False when
// `path` is a folder or a file that may not be written. `target` is
// the file that a rename must replace: `path`, or the file a link at
// `path` points to.
bool CreateFileBeside(const std::string& path, QFile& file, std::string& tempPath, std::string& target);
// Puts `tempPath` in the place of `target` in one step.
bool ReplaceFile(const std::string& tempPath, const std::string& target);

// Writes `bytes` to `path` through a temporary file that replaces the old
// one only once everything was written and synced: a failure leaves the
// old file whole and puts the system's reason in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The names of the regular files in `folder` whose names end in `suffix`
// (in either case), sorted by their bytes.
std::vector<std::string> FilesInFolder(const std::string& folder, std::string_view suffix);

} // namespace kestrin
