/*
 * Keeps an 8-by-21-character grid of prompt texts for each category and maps each shown row to
 * where the project stores it: a row of a prompt group, or a system menu row. StorageOf decides
 * that mapping, and Load, Commit, both resets and HasStorage all go through it. ImportFromBytes
 * reads raw group rows from another project image and then reshapes the Settings and Misc rows to
 * match the shown layout. LoadFromProject, the resets or an import fill the grid; CommitToProject
 * writes it back.
 */
#include "editors/PromptWorkTable.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "editors/LookupRules.h"
#include "project/ProjectFile.h"
#include "text/BuiltinTexts.h"
#include "text/TextCatalogue.h"

#include <cstring>

namespace kestrin {

namespace {

constexpr int kSettingsCategory = 6;
constexpr int kMiscContinuousCategory = 25;
// Misc - continuous rows 3..6 come from these system menu rows.
constexpr int kMiscSystemRows[4] = {0, 2, 3, 4};

// Categories map to groups two higher; category 0 uses group 2, which is entry 1 of kPromptGroups.
int GroupOf(int category)
{
    return category + 2;
}

// Where a work row is stored: a prompt group row, or a system menu row.
struct Storage {
    bool exists = false;
    bool systemRow = false;
    int group = 0;
    int row = 0;
};

// Settings row r (0..5) is stored at group 8 row r+1, row 6 is system menu row 1, and row 7 is
// group 8 row 7. Misc rows 0..2 are group 27 rows 0..2, rows 3..6 are system rows 0, 2, 3 and 4,
// and row 7 has no storage. Any other category has storage only below its group's row count.
Storage StorageOf(int category, int row)
{
    if (category < 0 || category >= kPromptCategoryCount || row < 0 || row >= PromptWorkTable::kRows)
        return {};
    if (category == kSettingsCategory) {
        if (row <= 5)
            return {true, false, 8, row + 1};
        if (row == 6)
            return {true, true, 0, 1};
        return {true, false, 8, 7};
    }
    if (category == kMiscContinuousCategory) {
        if (row <= 2)
            return {true, false, 27, row};
        if (row <= 6)
            return {true, true, 0, kMiscSystemRows[row - 3]};
        return {};
    }
    const int group = GroupOf(category);
    if (row < kPromptGroups[static_cast<std::size_t>(group - 1)].rows)
        return {true, false, group, row};
    return {};
}

std::string_view Bounded(const char* bytes, std::size_t width)
{
    return TextOf(bytes, width);
}

}  // namespace

bool PromptWorkTable::HasStorage(int category, int row)
{
    return StorageOf(category, row).exists;
}

// A row without storage reads as empty. The read is bounded by the 21-byte width, so it stops even
// when no terminator is stored.
std::string_view PromptWorkTable::Row(int category, int row) const
{
    if (!HasStorage(category, row))
        return {};
    const auto& r = rows_[static_cast<std::size_t>(category)][static_cast<std::size_t>(row)];
    return TextOf(r.data(), r.size());
}

void PromptWorkTable::SetRow(int category, int row, std::string_view text)
{
    if (!HasStorage(category, row))
        return;
    auto& r = rows_[static_cast<std::size_t>(category)][static_cast<std::size_t>(row)];
    SetText(r.data(), r.size(), text);
}

void PromptWorkTable::LoadFromProject(const Project& project, const TerminalTextDefaults& defaults)
{
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const Storage s = StorageOf(c, r);
            if (!s.exists)
                continue;
            if (s.systemRow) {
                std::string_view text = TextOf(project.system.sysMenuRow[s.row]);
                // Only Misc falls back to the small-font default for an empty system row. An empty
                // Settings row 6 stays empty.
                if (c == kMiscContinuousCategory && text.empty())
                    text = defaults.SystemMenuRow(s.row, false);
                SetRow(c, r, text);
            } else {
                SetRow(c, r, project.PromptText(s.group, s.row));
            }
        }
    }
}

void PromptWorkTable::CommitToProject(Project& project) const
{
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        for (int r = 0; r < kRows; ++r) {
            const Storage s = StorageOf(c, r);
            if (!s.exists)
                continue;
            // Empty rows are written as empty; no defaults are substituted on the way back.
            if (s.systemRow)
                SetText(project.system.sysMenuRow[s.row], Row(c, r));
            else
                project.SetPromptText(s.group, s.row, Row(c, r));
        }
    }
}

void PromptWorkTable::ResetToFont(const TerminalTextDefaults& defaults, bool large)
{
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        if (!kPromptCategories[static_cast<std::size_t>(c)].fontDependent)
            continue;
        const auto& set = defaults.Rows(c, large);
        const int n = static_cast<int>(set.size());
        // Default sets list the raw group rows, so shown rows 0..5 take entries 1..6. For example,
        // a 7-entry set fills rows 0..5, and row 7 keeps its old text.
        if (c == kSettingsCategory) {
            for (int r = 0; r <= 5 && r + 1 < n; ++r)
                SetRow(c, r, set[static_cast<std::size_t>(r + 1)]);
            SetRow(c, 6, defaults.SystemMenuRow(1, large));
            if (n > 7)
                SetRow(c, 7, set[7]);
        } else if (c == kMiscContinuousCategory) {
            // Rows 3..6 come from the system menu defaults in kMiscSystemRows order, whatever the
            // set's length.
            for (int r = 0; r < 3 && r < n; ++r)
                SetRow(c, r, set[static_cast<std::size_t>(r)]);
            for (int i = 0; i < 4; ++i)
                SetRow(c, 3 + i, defaults.SystemMenuRow(kMiscSystemRows[i], large));
        } else {
            for (int r = 0; r < n; ++r)
                SetRow(c, r, set[static_cast<std::size_t>(r)]);
        }
    }
}

