#pragma once

#include "project/Project.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {

// The state of the character grid while its dialog is open: the codes picked
// for one target (a prefix, a suffix, a code ID) and the grid's current
// cell. Every opening starts afresh from the target's store.
class CharacterPicker {
public:
    static constexpr std::size_t kGeneralCapacity = 10;  // prefix and suffix codes
    static constexpr std::size_t kCodeIdCapacity = 2;    // a symbology's code ID
    static constexpr int kSide = 16;                     // 16 x 16 codes

    enum class Pick {
        Added,    // the code was appended
        Ignored,  // a code that cannot be picked: nothing changed
        Full,     // the capacity is reached: nothing appended
    };

    // Opens on the codes in the first `capacity` bytes of `store`, up to the
    // first 0. The current cell is "SP".
    CharacterPicker(const char* store, std::size_t capacity);

    std::size_t Capacity() const { return capacity_; }
    const std::vector<Byte>& Codes() const { return codes_; }
    // The code-name text of the picked codes (" F1 A ESC").
    std::string Text() const;
    // The text as it was when the picker opened (what Cancel shows again).
    const std::string& OpeningText() const { return openingText_; }

    // The current cell: its column is the high half of the code, its row
    // the low half.
    int Column() const { return current_ / kSide; }
    int Row() const { return current_ % kSide; }
    Byte CurrentCode() const { return current_; }

    // A click on the cell of `code`: a code that cannot be picked changes
    // nothing; any other becomes the current cell and is appended unless the
    // capacity is reached.
    Pick PickCode(Byte code);
    // Enter on the current cell: as a click on it.
    Pick PickCurrent() { return PickCode(current_); }
    // Arrow keys: moves the current cell, stopping at the grid's edges.
    void Move(int columns, int rows);
    // Backspace: drops the last picked code; false when there was none.
    bool RemoveLast();
    // "Clear": no codes.
    void Clear() { codes_.clear(); }

    // OK: the picked codes into the first `capacity` bytes of `store`, the
    // remaining ones 0.
    void WriteTo(char* store) const;

private:
    std::size_t capacity_;
    std::vector<Byte> codes_;
    std::string openingText_;
    Byte current_ = 32;
};

// The grid control is 17 x 17 equal cells (client size / 17, integer
// division); row 0 and column 0 are headers, the cell in column j and row i
// (1..16) shows code (j - 1) * 16 + (i - 1). The code under a point, or none
// for the headers and outside the cells.
std::optional<Byte> GridCodeAt(int x, int y, int width, int height);

// The tooltip of a grid cell: the code's name with its decimal and
// hexadecimal value ("Enter  13  0x0D").
std::string CharacterCodeTip(Byte code);

}  // namespace kestrin
