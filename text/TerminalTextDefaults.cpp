/*
 * Builds the default texts of the terminal's own screens from the text catalogue and answers them
 * by category and font. Build walks kPromptCategories and loads each category's small set and, for
 * font-dependent ones, its large set, cutting every text to its column width. Until Build has run,
 * every set and system menu row is empty. Rows and Width fall back to the small set in the same
 * cases, so the rows a caller gets always match the width it is told.
 */
#include "text/TerminalTextDefaults.h"

#include "text/TextCatalogue.h"

namespace kestrin {

// Categories that have no large-font variant carry 0 as their first large id.
const std::array<PromptCategory, kPromptCategoryCount> kPromptCategories = {{
    {1581, false, 721, 4, 15, 0, 0, "(3x15)", "(3x15)", 3, 3},
    {1582, true, 761, 8, 20, 771, 8, "(8x20)", "(8x15)", 8, 8},
    {1583, false, 981, 4, 15, 0, 0, "(4x15)", "(4x15)", 4, 4},
    {1584, false, 991, 4, 15, 0, 0, "(3x15)", "(3x15)", 4, 4},
    {1585, false, 1021, 4, 15, 0, 0, "(4x15)", "(4x15)", 4, 4},
    {1586, false, 1031, 7, 15, 0, 0, "(7x15)", "(7x15)", 7, 7},
    {1587, true, 781, 8, 20, 791, 8, "(8x20)", "(8x15)", 8, 8},
    {1588, true, 801, 6, 20, 811, 6, "(6x20)", "(6x15)", 6, 6},
    {1589, true, 841, 6, 20, 851, 5, "(6x20)", "(5x15)", 6, 5},
    {1590, true, 861, 5, 20, 871, 5, "(5x20)", "(5x15)", 5, 5},
    {1591, true, 881, 4, 20, 891, 4, "(4x20)", "(4x15)", 4, 4},
    {1592, true, 901, 4, 20, 911, 4, "(4x20)", "(4x15)", 4, 4},
    {1593, true, 921, 6, 20, 931, 4, "(6x20)", "(4x15)", 6, 4},
    {1594, true, 941, 8, 20, 951, 6, "(8x20)", "(6x15)", 8, 6},
    {1595, false, 1091, 3, 15, 0, 0, "(3x15)", "(3x15)", 3, 3},
    {1596, false, 741, 5, 15, 0, 0, "(5x15)", "(5x15)", 5, 5},
    {1597, true, 821, 4, 20, 831, 2, "(4x20)", "(2x15)", 4, 2},
    {1598, false, 731, 5, 15, 0, 0, "(5x15)", "(5x15)", 5, 5},
    {1599, false, 971, 5, 15, 0, 0, "(5x15)", "(5x15)", 5, 5},
    {1600, false, 751, 3, 15, 0, 0, "(3x15)", "(3x15)", 3, 3},
    {1601, false, 961, 2, 15, 0, 0, "(2x15)", "(2x15)", 2, 2},
    {1602, false, 1001, 4, 15, 0, 0, "(4x15)", "(4x15)", 4, 4},
    {1603, false, 1011, 3, 15, 0, 0, "(3x15)", "(3x15)", 3, 3},
    {1604, true, 1071, 6, 20, 1081, 6, "(6x20)", "(6x15)", 6, 6},
    {1605, false, 1041, 8, 15, 0, 0, "(8x15)", "(8x15)", 8, 8},
    {1606, true, 1051, 3, 20, 1061, 3, "(7x20)", "(7x15)", 7, 7},
}};

namespace {

// Cuts the loaded text to `width` characters; a shorter text keeps its length and gets no padding.
std::string Load(TextCatalogue& catalogue, int id, int width)
{
    std::string text = catalogue.LoadText(id, TextKind::Terminal);
    if (text.size() > static_cast<std::size_t>(width))
        text.resize(static_cast<std::size_t>(width));
    return text;
}

}  // namespace

void TerminalTextDefaults::Build(TextCatalogue& catalogue)
{
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        const PromptCategory& cat = kPromptCategories[static_cast<std::size_t>(c)];
        auto& small = small_[static_cast<std::size_t>(c)];
        auto& large = large_[static_cast<std::size_t>(c)];
        // Clearing first means a second Build replaces the sets instead of adding to them.
        small.clear();
        large.clear();
        // The Main menu set has three texts and a fourth row of 12 blanks.
        const int loaded = c == 0 ? 3 : cat.smallRows;
        // Example: category 1 (name text 1582) loads texts 761..768 at 20 columns here, and texts
        // 771..778 at 15 columns for the large font below.
        for (int r = 0; r < loaded; ++r)
            small.push_back(Load(catalogue, cat.firstSmall + r, cat.smallWidth));
        if (c == 0)
            small.emplace_back(12, ' ');
        // A category without a large variant leaves its large_ entry empty; Rows never hands that
        // empty set out.
        if (cat.fontDependent)
            for (int r = 0; r < cat.largeRows; ++r)
                large.push_back(Load(catalogue, cat.firstLarge + r, 15));
    }
    for (int r = 0; r < kSystemMenuRows; ++r) {
        sysSmall_[static_cast<std::size_t>(r)] = Load(catalogue, 1741 + r, 20);
        sysLarge_[static_cast<std::size_t>(r)] = Load(catalogue, 1751 + r, 15);
    }
}

// `category` must lie in 0..25, since it indexes the arrays directly. A large request for a
// category that is not font-dependent returns the small set.
const std::vector<std::string>& TerminalTextDefaults::Rows(int category, bool large) const
{
    const auto c = static_cast<std::size_t>(category);
    if (large && kPromptCategories[c].fontDependent)
        return large_[c];
    return small_[c];
}

// Returns the width that matches the set Rows gives for the same arguments. Example: category 1
// gives 15 large and 20 small; category 0 gives 15 either way.
int TerminalTextDefaults::Width(int category, bool large) const
{
    const PromptCategory& cat = kPromptCategories[static_cast<std::size_t>(category)];
    if (large && cat.fontDependent)
        return 15;
    return cat.smallWidth;
}

// `row` must lie in 0..4, since it indexes the arrays directly.
const std::string& TerminalTextDefaults::SystemMenuRow(int row, bool large) const
{
    return large ? sysLarge_[static_cast<std::size_t>(row)] : sysSmall_[static_cast<std::size_t>(row)];
}

// An empty row, as before Build or after an empty text, becomes the single digit. Otherwise only
// its first character is replaced and its length stays.
void TerminalTextDefaults::SetCalculatorDigit(char digit)
{
    for (auto* row : {&sysSmall_[0], &sysLarge_[0]}) {
        if (row->empty())
            row->push_back(digit);
        else
            (*row)[0] = digit;
    }
}

}  // namespace kestrin
