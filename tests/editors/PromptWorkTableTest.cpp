/*
 * Checks PromptWorkTable, which gathers terminal prompt rows by category and row from several
 * places in a project: prompt text groups and the system menu rows. It also checks
 * TerminalTextDefaults, the default rows built from the text catalogue. LoadFromProject fills the
 * rows, taking empty ones from the defaults, and SetRow edits them. CommitToProject writes each
 * row back to where it came from, cut to that place's width. ResetToFont and ResetAll replace rows
 * with defaults, NumberCalculatorItem renumbers the calculator item from the lookups, and the
 * import calls read rows from another project's bytes or file.
 */
#include "editors/PromptWorkTable.h"
#include "base/ScriptedPrompter.h"
#include "project/ProjectFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Category numbers of the work table, used as the first argument of Row and SetRow.
constexpr int kSettings = 6;
constexpr int kViewSettings = 13;
constexpr int kMiscContinuous = 25;

class PromptWorkTableTest : public ::testing::Test {
protected:
    EnglishTexts texts;
    PromptWorkTable table;
};

TEST_F(PromptWorkTableTest, SettingsCategoryOffersSixRowsTheBuzzerRowAndViewSettings)
{
    const auto p = NewProject(texts.defaults);
    table.LoadFromProject(*p, texts.defaults);
    // Settings rows 0 to 5 are 20-wide prompt texts, row 6 comes from a system menu row, and row 7
    // leads to the view settings.
    EXPECT_EQ(table.Row(kSettings, 0), "1.Upload Interface  ");
    EXPECT_EQ(table.Row(kSettings, 5), "6.Entry Options     ");
    EXPECT_EQ(table.Row(kSettings, 6), "7.Buzzer            ");
    EXPECT_EQ(table.Row(kSettings, 7), "8.View Settings     ");
    EXPECT_EQ(table.Row(kMiscContinuous, 3), "8. Calculator       ");
    EXPECT_EQ(table.Row(kMiscContinuous, 6), "3.Warning Beep      ");
    EXPECT_EQ(table.Row(0, 3), "            ");  // the hidden fourth Main menu row
    // Rows past a category's last stored row have no storage.
    EXPECT_FALSE(PromptWorkTable::HasStorage(kMiscContinuous, 7));
    EXPECT_FALSE(PromptWorkTable::HasStorage(20, 2));  // Set Password has two rows
}

TEST_F(PromptWorkTableTest, CommitWritesBackWhereRowsCameFrom)
{
    auto p = NewProject(texts.defaults);
    table.LoadFromProject(*p, texts.defaults);
    // Settings row 0 is stored at prompt group 8 row 1, after the group's header row, which the
    // commit leaves alone.
    table.SetRow(kSettings, 0, "1.Send via          X");  // 21 characters: cut to 20
    table.SetRow(kSettings, 6, "7.Beeper");
    // Row 4 of the continuous group goes to system menu row 2, and Settings row 6 goes to system
    // menu row 1.
    table.SetRow(kMiscContinuous, 4, "1.Clicks");
    // Category 2 rows are written to prompt group 4.
    table.SetRow(2, 3, "3.Keep it all");
    table.CommitToProject(*p);
    EXPECT_EQ(p->PromptText(8, 0), " [PROGRAM SETTINGS] ");  // never edited
    EXPECT_EQ(p->PromptText(8, 1), "1.Send via          ");
    EXPECT_EQ(TextOf(p->system.sysMenuRow[1]), "7.Beeper");
    EXPECT_EQ(TextOf(p->system.sysMenuRow[2]), "1.Clicks");
    EXPECT_EQ(p->PromptText(4, 3), "3.Keep it all");
    // A 15-character group keeps at most 15.
    table.SetRow(2, 0, "Delete all data now");
    table.CommitToProject(*p);
    EXPECT_EQ(p->PromptText(4, 0), "Delete all data");
}

TEST_F(PromptWorkTableTest, EmptySystemRowsShowTheSmallDefaultInMiscContinuous)
{
    auto p = NewProject(texts.defaults);
    SetText(p->system.sysMenuRow[3], "");
    // Even with large prompts on, an empty system row is shown with the 20-wide small default.
    p->system.largePrompts = 1;
    table.LoadFromProject(*p, texts.defaults);
    EXPECT_EQ(table.Row(kMiscContinuous, 5), "2.Barcode Good Read ");
}

