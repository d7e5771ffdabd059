/*
 * Keeps up to 1800 numbered texts in fixed 80-character slots and answers them, with the built-in
 * table as the fallback. FindLanguages lists the language files of one or more folders.
 * LoadLanguage picks one by its first-line name, and ParseLanguageText writes its "id=text" lines
 * into the slots. StartLanguage chains the first two and sets languageActive_, which LoadText
 * reads to choose between the slots and the built-in table. Slots a language leaves empty are
 * filled from the built-in table the first time LoadText meets them.
 */
#include "text/TextCatalogue.h"

#include "base/FileIo.h"
#include "text/BuiltinTexts.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace kestrin {

namespace {

std::size_t KindLimit(TextKind kind)
{
    return kind == TextKind::Terminal ? 80 : 127;
}

std::string Cut(std::string_view text, std::size_t limit)
{
    return std::string(text.substr(0, std::min(text.size(), limit)));
}

}  // namespace

// Bytes outside a..z, including every byte above 127, pass through unchanged, so windows-1250
// letters keep their case.
std::string UpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string TextCatalogue::LoadText(int id, TextKind kind)
{
    const int k = static_cast<int>(kind);
    // An integer cast to TextKind outside 1..4 gets an empty text.
    if (k < 1 || k > 4)
        return {};
    const std::size_t limit = KindLimit(kind);
    if (!languageActive_)
        return Cut(BuiltinTextOf(id), limit);
    const std::string_view slot = Slot(id);
    // An empty slot and an unset one look alike, so a language line such as "5=" also falls back
    // to the built-in text.
    if (!slot.empty())
        return Cut(slot, limit);
    std::string text = Cut(BuiltinTextOf(id), limit);
    // The copy written back is cut again, to the 80-character slot size.
    SetSlot(id, text);
    return text;
}

std::string_view TextCatalogue::Slot(int id) const
{
    // Negative and too-large ids answer an empty view instead of indexing slots_.
    if (id < 0 || id >= kSlotCount)
        return {};
    const auto& s = slots_[static_cast<std::size_t>(id)];
    // Every slot starts zero-filled and SetSlot always writes a terminator, so strlen stops inside
    // the 81-byte array.
    return {s.data(), std::strlen(s.data())};
}

void TextCatalogue::SetSlot(int id, std::string_view text)
{
    if (id < 0 || id >= kSlotCount)
        return;
    auto& s = slots_[static_cast<std::size_t>(id)];
    // Longer texts are cut to 80 bytes, so n is at most 80 and the terminator lands on the slot's
    // last byte.
    const std::size_t n = std::min<std::size_t>(text.size(), kSlotTextMax);
    std::memcpy(s.data(), text.data(), n);
    s[n] = '\0';
}

int TextCatalogue::FindLanguages(const std::string& folder)
{
    return FindLanguages(std::vector<std::string>{folder});
}

int TextCatalogue::FindLanguages(const std::vector<std::string>& folders)
{
    // A new search forgets the previous list and refusals, and LanguageCount reads -1 until it is
    // done.
    languages_.clear();
    refused_.clear();
    languageCount_ = -1;
    // By file name; a file of an earlier folder hides one of the same name in
    // a later folder (the user's copy over the installed one).
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        std::vector<std::string> others;
        for (const std::string& fileName : FilesInFolder(folder, ".lng", &others))
            files.emplace(fileName, JoinPath(folder, fileName));
        for (const std::string& fileName : others)
            if (!IsFolder(JoinPath(folder, fileName)))
                refused_.emplace_back(JoinPath(folder, fileName), "it is not a regular file");
    }
    // std::map iterates in file-name order, so the 20 names taken are the first ones by name,
    // whatever the folder order.
    for (const auto& [fileName, path] : files) {
        if (static_cast<int>(languages_.size()) >= kMaxLanguages)
            break;
        // Only the first 100 bytes are read, enough for a name of up to 40 characters and its line
        // end.
        const std::string head = ReadFileBytes(path, 100);
        // The name is the first line; an LF-only file ends it at the LF.
        std::size_t end = 0;
        while (end < head.size() && head[end] != '\r' && head[end] != '\n' && head[end] != '\0')
            ++end;
        // A file whose first line is empty ends the listing: no file after it in name order is
        // taken.
        if (end == 0)
            break;
        languages_.push_back({path, head.substr(0, std::min<std::size_t>(end, kLanguageNameMax))});
    }
    languageCount_ = languages_.empty() ? -1 : static_cast<int>(languages_.size());
    return languageCount_;
}

bool TextCatalogue::LoadLanguage(std::string& languageName)
{
    // Both sides are upper-cased in place, so the comparison ignores ASCII case. Entries after the
    // match keep the case they had.
    languageName = UpperCase(languageName);
    for (auto& entry : languages_) {
        entry.name = UpperCase(entry.name);
        if (entry.name != languageName)
            continue;
        std::string text;
        bool cut = false;
        std::string reason;
        // An unreadable file is recorded and the search goes on, in case another listed file
        // carries the same name.
        if (!ReadRegularFile(entry.path, kLanguageFileMax, text, &reason, &cut)) {
            refused_.emplace_back(entry.path, reason);
            continue;
        }
        // A file cut at kLanguageFileMax, or an empty one, ends the search with false; later
        // entries are not tried.
        if (cut || text.empty())
            return false;
        ParseLanguageText(text);
        return true;
    }
    return false;
}

bool TextCatalogue::StartLanguage(const std::string& folder, std::string& languageName)
{
    return StartLanguage(std::vector<std::string>{folder}, languageName);
}

bool TextCatalogue::StartLanguage(const std::vector<std::string>& folders, std::string& languageName)
{
    // LoadLanguage is skipped when no file was found, and any failure turns the language off.
    languageActive_ = FindLanguages(folders) > 0 && LoadLanguage(languageName);
    return languageActive_;
}

void TextCatalogue::ParseLanguageText(std::string_view fileText)
{
    // The first line is the language name.
    std::size_t at = fileText.find('\n');
    if (at == std::string_view::npos)
        return;
    ++at;
    while (at < fileText.size()) {
        std::size_t end = fileText.find('\n', at);
        if (end == std::string_view::npos)
            end = fileText.size();
        std::string_view line = fileText.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            // A line without "=" carries no id; a blank line is skipped so
            // that trailing empty lines do not matter.
            if (line.empty() || line == "\r")
                continue;
            // Any other line without "=" ends the parse, and the lines after it are not read.
            break;
        }
        std::string_view idText = line.substr(0, eq);
        while (!idText.empty() && (idText.front() == ' ' || idText.front() == '\t'))
            idText.remove_prefix(1);
        int id = 0;
        std::size_t digits = 0;
        while (digits < idText.size() && idText[digits] >= '0' && idText[digits] <= '9') {
            // Once id passes the cap it stops growing. For example, "1234567=x" gives 123456,
            // which lies past the slots, so the line is ignored. Characters between the digits and
            // "=" are ignored too, so "12 x=..." sets slot 12.
            if (id < 100000)
                id = id * 10 + (idText[digits] - '0');
            ++digits;
        }
        if (digits == 0)
            break;
        std::string_view text = line.substr(eq + 1);
        // Only the CR of a CRLF line end is removed; an LF-only file keeps
        // every character of its texts.
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        // Ids beyond the slots are skipped; texts longer than a slot are cut.
        SetSlot(id, text);
    }
}

}  // namespace kestrin
