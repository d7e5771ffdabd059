/*
 * Builds a 256-entry name table once, on first use, and answers both directions from it. A code
 * indexes straight into the table, while a name is found by a linear search from code 0 upward.
 */
#include "project/CharacterCodeNames.h"

#include <array>

namespace kestrin {

namespace {

constexpr const char* kControlNames[32] = {
    "",      "Ins",  "Del",   "Home", "End", "Up",  "Down", "Left", "BS", "HT", "LF",
    "Right", "PgUp", "Enter", "PgDn", "F1",  "F2",  "F3",   "F4",   "F5", "F6", "F7",
    "F8",    "F9",   "F10",   "F11",  "F12", "ESC", "Exec", "",     "",   "",
};

const std::array<std::string, 256>& Names()
{
    // The lambda runs on the first call only, and C++ makes that static initialisation
    // thread-safe; every later call returns the same array.
    static const std::array<std::string, 256> names = [] {
        std::array<std::string, 256> n;
        for (int c = 0; c < 32; ++c)
            n[c] = kControlNames[c];
        n[32] = "SP";
        for (int c = 33; c < 127; ++c)
            n[c] = std::string(1, static_cast<char>(c));
        n[127] = "DEL";
        for (int c = 128; c < 256; ++c)
            n[c] = std::to_string(c);
        return n;
    }();
    return names;
}

}  // namespace

std::string_view CharacterCodeName(Byte code)
{
    return Names()[code];
}

std::optional<Byte> CharacterCodeByName(std::string_view name)
{
    // Codes 0 and 29..31 have empty table entries, so an empty name would match code 0; it is
    // refused before the search. Every other entry is unique, so the first match is the only one.
    if (name.empty())
        return std::nullopt;
    for (int c = 0; c < 256; ++c)
        if (Names()[c] == name)
            return static_cast<Byte>(c);
    return std::nullopt;
}

bool CharacterCodePickable(Byte code)
{
    return code != 0 && code != 10 && code != 13 && !(code >= 29 && code <= 31);
}

std::string CharacterCodeNameText(const char* codes, std::size_t capacity)
{
    std::string text;
    // The loop stops at the first NUL or after `capacity` codes, so a field filled to its end with
    // no terminator is still read within bounds.
    for (std::size_t i = 0; i < capacity && codes[i] != '\0'; ++i) {
        text += ' ';
        text += CharacterCodeName(static_cast<Byte>(codes[i]));
    }
    return text;
}

}  // namespace kestrin