TEST_F(PromptWorkTableTest, ResetToLargeFontReplacesOnlyFontDependentRows)
{
    const auto p = NewProject(texts.defaults);
    table.LoadFromProject(*p, texts.defaults);
    table.SetRow(kViewSettings, 7, "mine");
    table.SetRow(2, 0, "mine too");
    // Large defaults are 15 wide. View Settings has only 6 large rows, so row 6 keeps its small
    // text and row 7 keeps the typed "mine"; category 2 is not touched.
    table.ResetToFont(texts.defaults, true);
    EXPECT_EQ(table.Row(1, 0), "1.Settings     ");
    EXPECT_EQ(table.Row(kSettings, 0), "1.Upload Port  ");
    EXPECT_EQ(table.Row(kSettings, 6), "7.Buzzer       ");
    EXPECT_EQ(table.Row(kSettings, 7), "8.View Settings");
    EXPECT_EQ(table.Row(kViewSettings, 5), "Entry Option:  ");
    EXPECT_EQ(table.Row(kViewSettings, 6), "Entry option:       ");  // beyond the 6 large rows: kept
    EXPECT_EQ(table.Row(kViewSettings, 7), "mine");
    EXPECT_EQ(table.Row(kMiscContinuous, 3), "8.Calculator   ");
    EXPECT_EQ(table.Row(2, 0), "mine too");  // not font-dependent

    // ResetAll replaces every row, font-dependent or not, with the small defaults.
    table.ResetAll(texts.defaults, false);
    EXPECT_EQ(table.Row(2, 0), "Delete data:   ");
    EXPECT_EQ(table.Row(kViewSettings, 7), "Duration:           ");
    EXPECT_EQ(table.Row(kSettings, 6), "7.Buzzer            ");
}

TEST_F(PromptWorkTableTest, DefinedLookupNumbersTheCalculatorNine)
{
    auto p = NewProject(texts.defaults);
    table.LoadFromProject(*p, texts.defaults);
    table.NumberCalculatorItem(*p, texts.defaults);
    EXPECT_EQ(table.Row(kMiscContinuous, 3), "8. Calculator       ");
    // The calculator becomes 9 only once lookup 3 has both a record length and fields. Renumbering
    // also changes the shared defaults, in both the small and the large system row.
    p->lookups[2].recordLength = 20;
    table.NumberCalculatorItem(*p, texts.defaults);
    EXPECT_EQ(table.Row(kMiscContinuous, 3), "8. Calculator       ");  // no fields yet
    p->lookups[2].fieldCount = 2;
    table.NumberCalculatorItem(*p, texts.defaults);
    EXPECT_EQ(table.Row(kMiscContinuous, 3), "9. Calculator       ");
    EXPECT_EQ(texts.defaults.SystemMenuRow(0, false), "9. Calculator       ");
    EXPECT_EQ(texts.defaults.SystemMenuRow(0, true), "9.Calculator   ");
}

TEST_F(PromptWorkTableTest, ImportTakesTheFileRowsAndItsFont)
{
    auto other = NewProject(texts.defaults);
    other->SetPromptText(3, 0, "1. Setup");
    other->SetPromptText(8, 1, "1.Up");
    other->SetPromptText(8, 7, "8.View");
    SetText(other->system.sysMenuRow[1], "7.Beep");
    SetText(other->system.sysMenuRow[0], "8.Calc");
    other->system.largePrompts = 1;
    other->system.startFrom = 1;
    // ProjectFileBytes gives the file image that ImportFromBytes reads; this file has large
    // prompts on.
    const std::string bytes = ProjectFileBytes(*other);

    const auto current = NewProject(texts.defaults);
    bool large = false;
    // The large flag reports the imported file's font.
    ASSERT_EQ(table.ImportFromBytes(bytes, *current, texts.defaults, large), PromptWorkTable::ImportResult::Imported);
    EXPECT_TRUE(large);
    EXPECT_EQ(table.Row(1, 0), "1. Setup");
    EXPECT_EQ(table.Row(kSettings, 0), "1.Up");
    EXPECT_EQ(table.Row(kSettings, 6), "7.Beep");
    EXPECT_EQ(table.Row(kSettings, 7), "8.View");
    EXPECT_EQ(table.Row(kMiscContinuous, 3), "8.Calc");
}

