/*
 * Models the character-grid dialog for one target. The constructor loads the picked codes from a
 * byte store, the pick and edit methods change them, and WriteTo writes them back on OK. A current
 * cell, stored as one code, follows clicks and arrow keys. GridCodeAt maps a point in the grid
 * control to a code, and CharacterCodeTip builds a cell's tooltip.
 */
#include "editors/CharacterPicker.h"

#include "project/CharacterCodeNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kestrin {

CharacterPicker::CharacterPicker(const char* store, std::size_t capacity) : capacity_(capacity)
{
    // A store filled to capacity has no terminating 0, so the capacity bound is what stops the
    // read.
    for (std::size_t i = 0; i < capacity && store[i] != '\0'; ++i)
        codes_.push_back(static_cast<Byte>(store[i]));
    // This is taken after loading and never updated, so Cancel can show the opening text again.
    openingText_ = Text();
}

std::string CharacterPicker::Text() const
{
    const std::string codes(codes_.begin(), codes_.end());
    return CharacterCodeNameText(codes.c_str(), codes.size());
}

CharacterPicker::Pick CharacterPicker::PickCode(Byte code)
{
    if (!CharacterCodePickable(code))
        return Pick::Ignored;
    // The cell moves even when the list is full, so the grid follows the click.
    current_ = code;
    if (codes_.size() >= capacity_)
        return Pick::Full;
    codes_.push_back(code);
    return Pick::Added;
}

void CharacterPicker::Move(int columns, int rows)
{
    // For example, from code 32 (column 2, row 0), Move(-3, 1) clamps the column to 0 and gives
    // row 1, which is code 1.
    const int column = std::clamp(Column() + columns, 0, kSide - 1);
    const int row = std::clamp(Row() + rows, 0, kSide - 1);
    current_ = static_cast<Byte>(column * kSide + row);
}

bool CharacterPicker::RemoveLast()
{
    if (codes_.empty())
        return false;
    codes_.pop_back();
    return true;
}

void CharacterPicker::WriteTo(char* store) const
{
    // Everything after the picked codes is zeroed. A full list leaves no terminator.
    std::memset(store, 0, capacity_);
    for (std::size_t i = 0; i < codes_.size() && i < capacity_; ++i)
        store[i] = static_cast<char>(codes_[i]);
}

std::optional<Byte> GridCodeAt(int x, int y, int width, int height)
{
    constexpr int kCellsPerSide = CharacterPicker::kSide + 1;
    // For example, a width of 340 gives cells 20 pixels wide. x = 45 falls in column 2 and y = 25
    // in row 1, which is code 16. Leftover pixels past 17 cells give 17 and return none.
    const int cellWidth = width / kCellsPerSide;
    const int cellHeight = height / kCellsPerSide;
    // A client area smaller than 17 pixels gives a zero cell size. This case returns before the
    // divisions.
    if (x < 0 || y < 0 || cellWidth <= 0 || cellHeight <= 0)
        return std::nullopt;
    const int j = x / cellWidth;
    const int i = y / cellHeight;
    if (j < 1 || i < 1 || j > CharacterPicker::kSide || i > CharacterPicker::kSide)
        return std::nullopt;
    return static_cast<Byte>((j - 1) * CharacterPicker::kSide + (i - 1));
}

std::string CharacterCodeTip(Byte code)
{
    char numbers[24];
    std::snprintf(numbers, sizeof numbers, "%d  0x%02X", code, code);
    const std::string_view name = CharacterCodeName(code);
    // A code without a name shows only its numbers.
    return name.empty() ? std::string(numbers) : std::string(name) + "  " + numbers;
}

}  // namespace kestrin
