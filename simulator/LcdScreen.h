#pragma once

#include <cstring>
#include <string_view>

namespace kestrin {

// What the simulated display shows: eight text lines (bytes of the model's
// code page), the highlighted line, the line pitch and the ALPHA indicator.
struct LcdScreen {
    static constexpr int kLines = 8;
    static constexpr int kLineSize = 25;  // 24 characters and the NUL

    char lines[kLines][kLineSize]{};
    int highlightLine = 1;    // 1-based; 0 = none
    bool largePitch = false;  // 15 pixels between lines (4 shown) instead of 10
    bool alphaMode = false;   // letter entry on

    std::string_view Line(int i) const { return {lines[i], std::strlen(lines[i])}; }
    int Length(int i) const { return static_cast<int>(std::strlen(lines[i])); }

    // Replaces line i; a text longer than the line holds is cut.
    void SetLine(int i, std::string_view text)
    {
        const std::size_t n = text.size() < kLineSize - 1 ? text.size() : kLineSize - 1;
        if (n != 0)
            std::memcpy(lines[i], text.data(), n);
        lines[i][n] = '\0';
    }
    void Append(int i, std::string_view text)
    {
        const std::size_t at = std::strlen(lines[i]);
        const std::size_t room = kLineSize - 1 - at;
        const std::size_t n = text.size() < room ? text.size() : room;
        if (n != 0)
            std::memcpy(lines[i] + at, text.data(), n);
        lines[i][at + n] = '\0';
    }
    // Blanks up to `length` characters (no-op when the line is longer).
    void PadTo(int i, int length)
    {
        int at = Length(i);
        if (length > kLineSize - 1)
            length = kLineSize - 1;
        while (at < length)
            lines[i][at++] = ' ';
        lines[i][at] = '\0';
    }
    // Puts `ch` at column `column` (padding with blanks before it) and,
    // when `endHere`, ends the line after it.
    void PutChar(int i, int column, char ch, bool endHere)
    {
        if (column < 0 || column >= kLineSize - 1)
            return;
        PadTo(i, column);
        const bool atEnd = lines[i][column] == '\0';
        lines[i][column] = ch;
        if (endHere || atEnd)
            lines[i][column + 1] = '\0';
    }
    void Truncate(int i, int length)
    {
        if (length >= 0 && length < Length(i))
            lines[i][length] = '\0';
    }
    void Clear(int i) { lines[i][0] = '\0'; }
    void ClearAll()
    {
        for (auto& line : lines)
            line[0] = '\0';
    }
};

}  // namespace kestrin