TEST_F(PromptWorkTableTest, ImportOfALayout1FileTakesDefaultsOfItsFont)
{
    auto other = NewProject(texts.defaults);
    // A layout 1 file's own system rows are not taken. "ignored" never shows, and Settings row 6
    // gets the large default of the file's font.
    other->system.layoutVersion = 1;
    other->system.largePrompts = 1;
    SetText(other->system.sysMenuRow[1], "ignored");
    const std::string bytes = ProjectFileBytes(*other);

    auto current = NewProject(texts.defaults);
    SetText(current->system.sysMenuRow[2], "");  // only empty rows take the file font's default
    table.LoadFromProject(*current, texts.defaults);
    table.SetRow(kMiscContinuous, 5, "kept");
    bool large = false;
    ASSERT_EQ(table.ImportFromBytes(bytes, *current, texts.defaults, large), PromptWorkTable::ImportResult::Imported);
    EXPECT_EQ(table.Row(kSettings, 6), "7.Buzzer       ");
    // Row 4 of the continuous group, empty in the current project, gets the large default, while
    // the row set to "kept" stays.
    EXPECT_EQ(table.Row(kMiscContinuous, 4), "1.Key Click    ");
    EXPECT_EQ(table.Row(kMiscContinuous, 5), "kept");
}

TEST_F(PromptWorkTableTest, ImportRefusesOtherLayoutsWithFormatMismatch)
{
    QTemporaryDir dir;
    // An older file: 10510 zero bytes opening with a different tag.
    std::string older(10510, '\0');
    older.replace(0, 8, "Kiv-4.00");
    const auto current = NewProject(texts.defaults);
    table.LoadFromProject(*current, texts.defaults);
    const std::string notCurrent = "it does not begin with the tag of a current-layout project file (Vexa-1.00), "
                                   "the one layout that holds these texts";
    // The 9 tag characters plus 8991 zeros make exactly the 9000 bytes the reason names.
    const std::string current9000 = std::string("Vexa-1.00") + std::string(8991, '\0');
    const std::pair<std::string, std::string> files[] = {
        {older, notCurrent},
        {std::string("Vexa-1.01") + std::string(18933, '\0'), notCurrent},
        {current9000, "the file ends after 9000 bytes; its blocks are incomplete"},
    };
    // Each file is offered through the scripted prompter and is refused with Mismatch. The message
    // names the path and the reason, and the rows loaded before stay unchanged.
    for (const auto& [bytes, reason] : files) {
        ScriptedPrompter prompter;
        const std::string path = WriteFile(dir, "o.KPR", bytes);
        prompter.files.push_back(path);
        bool large = false;
        EXPECT_EQ(table.ImportFromFile(prompter, texts.catalogue, *current, texts.defaults, large),
                  PromptWorkTable::ImportResult::Mismatch);
        EXPECT_EQ(prompter.Texts().back(), "Format mismatch !!!\n" + path + ": " + reason);
        EXPECT_EQ(prompter.fileRequests.at(0).filters.at(0).label, "Kestrin projects (*.KPR)");
        EXPECT_EQ(table.Row(kSettings, 0), "1.Upload Interface  ");
    }
    // With no file queued, the prompter's file request is cancelled, and the import returns
    // Cancelled.
    ScriptedPrompter cancelled;
    bool large = false;
    EXPECT_EQ(table.ImportFromFile(cancelled, texts.catalogue, *current, texts.defaults, large),
              PromptWorkTable::ImportResult::Cancelled);
}

TEST(TerminalTextDefaults, FollowTheLanguageWhileTheProjectKeepsItsRows)
{
    QTemporaryDir dir;
    // The language file gives its name on the first line, followed by slot=text lines.
    WriteFile(dir, "fr.lng", "Francais\r\n721=1.Collecte\r\n1742=7.Bip tres tres tres long\r\n");
    TextCatalogue catalogue;
    TerminalTextDefaults defaults;
    defaults.Build(catalogue);
    const auto p = NewProject(defaults);
    std::string name = "Francais";
    catalogue.StartLanguage(dir.path().toStdString(), name);
    defaults.Build(catalogue);
    // Rebuilding the defaults after the language starts changes them, but a project made earlier
    // keeps its English rows.
    EXPECT_EQ(defaults.Rows(0, false)[0], "1.Collecte");
    EXPECT_EQ(defaults.SystemMenuRow(1, false), "7.Bip tres tres tres");  // cut to 20
    // The large row is not given in the file and keeps the built-in English text.
    EXPECT_EQ(defaults.SystemMenuRow(1, true), "7.Buzzer       ");
    EXPECT_EQ(p->PromptText(2, 0), "1.Collect data ");
}

}  // namespace
