#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

namespace kestrin {

// Paths are kept as 8-bit strings in the local encoding, as the model
// keeps every text; these helpers are the one place they meet QFile.

// `folder` joined with `name`; `folder` may or may not end in a slash.
std::string JoinPath(const std::string& folder, const std::string& name);

// The whole file, or at most `maxBytes` of it; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path, qint64 maxBytes);

// Whether `path` names an existing regular file that can be opened for reading.
bool FileReadable(const std::string& path);

// Why `path` cannot be read as a file, in the system's words ("No such file
// or directory"); empty when it can.
std::string WhyNotReadable(const std::string& path);

// Writes `bytes` to `path` through a temporary file that replaces the old
// one only once everything was written: a failure leaves the old file whole
// and puts the system's reason in `error`.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// A message about a file: the system's own text, then on a second line the
// file's full path and the reason ("Format mismatch !!!\n/home/me/a.KPR: the
// file is empty").
std::string FileMessage(std::string_view text, const std::string& path, std::string_view reason);

// The folder part of a path, without a trailing slash ("" for a bare name).
std::string FolderOf(const std::string& path);

} // namespace kestrin
