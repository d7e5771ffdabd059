#pragma once

#include "base/AtomicFile.h"
#include "project/ProjectFile.h"
#include "tools/ToolCommand.h"

#include <QString>

#include <string>

namespace kestrin {
struct AppState;
}

namespace kestrin::tool {

std::string Local(const QString& s);

// Start-up as the designer does it: settings, language, text defaults and a
// new project, from "--program-folder DIR" (or the tool's own folder) and
// "--language NAME", which it takes out of `args`; `state.codec` gets the
// language's code page. On failure it has said
// why and set `exitCode`.
bool StartState(AppState& state, QStringList& args, const ToolCommand& command, int& exitCode);

// Reads a file as the Open command does: a new project, then the file over
// it. Says on stderr why a file is refused.
bool OpenInto(AppState& state, const QString& path, ProjectReadResult& read);

// Reads a file keeping every byte of it (no layout-2 update, its own
// trailer) over the new project of `state`.
bool OpenAsStored(AppState& state, const QString& path, ProjectFileContent& content, ProjectReadResult& read);

// Writes `bytes` to `path` as a save does (whole or not at all, see
// AtomicFile); says on stderr why not.
bool WriteOrTell(AppState& state, const QString& path, std::string_view bytes,
                 SpecialFile special = SpecialFile::Refuse);

}  // namespace kestrin::tool
