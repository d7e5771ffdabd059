/*
 * Checks StartupWorkTable, the working copy of the startup settings. It keeps the delimiter's code
 * and text boxes in step, lets the delimiter count decide what Apply stores, and shows prompt
 * categories cut to the width of their font. It also covers switching to the large font and back,
 * and Reset. The fixture builds English defaults and a new project, and shares one PromptWorkTable
 * with the work table, which loads the project on construction. Tests that change the project
 * afterwards call Load again before checking.
 */
#include "editors/StartupWorkTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Prompt category numbers as ShowCategory and the prompt table take them.
constexpr int kUtilities = 1;
constexpr int kSettings = 6;
constexpr int kViewSettings = 13;
constexpr int kMiscContinuous = 25;

class StartupWorkTableTest : public ::testing::Test {
protected:
    StartupWorkTableTest() { work.Load(*project); }

    // `texts` is declared before `project` and `prompts` before `work`, because each later member
    // is built from the earlier one.
    EnglishTexts texts;
    std::unique_ptr<Project> project = NewProject(texts.defaults);
    PromptWorkTable prompts;
    StartupWorkTable work{prompts, texts.defaults};
};

using Entry = StartupWorkTable::DelimiterEntry;

// Builds the expected reply to one keystroke in a box. A nullopt box is left as typed; a string
// replaces that box's text. `message` is 0 when nothing is reported.
Entry Make(std::optional<std::string> code, std::optional<std::string> text, int message = 0)
{
    return Entry{std::move(code), std::move(text), message};
}

TEST_F(StartupWorkTableTest, DelimiterBoxesKeepEachOtherInStep)
{
    // Traces starting from 44: "59" leaves the code box alone and sets the text to ";". "13" and
    // "013" are refused with message 1147, and the code box goes back to "44". "300" and a
    // 20-digit number both clamp to 255. "x" becomes 0 with an empty text box. "AB" keeps only 'A'
    // (code 65) and rewrites the text box to "A". "\r" is refused and the text box goes back to
    // ",".
    struct Case {
        const char* name;
        bool codeBox;  // typed into "ASCII :", else into "Text :"
        const char* typed;
        Entry expected;
        int delimiter;  // after the change (it was 44)
    } const cases[] = {
        {"a code", true, "59", Make(std::nullopt, ";"), 59},
        {"13 refused", true, "13", Make("44", std::nullopt, 1147), 44},
        {"013 refused", true, "013", Make("44", std::nullopt, 1147), 44},
        {"300", true, "300", Make("255", "\xFF"), 255},
        {"very long", true, "99999999999999999999", Make("255", "\xFF"), 255},
        {"not a number", true, "x", Make("0", ""), 0},
        {"empty code", true, "", Make(std::nullopt, std::nullopt), 44},
        {"A", false, "A", Make("65", std::nullopt), 65},
        {"AB", false, "AB", Make("65", "A"), 65},
        {"empty character", false, "", Make("0", std::nullopt), 0},
        {"carriage return", false, "\r", Make(std::nullopt, ",", 1147), 44},
    };
    for (const Case& c : cases) {
        // Every case starts from 44, because an accepted case changes the delimiter.
        work.delimiters[0] = 44;
        const Entry entry = c.codeBox ? work.TypeDelimiterCode(0, c.typed) : work.TypeDelimiterText(0, c.typed);
        EXPECT_EQ(entry, c.expected) << c.name;
        EXPECT_EQ(work.delimiters[0], c.delimiter) << c.name;
    }
}

TEST_F(StartupWorkTableTest, TheCountDecidesWhatApplyStores)
{
    // A stored first code of 0 counts as no delimiter at all: the count is 0, and Apply also
    // clears a stored second code. A nonzero second code gives a count of 2, and a zero one gives
    // 1.
    struct Case {
        Byte stored1, stored2;
        int count;
        Byte applied1, applied2;
    } const cases[] = {
        {0, 9, 0, 0, 0},  // "nil" although a second code is stored
        {44, 9, 2, 44, 9},
        {44, 0, 1, 44, 0},
    };
    for (const Case& c : cases) {
        project->system.delimiter1 = c.stored1;
        project->system.delimiter2 = c.stored2;
        work.Load(*project);
        EXPECT_EQ(work.count, c.count);
        work.Apply(*project);
        EXPECT_EQ(project->system.delimiter1, c.applied1);
        EXPECT_EQ(project->system.delimiter2, c.applied2);
    }
    project->system.delimiter1 = 44;
    project->system.delimiter2 = 9;
    work.Load(*project);
    // The count, not the stored value, decides: with 1, Apply writes 0 over the second code 9.
    work.count = 1;  // " 1 " chosen: the stored second code goes
    work.Apply(*project);
    EXPECT_EQ(project->system.delimiter2, 0);
}

