#pragma once

#include "project/Project.h"
#include "text/TerminalTextDefaults.h"

#include <array>
#include <string>
#include <string_view>

namespace kestrin {

class Prompter;
class TextCatalogue;

// The Startup page's working copy of the terminal's prompt texts, by category
// and shown row. Rows that have no storage are never read or written.
class PromptWorkTable {
public:
    static constexpr int kRows = 8;
    static constexpr int kRowWidth = 21;

    enum class ImportResult { Imported, Cancelled, CannotOpen, Mismatch };

    std::string_view Row(int category, int row) const;
    void SetRow(int category, int row, std::string_view text);  // cut to 20 characters

    // Whether (category, row) is backed by a stored row.
    static bool HasStorage(int category, int row);

    void LoadFromProject(const Project& project, const TerminalTextDefaults& defaults);
    void CommitToProject(Project& project) const;

    // The 12 font-dependent categories take the default rows of `large`.
    void ResetToFont(const TerminalTextDefaults& defaults, bool large);
    // Every category takes its defaults for `large` (the page's large-font box).
    void ResetAll(const TerminalTextDefaults& defaults, bool large);

    // Fills the table from another project file's bytes. `currentProject` is
    // the project being edited (its system menu rows decide some rows);
    // `largePrompts` receives the file's large-font value on success.
    ImportResult ImportFromBytes(std::string_view fileBytes, const Project& currentProject,
                                 const TerminalTextDefaults& defaults, bool& largePrompts);

    // Asks for a file through `prompter` and imports it; shows "Format
    // mismatch !!!" for a file of another layout.
    ImportResult ImportFromFile(Prompter& prompter, TextCatalogue& catalogue, const Project& currentProject,
                                const TerminalTextDefaults& defaults, bool& largePrompts);

    // "9" when a lookup file is defined, else "8", in the calculator row of
    // the defaults and of "Misc - continuous".
    void NumberCalculatorItem(const Project& project, TerminalTextDefaults& defaults);

private:
    std::array<std::array<std::array<char, kRowWidth>, kRows>, kPromptCategoryCount> rows_{};
};

}  // namespace kestrin