void PromptWorkTable::ResetAll(const TerminalTextDefaults& defaults, bool large)
{
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        if (kPromptCategories[static_cast<std::size_t>(c)].fontDependent)
            continue;
        // Categories that do not depend on the font always take their small-font set; ResetToFont
        // then covers the others with `large`.
        const auto& set = defaults.Rows(c, false);
        for (int r = 0; r < kRows && r < static_cast<int>(set.size()); ++r)
            SetRow(c, r, set[static_cast<std::size_t>(r)]);
    }
    ResetToFont(defaults, large);
}

PromptWorkTable::ImportResult PromptWorkTable::ImportFromBytes(std::string_view fileBytes,
                                                               const Project& currentProject,
                                                               const TerminalTextDefaults& defaults, bool& largePrompts)
{
    // Only the current layout carries the groups where this reads them; the
    // file must reach at least to the end of its system settings.
    if (fileBytes.size() < static_cast<std::size_t>(kProjectBlocksSize) ||
        fileBytes.substr(0, 9) != std::string_view(kVersionTag, 9))
        return ImportResult::Mismatch;

    // Works on a copy, so the bytes need not be aligned for Project.
    Project file;
    std::memcpy(&file, fileBytes.data(), sizeof(Project));

    // Every category is first filled from its raw group rows. Rows beyond the group's count, and
    // Misc rows 3..6, keep what the table held until the steps below replace them.
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        const int group = GroupOf(c);
        const int rows = kPromptGroups[static_cast<std::size_t>(group - 1)].rows;
        for (int r = 0; r < rows && r < kRows; ++r) {
            auto& w = rows_[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            SetText(w.data(), w.size(), file.PromptText(group, r));
        }
    }

    const SystemSettings& sys = file.system;
    const bool fileLarge = sys.largePrompts != 0;
    const bool layout2 = sys.layoutVersion >= 2;

    // "Settings" was read as its raw group rows; shift them to the shown rows.
    auto& settings = rows_[kSettingsCategory];
    // Copying upward (row 0 from 1, then 1 from 2) reads each source before it is overwritten. Raw
    // row 0 is dropped and row 7 stays as read.
    for (int r = 0; r <= 5; ++r)
        settings[static_cast<std::size_t>(r)] = settings[static_cast<std::size_t>(r + 1)];
    // Files before layout 2 carry no usable system menu rows, so row 6 takes the default for the
    // file's font size.
    SetRow(kSettingsCategory, 6,
           layout2 ? Bounded(sys.sysMenuRow[1], 21) : std::string_view(defaults.SystemMenuRow(1, fileLarge)));

    for (int i = 0; i < 4; ++i) {
        const int sysRow = kMiscSystemRows[i];
        if (layout2)
            SetRow(kMiscContinuousCategory, 3 + i, Bounded(sys.sysMenuRow[sysRow], 21));
        else if (TextOf(currentProject.system.sysMenuRow[sysRow]).empty())
            SetRow(kMiscContinuousCategory, 3 + i, defaults.SystemMenuRow(sysRow, fileLarge));
    }

    // Set only on success; on Mismatch neither this nor the table has been touched.
    largePrompts = fileLarge;
    return ImportResult::Imported;
}

PromptWorkTable::ImportResult PromptWorkTable::ImportFromFile(Prompter& prompter, TextCatalogue& catalogue,
                                                              const Project& currentProject,
                                                              const TerminalTextDefaults& defaults, bool& largePrompts)
{
    Prompter::FileRequest request;
    // The filters come from the built-in table whatever the language;
    // templates have the project file's layout.
    request.filters = {{std::string(BuiltinTextOf(1201)), std::string(BuiltinTextOf(1206))},
                       {std::string(BuiltinTextOf(1203)), std::string(BuiltinTextOf(1209))}};
    request.mustExist = true;
    // An empty path means the dialog was cancelled, and nothing is read.
    const std::string path = prompter.OpenFile(request);
    if (path.empty())
        return ImportResult::Cancelled;
    if (!FileReadable(path))
        return ImportResult::CannotOpen;
    const std::string bytes = ReadFileBytes(path, kProjectFileSize);
    const ImportResult result = ImportFromBytes(bytes, currentProject, defaults, largePrompts);
    // The message gives one of two reasons: a wrong tag, or a file that ends before the needed
    // blocks.
    if (result == ImportResult::Mismatch) {
        const bool current = bytes.substr(0, 9) == std::string_view(kVersionTag, 9);
        const std::string reason = current ? EndsEarlyReason(bytes.size())
                                           : "it does not begin with the tag of a current-layout project file "
                                             "(Vexa-1.00), the one layout that holds these texts";
        prompter.MessageAboutFile(catalogue.Caption(1121), catalogue.Message(1171), path, reason,
                                  Prompter::Icon::Warning);
    }
    return result;
}

// The digit goes into the defaults and into Misc row 3, which is stored as system menu row 0.
void PromptWorkTable::NumberCalculatorItem(const Project& project, TerminalTextDefaults& defaults)
{
    const char digit = CalculatorDigit(project);
    defaults.SetCalculatorDigit(digit);
    auto& row = rows_[kMiscContinuousCategory][3];
    row[0] = digit;
    // A row with no terminator in its 21 bytes gets one in its last byte. An empty row already has
    // one at index 1 after the digit is written.
    if (std::memchr(row.data(), '\0', row.size()) == nullptr)
        row[row.size() - 1] = '\0';
}

}  // namespace kestrin
