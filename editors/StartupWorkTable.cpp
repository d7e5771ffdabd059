/*
 * Keeps the Startup page's working values and moves them between the project, the page's controls
 * and the shared prompt work table. Load reads the start point, delimiters and font from the
 * project's system settings and fills the prompt table. ShowCategory and TypeRow then pass each
 * shown or typed row through the row limit of the current category and font into that table. The
 * delimiter boxes write straight into delimiters, and Apply writes everything back, with count
 * deciding which delimiters reach the project. Load, ToggleLargeFont, Import and Reset each
 * recompute rowLimit after changing category or font, since TypeRow cuts rows to it.
 */
#include "editors/StartupWorkTable.h"

#include "text/TextCatalogue.h"

#include <algorithm>

namespace kestrin {

namespace {

constexpr int kSettingsCategory = 6;
constexpr int kMiscContinuousCategory = 25;
constexpr int kMiscSystemRows[4] = {0, 2, 3, 4};
constexpr Byte kComma = 44;

// True only for a non-empty run of ASCII digits, so signs, spaces and an empty text are not
// numbers.
bool IsNumber(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of a digit run, at most 256 (which stands for anything larger).
int CodeValue(std::string_view digits)
{
    // Stops as soon as the value passes 255, so a long run cannot overflow: "99999" goes 9, 99,
    // 999 and returns 256 at the third digit.
    int value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 255)
            return 256;
    }
    return value;
}

// A row past the end of the defaults reads as empty, so a category with fewer default rows than
// the page shows gets blank references.
std::string RowOf(const std::vector<std::string>& rows, int row)
{
    return row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : std::string();
}

}  // namespace

std::vector<ListItem> StartItems()
{
    return {{1561}, {1562}};
}
std::vector<ListItem> DelimiterCountItems()
{
    return {{1211}, {1571}, {1572}};
}

std::string CategoryListText(TextCatalogue& catalogue, int category, bool large)
{
    // No range check here; ShowCategory clamps the category before it calls these lookups.
    const PromptCategory& c = kPromptCategories[static_cast<std::size_t>(category)];
    return catalogue.LoadText(c.nameTextId, TextKind::ListEntry) + (large ? c.sizeLabelLarge : c.sizeLabelSmall);
}

int RowLimitOf(int category, bool large)
{
    // Example: a font-dependent category with the small font gets 20; the same category with the
    // large font, or any category that does not follow the font, gets 15.
    return kPromptCategories[static_cast<std::size_t>(category)].fontDependent && !large ? 20 : 15;
}

int RowsShownOf(int category, bool large)
{
    const PromptCategory& c = kPromptCategories[static_cast<std::size_t>(category)];
    return large ? c.shownLarge : c.shownSmall;
}

std::string CategoryDefaultRow(const TerminalTextDefaults& defaults, int category, int row, bool large)
{
    // In "Settings", page row 6 is the buzzer row from the system menu, and page rows 0..5 read
    // default rows 1..6, so default row 0 is skipped.
    if (category == kSettingsCategory) {
        if (row == 6)
            return defaults.SystemMenuRow(1, large);
        return RowOf(defaults.Rows(category, large), row <= 5 ? row + 1 : row);
    }
    // In "Misc - continuous", page rows 3..6 come from system menu rows 0, 2, 3 and 4 in turn, so
    // page row 4 reads system row 2.
    if (category == kMiscContinuousCategory && row >= 3)
        return defaults.SystemMenuRow(kMiscSystemRows[row - 3], large);
    return RowOf(defaults.Rows(category, large), row);
}

void StartupWorkTable::Load(const Project& project)
{
    const SystemSettings& s = project.system;
    large = s.largePrompts != 0;
    category = 0;
    rowLimit = RowLimitOf(0, large);
    prompts_.LoadFromProject(project, defaults_);
    startFrom = s.startFrom;
    delimiters[0] = s.delimiter1;
    delimiters[1] = s.delimiter2;
    // Count follows the stored delimiters: a zero first delimiter means none and a zero second one
    // means one, so delimiter1 = 44 with delimiter2 = 0 gives count 1.
    count = s.delimiter1 == 0 ? 0 : s.delimiter2 == 0 ? 1 : 2;
}

std::string StartupWorkTable::CodeText(Byte code)
{
    return std::to_string(code);
}

std::string StartupWorkTable::CharacterText(Byte code)
{
    // Code 0 leaves the "Text :" box empty rather than showing a NUL character.
    return code == 0 ? std::string() : std::string(1, static_cast<char>(code));
}

std::string StartupWorkTable::Reference(int row, const Project& project) const
{
    // The buzzer row of "Settings" is the project's own.
    if (category == kSettingsCategory && row == 6)
        return std::string(TextOf(project.system.sysMenuRow[1]));
    return CategoryDefaultRow(defaults_, category, row, large);
}

