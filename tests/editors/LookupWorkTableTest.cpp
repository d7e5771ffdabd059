/*
 * These tests check LookupWorkTable, which edits a project's lookup file records through text
 * typed into page controls. Load copies the lookups and ShowLookup picks one. SelectDelimiter and
 * SelectFixedLength switch between delimited and fixed-length layout. The Type calls parse typed
 * numbers, clamp them to one byte, store them in the shown lookup and return what the control
 * should show. Commit writes the lookups back, lays out delimited records, and updates the
 * calculator menu entry in the defaults and, when one is passed, in a PromptWorkTable. The tests
 * also check that LookupWarnings agrees with CheckProject.
 */
#include "editors/LookupWorkTable.h"

#include "check/ProjectCheck.h"
#include "editors/PromptWorkTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace kestrin {
namespace {

class LookupWorkTableTest : public ::testing::Test {
protected:
    test::EnglishTexts texts;
    std::unique_ptr<Project> project = test::NewProject(texts.defaults);
    LookupWorkTable work;

    // Sets the shown lookup's fields as the page's controls would.
    void Fields(std::initializer_list<const char*> lengths)
    {
        // The field count is set first, and then the lengths are typed by position starting at 0.
        work.SetFieldCount(static_cast<int>(lengths.size()));
        int k = 0;
        for (const char* length : lengths)
            work.TypeFieldLength(k++, length);
    }
};

TEST_F(LookupWorkTableTest, CommitLaysOutDelimitedRecords)
{
    struct Case {
        const char* name;
        std::vector<const char*> lengths;
        int recordLength;
        std::vector<int> offsets;
    };
    // For the three-field case the offsets are 1, 1+5+1 = 7 and 7+10+1 = 18, and the record length
    // is 5+10+2 plus 2 delimiters = 19. A delimited lookup with no fields stores 255.
    const Case cases[] = {
        {"three fields", {"5", "10", "2"}, 19, {1, 7, 18}},
        {"no fields", {}, 255, {}},
        {"one field", {"30"}, 30, {1}},
        // 300 bytes do not fit a byte: length and offsets wrap as the
        // terminal reads them (the page warns before).
        {"too long", {"255", "40", "3"}, 300 - 256, {1, 257 - 256, 257 - 256 + 41}},
    };
    for (const Case& c : cases) {
        work.Load(*project);
        work.ShowLookup(1);
        // The delimiter is typed as a decimal byte value in text.
        work.SelectDelimiter("44");
        work.SetFieldCount(static_cast<int>(c.lengths.size()));
        for (std::size_t k = 0; k < c.lengths.size(); ++k)
            work.TypeFieldLength(static_cast<int>(k), c.lengths[k]);
        work.Commit(*project, texts.defaults, nullptr);

        const LookupRecord& l = project->lookups[1];
        EXPECT_EQ(l.delimiter, 44) << c.name;
        EXPECT_EQ(l.recordLength, c.recordLength) << c.name;
        for (std::size_t k = 0; k < c.offsets.size(); ++k)
            EXPECT_EQ(l.fieldOffset[k], c.offsets[k]) << c.name << " field " << k + 1;
    }
}

TEST_F(LookupWorkTableTest, FixedLengthRecordsKeepWhatWasTyped)
{
    // After Load, lookup 0 is shown in fixed-length mode, so the typed record length and offsets
    // are stored as typed.
    work.Load(*project);
    work.TypeRecordLength("40");
    Fields({"10", "30"});
    work.TypeOffset(0, "1");
    work.TypeOffset(1, "11");
    work.Commit(*project, texts.defaults, nullptr);
    const LookupRecord& l = project->lookups[0];
    EXPECT_EQ(l.delimiter, 0);
    EXPECT_EQ(l.recordLength, 40);
    EXPECT_EQ(l.fieldOffset[1], 11);
    EXPECT_EQ(l.fieldLength[1], 30);
}

TEST(LookupNumbers, TypedNumbersAreClampedAndShown)
{
    struct Case {
        const char* control;
        const char* typed;
        int stored;
        const char* shown;  // null: the typed text stays
    };
    // A null shown value means the control keeps the typed text. So an offset of "007" stays as
    // typed while a record length of "012" is rewritten as "12". Empty or non-numeric text stores
    // 0, and anything above 255 stores 255.
    const Case cases[] = {
        {"offset", "300", 255, "255"},
        {"offset", "", 0, nullptr},
        {"offset", "x", 0, "0"},
        {"offset", "007", 7, nullptr},
        {"length", "99999999999", 255, "255"},
        {"member", "", 0, "0"},
        {"member", "012", 12, "12"},
        {"member", "0", 0, nullptr},
        {"member", "256", 255, "255"},
        {"member", "4a", 0, "0"},
        {"delimiter", "44", 44, nullptr},
        {"delimiter", "300", 255, "255"},
        {"delimiter", "-", 0, "0"},
        {"delimiter", "", 0, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh table is used for each case without Load, and Current() is the lookup it shows
        // by default.
        LookupWorkTable work;
        const std::string control = c.control;
        LengthEntry entry;
        // The -1 makes a case that stores nothing show up as a failure.
        int stored = -1;
        if (control == "offset") {
            entry = work.TypeOffset(2, c.typed);
            stored = work.Current().fieldOffset[2];
        } else if (control == "length") {
            entry = work.TypeFieldLength(2, c.typed);
            stored = work.Current().fieldLength[2];
        } else if (control == "member") {
            entry = work.TypeRecordLength(c.typed);
            stored = work.Current().recordLength;
        } else {
            const DelimiterEntry d = work.TypeDelimiter(c.typed);
            EXPECT_FALSE(d.refused);
            entry.shown = d.shown;
            stored = work.Current().delimiter;
        }
        EXPECT_EQ(stored, c.stored) << c.control << " " << c.typed;
        EXPECT_EQ(entry.shown, c.shown ? std::optional<std::string>(c.shown) : std::nullopt)
            << c.control << " " << c.typed;
    }
}

TEST(LookupNumbers, DelimiterThirteenIsRefused)
{
    LookupWorkTable work;
    work.TypeDelimiter("1");
    // A refused delimiter leaves the stored value alone and shows the previous delimiter again.
    const DelimiterEntry entry = work.TypeDelimiter("13");
    EXPECT_TRUE(entry.refused);
    EXPECT_EQ(entry.shown, std::optional<std::string>("1"));  // the previous delimiter again
    EXPECT_EQ(work.Current().delimiter, 1);
}

TEST_F(LookupWorkTableTest, SwitchingModesTakesTheShownDelimiterOrNone)
{
    work.Load(*project);
    work.SetFieldCount(2);
    // In delimited mode the delimiter edit, the lengths and the keys are open only up to the field
    // count, and the offsets and record length stay closed.
    LookupEnabling e = work.SelectDelimiter("44");
    EXPECT_EQ(work.Current().delimiter, 44);
    EXPECT_TRUE(e.delimiter);
    EXPECT_FALSE(e.recordLength);
    EXPECT_FALSE(e.offsets[0]);
    EXPECT_TRUE(e.lengths[1]);
    EXPECT_FALSE(e.lengths[2]);
    EXPECT_TRUE(e.keys[1]);

    // Fixed-length mode stores delimiter 0 and opens the record length and the offsets within the
    // field count.
    e = work.SelectFixedLength();
    EXPECT_EQ(work.Current().delimiter, 0);
    EXPECT_TRUE(e.recordLength);
    EXPECT_FALSE(e.delimiter);
    EXPECT_TRUE(e.offsets[1]);
    EXPECT_FALSE(e.offsets[2]);

    // Empty text still selects delimited mode in the enabling result, even though the stored
    // delimiter is 0.
    EXPECT_EQ(work.SelectDelimiter(""), LookupEnablingOf(2, true));
    EXPECT_EQ(work.Current().delimiter, 0);
    // Delimited by the radio button alone: the offsets stay closed.
    EXPECT_FALSE(work.SetFieldCount(3).offsets[2]);
}

TEST_F(LookupWorkTableTest, NoMatchActionFollowsReadOnce)
{
    work.Load(*project);
    EXPECT_EQ(work.ShowLookup(0).noMatchItems.size(), 6u);

    // With read-once on, the no-match list shrinks to two items, and stored action 3 is shown at
    // index 1.
    work.SetNoMatchIndex(3);  // "Show warning message & Insert"
    auto [items, index] = work.ToggleReadOnce();
    EXPECT_EQ(items, (std::vector<ListItem>{{1453}, {1454}}));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(work.Current().noMatchAction, 3);
    work.Commit(*project, texts.defaults, nullptr);
    work.Load(*project);
    // Index 0 in the read-once list maps back to action 2.
    EXPECT_EQ(work.ShowLookup(0).noMatchIndex, 1);  // OK again without a touch keeps 3
    work.SetNoMatchIndex(0);
    EXPECT_EQ(work.Current().noMatchAction, 2);

    // Turning read-once off brings back all six items, with action 2 at index 2.
    std::tie(items, index) = work.ToggleReadOnce();
    EXPECT_EQ(items.size(), 6u);
    EXPECT_EQ(index, 2);

    // Index 5 has no place in the read-once list, so toggling falls back to index 0 and action 2.
    work.SetNoMatchIndex(5);  // "Show warning & clear screen" cannot insert
    std::tie(items, index) = work.ToggleReadOnce();
    EXPECT_EQ(work.Current().noMatchAction, 2);
    EXPECT_EQ(index, 0);
}

TEST_F(LookupWorkTableTest, ResetGivesTheNewProjectLookups)
{
    // Every lookup starts far from the new-project values, so Reset must replace each one.
    for (LookupRecord& l : project->lookups) {
        l.recordLength = 40;
        l.fieldCount = 3;
        l.keyField = 2;
        l.fieldOffset[1] = 9;
        l.delimiter = 59;
        l.uploadable = 0;
        l.readOnce = 1;
        l.noMatchAction = 3;
    }
    work.Load(*project);
    work.ShowLookup(2);
    // Reset shows lookup 0 in fixed-length mode and makes every lookup match a fresh project byte
    // for byte.
    const LookupWorkTable::LookupView view = work.Reset();
    EXPECT_EQ(view.lookup, 0);
    EXPECT_FALSE(view.delimiterMode);
    const auto fresh = test::NewProject(texts.defaults);
    for (int n = 0; n < kLookupCount; ++n)
        EXPECT_EQ(std::memcmp(&work.lookups[n], &fresh->lookups[n], sizeof(LookupRecord)), 0) << n;
}

TEST_F(LookupWorkTableTest, TheCalculatorEntryTurnsFromEightToNine)
{
    PromptWorkTable prompts;
    prompts.LoadFromProject(*project, texts.defaults);
    constexpr int kMiscContinuous = 25;

    // Lookup index 2 decides whether the calculator menu entry reads 8 or 9.
    work.Load(*project);
    work.ShowLookup(2);
    work.TypeRecordLength("12");
    work.Commit(*project, texts.defaults, &prompts);
    EXPECT_EQ(prompts.Row(kMiscContinuous, 3), "8. Calculator       ");  // a length, but no fields

    // One field is enough to change the entry to 9, both in the prompt table and in the defaults'
    // short and long rows.
    work.SetFieldCount(1);
    work.Commit(*project, texts.defaults, &prompts);
    EXPECT_EQ(prompts.Row(kMiscContinuous, 3), "9. Calculator       ");
    EXPECT_EQ(texts.defaults.SystemMenuRow(0, false), "9. Calculator       ");
    EXPECT_EQ(texts.defaults.SystemMenuRow(0, true), "9.Calculator   ");
    // What the project stores changes only at the Startup page's commit.
    EXPECT_EQ(TextOf(project->system.sysMenuRow[0]), "8. Calculator       ");

    // Without the Startup page's copy only the defaults follow.
    work.SetFieldCount(0);
    // With no PromptWorkTable passed, only the defaults change back to 8.
    work.Commit(*project, texts.defaults, nullptr);
    EXPECT_EQ(texts.defaults.SystemMenuRow(0, false), "8. Calculator       ");
}

// The page warns about exactly the lookup records that the check before a
// download reports for the same reasons.
TEST_F(LookupWorkTableTest, PageWarningsAgreeWithTheCheck)
{
    struct Case {
        const char* name;
        int fieldCount, keyField, delimiter;
        std::vector<int> lengths;
        std::size_t warnings;
    };
    // keyField counts from 0, so key 3 is out of range for 3 fields. A lookup with no fields gets
    // no key warning. 200+54 plus one delimiter is 255 bytes and passes, while 200+55+1 is 256 and
    // fails.
    const Case cases[] = {
        {"fine", 3, 2, 44, {5, 10, 2}, 0},
        {"key at the count", 3, 3, 44, {5, 10, 2}, 1},
        {"key beyond", 2, 7, 0, {5, 10}, 1},
        {"no fields", 0, 5, 44, {}, 0},
        {"255 bytes", 2, 0, 44, {200, 54}, 0},
        {"256 bytes", 2, 0, 44, {200, 55}, 1},
        {"too long, bad key", 2, 4, 9, {250, 250}, 2},
        {"Enter", 1, 0, 13, {10}, 1},
    };
    for (const Case& c : cases) {
        auto p = test::NewProject(texts.defaults);
        LookupRecord& l = p->lookups[0];
        l.fieldCount = static_cast<Byte>(c.fieldCount);
        l.keyField = static_cast<Byte>(c.keyField);
        l.delimiter = static_cast<Byte>(c.delimiter);
        for (std::size_t k = 0; k < c.lengths.size(); ++k)
            l.fieldLength[k] = static_cast<Byte>(c.lengths[k]);
        // 15 is the sum of that case's field lengths, 5 and 10.
        if (c.delimiter == 0)
            l.recordLength = 15;
        LayOutDelimitedRecord(l);

        EXPECT_EQ(LookupWarnings(l).size(), c.warnings) << c.name;
        std::size_t reported = 0;
        // lookups[0] is reported as "lookup file 1", so only problems with that prefix count.
        for (const std::string& problem : CheckProject(*p))
            if (problem.rfind("lookup file 1 ", 0) == 0)
                ++reported;
        EXPECT_EQ(reported, c.warnings) << c.name;
    }
}

TEST(LookupWarnings, SayWhatIsWrong)
{
    // keyField 4 is shown as #5. The length is 200+100+0 plus two delimiters between three fields,
    // which is 302 bytes.
    LookupRecord l{};
    l.fieldCount = 3;
    l.keyField = 4;
    l.delimiter = 44;
    l.fieldLength[0] = 200;
    l.fieldLength[1] = 100;
    const auto warnings = LookupWarnings(l);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "The key field #5 is not one of the 3 fields: the terminal cannot find records by it. "
                           "Choose a key field.");
    EXPECT_EQ(warnings[1], "The record is too long: its fields and delimiters take up to 302 bytes, and a record "
                           "holds at most 255. Shorten the fields.");
}

}  // namespace
}  // namespace kestrin
