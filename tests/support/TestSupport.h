#pragma once

#include "project/Project.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace kestrin::test {

// Built-in English texts and their terminal defaults, as at a start-up
// without language files.
struct EnglishTexts {
    TextCatalogue catalogue;
    TerminalTextDefaults defaults;
    EnglishTexts() { defaults.Build(catalogue); }
};

// A new project as New makes it.
std::unique_ptr<Project> NewProject(const TerminalTextDefaults& defaults);

// Writes bytes to `dir`/`name` and returns the path.
std::string WriteFile(const QTemporaryDir& dir, const std::string& name, const std::string& bytes);

std::string ReadAll(const std::string& path);

inline std::string Bytes(const Project& p)
{
    return std::string(reinterpret_cast<const char*>(p.Bytes()), sizeof p);
}

// Line `line` (0..7) of `form`: its data type, prompt and maximum length.
inline void SetFormLine(FormRecord& form, int line, Byte type, const char* prompt, int maxLength)
{
    form.dataType[line] = type;
    SetText(form.prompt[line], prompt);
    form.maxLength[line] = static_cast<Byte>(maxLength);
}

} // namespace kestrin::test