StartupWorkTable::CategoryView StartupWorkTable::ShowCategory(int shown, const Project& project)
{
    // An out-of-range category is clamped to the first or last, which keeps the table lookups
    // below in range.
    category = std::clamp(shown, 0, kPromptCategoryCount - 1);
    rowLimit = RowLimitOf(category, large);
    if (category == kMiscContinuousCategory)
        prompts_.NumberCalculatorItem(project, defaults_);
    const int rows = RowsShownOf(category, large);
    CategoryView view;
    for (int r = 0; r < PromptWorkTable::kRows; ++r) {
        RowView& v = view[static_cast<std::size_t>(r)];
        if (r < rows) {
            v.label = Reference(r, project);
            v.text = TypeRow(r, prompts_.Row(category, r));
            v.enabled = true;
        } else {
            v.label = std::string(static_cast<std::size_t>(rowLimit), ' ');
            v.text = TypeRow(r, v.label);
        }
    }
    return view;
}

std::string StartupWorkTable::TypeRow(int row, std::string_view typed)
{
    // Example: a 25-character row in a font-dependent category with the small font keeps its first
    // 20 characters.
    std::string text(typed.substr(0, std::min<std::size_t>(typed.size(), static_cast<std::size_t>(rowLimit))));
    prompts_.SetRow(category, row, text);
    return text;
}

StartupWorkTable::DelimiterEntry StartupWorkTable::TypeDelimiterCode(int which, std::string_view typed)
{
    DelimiterEntry entry;
    // An empty box changes nothing: the stored delimiter stays and neither box is rewritten.
    if (typed.empty())
        return entry;
    Byte& delimiter = delimiters[which];
    // Any non-digit sets the delimiter to 0 and rewrites the boxes to "0" and empty.
    if (!IsNumber(typed)) {
        delimiter = 0;
        entry.code = CodeText(0);
        entry.text = CharacterText(0);
        return entry;
    }
    const int value = CodeValue(typed);
    // Code 13 is refused: the stored code is kept, the ASCII box is put back to it and message
    // 1147 is given. "013" is also refused, since CodeValue reads it as 13.
    if (value == kDelimiterCode) {
        entry.code = CodeText(delimiter);
        entry.messageId = 1147;
        return entry;
    }
    // Values above 255 (CodeValue gives 256 for them) are stored as 255 and the ASCII box is
    // rewritten to "255". A value in range leaves the box as typed, and only the Text box follows.
    delimiter = static_cast<Byte>(std::min(value, 255));
    if (value > 255)
        entry.code = CodeText(delimiter);
    entry.text = CharacterText(delimiter);
    return entry;
}

StartupWorkTable::DelimiterEntry StartupWorkTable::TypeDelimiterText(int which, std::string_view typed)
{
    DelimiterEntry entry;
    Byte& delimiter = delimiters[which];
    // Only the first character counts; an empty box gives code 0.
    const Byte code = typed.empty() ? 0 : static_cast<Byte>(typed.front());
    if (code == kDelimiterCode) {
        entry.text = CharacterText(delimiter);
        entry.messageId = 1147;
        return entry;
    }
    // A longer text is cut back to its first character in the Text box, and the ASCII box always
    // shows the new code.
    if (typed.size() > 1)
        entry.text = CharacterText(code);
    delimiter = code;
    entry.code = CodeText(code);
    return entry;
}

void StartupWorkTable::ToggleLargeFont()
{
    large = !large;
    prompts_.ResetToFont(defaults_, large);
    rowLimit = RowLimitOf(category, large);
}

bool StartupWorkTable::Import(Prompter& prompter, TextCatalogue& catalogue, const Project& project)
{
    // imported starts at the current font. On any result other than Imported, the font, category
    // and limit stay as they were.
    bool imported = large;
    if (prompts_.ImportFromFile(prompter, catalogue, project, defaults_, imported) !=
        PromptWorkTable::ImportResult::Imported)
        return false;
    large = imported;
    category = 0;
    rowLimit = RowLimitOf(category, large);
    return true;
}

void StartupWorkTable::Reset()
{
    startFrom = 0;
    count = 1;
    // Only one delimiter, a comma. The second is cleared, so raising the count to 2 without typing
    // a code stores 0.
    delimiters[0] = kComma;
    delimiters[1] = 0;
    category = 0;
    rowLimit = RowLimitOf(category, large);
    prompts_.ResetAll(defaults_, large);
}

void StartupWorkTable::Apply(Project& project) const
{
    SystemSettings& s = project.system;
    s.startFrom = static_cast<Byte>(startFrom);
    // Delimiters beyond the count are stored as 0, which Load reads back as the smaller count:
    // count 1 with delimiters {44, 59} stores 44 and 0.
    s.delimiter1 = count >= 1 ? delimiters[0] : 0;
    s.delimiter2 = count >= 2 ? delimiters[1] : 0;
    s.largePrompts = large ? 1 : 0;
    prompts_.CommitToProject(project);
}

}  // namespace kestrin
