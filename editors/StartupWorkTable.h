#pragma once

#include "editors/FormPageRules.h"
#include "editors/PromptWorkTable.h"
#include "project/Project.h"
#include "text/TerminalTextDefaults.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

class Prompter;
class TextCatalogue;

// Lists of the Startup page (position = stored value).
std::vector<ListItem> StartItems();           // 451: "form 1", "menu 1"
std::vector<ListItem> DelimiterCountItems();  // 401: "nil", " 1 ", " 2 "

// The entry of category `category` in the category list: its name followed
// by the size label of the font.
std::string CategoryListText(TextCatalogue& catalogue, int category, bool large);
// A category's rows take 20 characters when it follows the font and the
// small font is on, else 15.
int RowLimitOf(int category, bool large);
// How many rows of a category the page shows in a font.
int RowsShownOf(int category, bool large);
// The default text of a shown row of a category in a font.
std::string CategoryDefaultRow(const TerminalTextDefaults& defaults, int category, int row, bool large);

// The Startup page's working values: where the application starts, the
// record delimiters, the large-font choice and the shown prompt category,
// over the prompt work table. The page moves values between the controls
// and this; Apply brings them into the project.
class StartupWorkTable {
public:
    static constexpr int kDelimiterCode = 13;  // the record terminator on the wire

    // What a row of the category shows: the reference text, the row's text
    // and whether both are open.
    struct RowView {
        std::string label;
        std::string text;
        bool enabled = false;
    };
    using CategoryView = std::array<RowView, PromptWorkTable::kRows>;

    // What a typed delimiter changes: the text each box must show instead
    // of what it shows (none: keep it), and the message to give (0 none,
    // 1147 "Invalid value!").
    struct DelimiterEntry {
        std::optional<std::string> code;  // the "ASCII :" box
        std::optional<std::string> text;  // the "Text :" box
        int messageId = 0;
        bool operator==(const DelimiterEntry&) const = default;
    };

    StartupWorkTable(PromptWorkTable& prompts, TerminalTextDefaults& defaults) : prompts_(prompts), defaults_(defaults)
    {
    }

    int startFrom = 0;
    int count = 0;  // 0 "nil", 1, 2
    Byte delimiters[2] = {};
    bool large = false;
    int category = 0;
    int rowLimit = 20;

    // Takes the project's values and fills the prompt work table from it.
    void Load(const Project& project);

    // The boxes of delimiter `which` (0 or 1) are open for the count.
    bool DelimiterOpen(int which) const { return count > which; }
    // What the boxes of a delimiter show for its code.
    static std::string CodeText(Byte code);
    static std::string CharacterText(Byte code);

    // Makes `shown` current and returns its rows. As on the terminal's
    // editor, every text put into a row's box counts as typed into it: the
    // rows are cut to the limit, and the rows the category does not show
    // (the fourth "Main menu" row, rows the large font hides) become blanks.
    // "Misc - continuous" first gets the calculator's digit (`project`
    // tells whether a lookup file is defined).
    CategoryView ShowCategory(int shown, const Project& project);

    // A typed row of the current category: stores it cut to the row limit
    // and returns that text.
    std::string TypeRow(int row, std::string_view typed);

    // A typed code in the "ASCII :" box, or a typed character in the "Text :"
    // box, of delimiter `which`. Code 13 ends a record on the wire: it is
    // refused from either box.
    DelimiterEntry TypeDelimiterCode(int which, std::string_view typed);
    DelimiterEntry TypeDelimiterText(int which, std::string_view typed);

    // Box 101: the other font, whose defaults the font-dependent categories take.
    void ToggleLargeFont();

    // Button "Import Prompts and Messages ...": asks for a project file and
    // takes its prompts and its font. Returns whether anything changed;
    // category 0 is then current.
    bool Import(Prompter& prompter, TextCatalogue& catalogue, const Project& project);

    // Button "Reset": "form 1", one delimiter ",", and the default texts of
    // the current font (which Reset keeps).
    void Reset();

    // The sheet's OK.
    void Apply(Project& project) const;

private:
    std::string Reference(int row, const Project& project) const;

    PromptWorkTable& prompts_;
    TerminalTextDefaults& defaults_;
};

}  // namespace kestrin
