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

// A lookup file of three items: a 6-digit key, a 10-character name and a
// 4-digit quantity in records of 20 bytes and CR LF.
inline constexpr char kItemsFile[] = "100001Bolt M6    120\r\n"
                                     "100002Nut M6      80\r\n"
                                     "100003Washer    0007\r\n";

// `lookup` describes kItemsFile, its key the first field.
inline void SetItemsLookup(LookupRecord& lookup)
{
    lookup.recordLength = 20;
    lookup.fieldCount = 3;
    lookup.keyField = 0;
    const Byte offsets[3] = {1, 7, 17};
    const Byte lengths[3] = {6, 10, 4};
    for (int k = 0; k < 3; ++k) {
        lookup.fieldOffset[k] = offsets[k];
        lookup.fieldLength[k] = lengths[k];
    }
}

// The date and time stamp of `form` at `position` (1 before the data, 2
// after it) with every component: "2026/03/05" and "14:30:59", as two fields
// or, without `split`, one.
inline void SetFullStamp(FormRecord& form, int position, bool split)
{
    form.stampPosition = static_cast<Byte>(position);
    form.stampSplit = split ? 1 : 0;
    form.stampYear = form.stampMonth = form.stampDay = 1;
    form.dateSeparatorOn = 1;
    SetText(form.dateSeparator, "/");
    form.stampHour = form.stampMinute = form.stampSecond = 1;
    form.timeSeparatorOn = 1;
    SetText(form.timeSeparator, ":");
}

// A member of a zip file (an XLSX workbook) as `unzip -p` gives it.
std::string Unzip(const std::string& zip, const std::string& member);

}  // namespace kestrin::test