TEST_F(StartupWorkTableTest, ShowingACategoryWritesWhatItShows)
{
    SetText(project->system.sysMenuRow[1], "7.Beeper");
    work.Load(*project);
    // The label is read from the project's row at the time of showing ("7.Stored"), while the text
    // keeps what Load copied ("7.Beeper").
    SetText(project->system.sysMenuRow[1], "7.Stored");  // the reference is the project's own row

    const auto settings = work.ShowCategory(kSettings, *project);
    // Settings rows are 20 wide, so labels are padded with blanks to 20.
    EXPECT_EQ(work.rowLimit, 20);
    EXPECT_EQ(settings[0].label, "1.Upload Interface  ");
    EXPECT_EQ(settings[6].label, "7.Stored");
    EXPECT_EQ(settings[6].text, "7.Beeper");
    EXPECT_EQ(settings[7].label, "8.View Settings     ");
    EXPECT_TRUE(settings[7].enabled);

    // The Utilities labels show their ampersand as it is.
    EXPECT_EQ(work.ShowCategory(kUtilities, *project)[4].label, "5. Set Date & Time  ");

    // Main menu: three rows of 15; the hidden fourth row becomes 15 blanks.
    const auto main = work.ShowCategory(0, *project);
    EXPECT_EQ(work.rowLimit, 15);
    EXPECT_EQ(main[3].label, std::string(15, ' '));
    EXPECT_FALSE(main[3].enabled);
    EXPECT_EQ(prompts.Row(0, 3), std::string(15, ' '));
    // Apply writes the hidden row's 15 blanks back into the project's group 2, row 3.
    work.Apply(*project);
    EXPECT_EQ(project->PromptText(2, 3), std::string(15, ' '));

    // A large-font category cuts its rows to 15 as it shows them.
    prompts.SetRow(kViewSettings, 0, "Twenty characters!!!");
    // Set directly, so ShowCategory cuts the 20-character row "Twenty characters!!!" to 15 both in
    // what it returns and in the prompt table.
    work.large = true;
    const auto view = work.ShowCategory(kViewSettings, *project);
    EXPECT_EQ(view[0].text, "Twenty characte");
    EXPECT_EQ(prompts.Row(kViewSettings, 0), "Twenty characte");
    EXPECT_EQ(prompts.Row(kViewSettings, 6), std::string(15, ' '));  // shown 6 of 8
    // The 16-character input comes back as its first 15 characters.
    EXPECT_EQ(work.TypeRow(1, "Sixteen chars..."), "Sixteen chars..");
}

TEST_F(StartupWorkTableTest, MiscContinuousNumbersTheCalculator)
{
    // A lookup of length 10 with 2 fields is set before the category is shown, and row 3 then
    // reads "9. Calculator" with the same label and text.
    project->lookups[2].recordLength = 10;
    project->lookups[2].fieldCount = 2;
    const auto view = work.ShowCategory(kMiscContinuous, *project);
    EXPECT_EQ(view[3].text, "9. Calculator       ");
    EXPECT_EQ(view[3].label, "9. Calculator       ");
    EXPECT_EQ(view[4].label, "1.Key Click         ");
}

TEST_F(StartupWorkTableTest, TheLargeFontRoundTripResetsOnlyTheFontCategories)
{
    // Row 0 of every category is marked, so the checks can tell which categories the toggles reset
    // to defaults.
    for (int c = 0; c < kPromptCategoryCount; ++c)
        prompts.SetRow(c, 0, "edited");
    work.ToggleLargeFont();
    EXPECT_TRUE(work.large);
    EXPECT_EQ(prompts.Row(kViewSettings, 0), texts.defaults.Rows(kViewSettings, true)[0]);
    // Switching back loads the small-font defaults into each font-dependent category. The other 14
    // keep their edited row.
    work.ToggleLargeFont();
    int kept = 0;
    for (int c = 0; c < kPromptCategoryCount; ++c) {
        const bool fontDependent = kPromptCategories[static_cast<std::size_t>(c)].fontDependent;
        if (fontDependent) {
            const int row0 = c == kSettings ? 1 : 0;  // "Settings" shows its group from row 1
            EXPECT_EQ(prompts.Row(c, 0), texts.defaults.Rows(c, false)[row0]) << c;
        } else {
            EXPECT_EQ(prompts.Row(c, 0), "edited") << c;
            ++kept;
        }
    }
    EXPECT_EQ(kept, 14);
}

// Reset returns start, count, delimiters (44 and 0) and prompt rows to their defaults. It leaves
// `large` on, so View Settings gets its large-font default row.
TEST_F(StartupWorkTableTest, ResetKeepsTheFont)
{
    work.startFrom = 1;
    work.count = 0;
    work.delimiters[0] = 9;
    work.large = true;
    prompts.SetRow(0, 0, "edited");
    work.Reset();
    EXPECT_EQ(work.startFrom, 0);
    EXPECT_EQ(work.count, 1);
    EXPECT_EQ(work.delimiters[0], 44);
    EXPECT_EQ(work.delimiters[1], 0);
    EXPECT_TRUE(work.large);
    EXPECT_EQ(prompts.Row(0, 0), "1.Collect data ");
    EXPECT_EQ(prompts.Row(kViewSettings, 0), texts.defaults.Rows(kViewSettings, true)[0]);
}

}  // namespace
