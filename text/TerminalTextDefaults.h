#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class TextCatalogue;

constexpr int kPromptCategoryCount = 26;

// One prompt category as the Startup page offers it (category n is stored in
// prompt group n + 2).
struct PromptCategory {
    int nameTextId;                         // 1581..1606
    bool fontDependent;                     // has a large-font variant that follows largePrompts
    int firstSmall, smallRows, smallWidth;  // text ids of the small-font set
    int firstLarge, largeRows;              // large-font set (15 columns)
    const char* sizeLabelSmall;
    const char* sizeLabelLarge;
    int shownSmall, shownLarge;  // rows shown on the page
};

extern const std::array<PromptCategory, kPromptCategoryCount> kPromptCategories;

// The default texts of the terminal's own screens in the active language:
// a small-font set (rows of up to 20 or 15 characters) and a large-font set
// (up to 15) per category, plus the five system menu rows.
class TerminalTextDefaults {
public:
    static constexpr int kSystemMenuRows = 5;

    // Loads every set from the catalogue's terminal texts. Never touches a project.
    void Build(TextCatalogue& catalogue);

    // Rows of category `category` (0..25) for the small or the large font; a
    // category without a large variant answers its one set for both.
    const std::vector<std::string>& Rows(int category, bool large) const;
    int Width(int category, bool large) const;  // 20 or 15 characters

    // System menu rows (texts 1741..1745 small, 1751..1755 large).
    const std::string& SystemMenuRow(int row, bool large) const;

    // Sets the first character of the calculator row (system menu row 0) in
    // both fonts.
    void SetCalculatorDigit(char digit);

private:
    std::array<std::vector<std::string>, kPromptCategoryCount> small_;
    std::array<std::vector<std::string>, kPromptCategoryCount> large_;
    std::array<std::string, kSystemMenuRows> sysSmall_;
    std::array<std::string, kSystemMenuRows> sysLarge_;
};

}  // namespace kestrin
