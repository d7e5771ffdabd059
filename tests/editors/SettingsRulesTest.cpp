#include "editors/SettingsRules.h"
#include "editors/SettingsWorkTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

using namespace kestrin;
using namespace kestrin::test;

namespace {

struct NumberCase {
    const char* typed;
    int stored;  // for the idle digit: the value before the change
    int value;
    const char* shown;  // nullptr: the edit keeps what was typed
};

NumberEntry Expected(const NumberCase& c)
{
    NumberEntry e;
    e.value = static_cast<Byte>(c.value);
    if (c.shown)
        e.shown = c.shown;
    return e;
}

TEST(SettingsRulesTest, BacklightIdleKeepsOneDigit)
{
    const NumberCase cases[] = {
        {"35", 3, 5, "5"},  // 5 typed after the 3
        {"53", 3, 5, "5"},  // 5 typed before it
        {"33", 3, 3, "3"},
        {"", 3, 1, "1"},    // the digit deleted
        {"30", 3, 1, "1"},  // a 0 after it leaves 0, which is not a time
        {"03", 3, 3, "3"},  // a 0 before it keeps it
        {"05", 3, 3, "3"},  // a leading zero keeps the stored digit
        {"0", 3, 1, "1"},
        {"x", 3, 1, "1"},
        {"7", 3, 7, nullptr},
        {"987", 3, 9, "9"},  // pasted digits: the first
        {"99999999999999999999", 2, 9, "9"},
        {"15", 15, 1, "1"},  // a damaged stored value shown again
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(ReadBacklightIdle(c.typed, static_cast<Byte>(c.stored)), Expected(c)) << c.typed;
}

TEST(SettingsRulesTest, StayTimeAndWedgeNumbers)
{
    const NumberCase stay[] = {
        {"150", 0, 15, "15"},   {"07", 0, 7, "7"},     {"", 0, 0, "0"},
        {"0", 0, 0, nullptr},   {"00", 0, 0, "0"},     {"ab", 0, 0, "0"},
        {"99", 0, 99, nullptr}, {"0150", 0, 15, "15"}, {"123456789012345678901234", 0, 12, "12"},
    };
    for (const NumberCase& c : stay)
        EXPECT_EQ(ReadPromptStay(c.typed), Expected(c)) << c.typed;

    const NumberCase wedge[] = {
        {"300", 0, 255, "255"},
        {"255", 0, 255, nullptr},
        {"007", 0, 7, "7"},
        {"", 0, 0, "0"},
        {"-5", 0, 0, "0"},
        {"12", 0, 12, nullptr},
        {"99999999999999", 0, 255, "255"},
    };
    for (const NumberCase& c : wedge)
        EXPECT_EQ(ReadWedgeNumber(c.typed), Expected(c)) << c.typed;
}

TEST(SettingsRulesTest, PasswordGivesOneMessageAndAtMostTenLettersOrDigits)
{
    struct Case {
        const char* typed;
        const char* text;
        int message;
    } const cases[] = {
        {"Abc123xyz9", "Abc123xyz9", 0},
        {"12-34-56", "123456", 1142},           // the dashes, and only they
        {"ABCDEFGHIJK", "ABCDEFGHIJ", 1141},    // an eleventh character
        {"abc-def-ghi-jkl", "abcdefgh", 1141},  // a paste: cut, cleaned, one message
        {"pass word", "password", 1142},
        {"\xE4"
         "b",
         "b", 1142},  // not ASCII
        {"", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadPassword(c.typed), (PasswordEntry{c.text, c.message})) << c.typed;
}

TEST(SettingsRulesTest, WedgeFlagsForEveryRadio)
{
    // Each radio alone, with the keypad box off, and what it writes.
    struct Case {
        WedgeChoice choice;
        Byte flags;
    } const cases[] = {
        {{0, 0, 0}, 0x80}, {{1, 0, 0}, 0x88}, {{2, 0, 0}, 0x90},  // digits layout 151-153
        {{0, 1, 0}, 0x82}, {{0, 2, 0}, 0x84},                     // lock type 155, 156
        {{0, 0, 1}, 0x40}, {{0, 0, 2}, 0x20},                     // always locked 158, ignore case 159
        {{2, 2, 2}, 0x34},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PackWedgeFlags(false, c.choice, 0), c.flags);
        EXPECT_EQ(PackWedgeFlags(true, c.choice, 0), c.flags | 1);
        EXPECT_EQ(WedgeChoiceOf(c.flags), c.choice);
    }
    // No capital lock bit shows "Auto-detection"; 6 wins over 5.
    EXPECT_EQ(WedgeChoiceOf(0x00).capsLock, 0);
    EXPECT_EQ(WedgeChoiceOf(0x60).capsLock, 1);
    // A group whose stored bits name no radio selects none and keeps its bits.
    const WedgeChoice odd = WedgeChoiceOf(0x1E);
    EXPECT_EQ(odd.digits, -1);
    EXPECT_EQ(odd.lockType, -1);
    EXPECT_EQ(PackWedgeFlags(false, odd, 0x1E), 0x9E);
}

TEST(SettingsRulesTest, SecurityBoxesMapToTheirBytes)
{
    SystemSettings s{};
    SecurityFlag(s, 101) = 1;
    SecurityFlag(s, 112) = 1;
    SecurityFlag(s, 113) = 1;
    SecurityFlag(s, 115) = 1;
    EXPECT_EQ(s.securityFlags[0], 1);
    EXPECT_EQ(s.securityFlags[11], 1);
    EXPECT_EQ(s.securityFlags2[0], 1);
    EXPECT_EQ(s.securityFlags2[2], 1);
    for (int box = kFirstSecurityBox; box <= kLastSecurityBox; ++box)
        EXPECT_EQ(SecurityBoxEnabled(s, box), box < 107) << box;
    s.securityFlags[0] = 0;
    for (int box = kFirstSecurityBox; box <= kLastSecurityBox; ++box)
        EXPECT_TRUE(SecurityBoxEnabled(s, box)) << box;
}

class SettingsWorkTableTest : public ::testing::Test {
protected:
    EnglishTexts texts;
    std::unique_ptr<Project> project = NewProject(texts.defaults);
    SettingsWorkTable work;
};

TEST_F(SettingsWorkTableTest, CommitWritesOnlyTheOwnedFields)
{
    project->system.separateFiles = 1;  // the Menu page's
    work.Load(*project);
    // Everything in the working block changes; the project takes only what
    // this page and its dialogs own.
    for (std::size_t i = 0; i < sizeof(SystemSettings); ++i)
        reinterpret_cast<Byte*>(&work.settings)[i] = static_cast<Byte>(0x41 + i % 26);
    work.settings.password[10] = '\0';
    const Project before = *project;
    work.Commit(*project);

    struct Field {
        std::size_t offset, size;
    };
    const std::vector<Field> owned = {
        {5, 1},   {6, 21},  {27, 1}, {28, 1},  {29, 1},   {30, 1},  {31, 1},  {32, 1},  {33, 1},   {34, 12},
        {46, 12}, {58, 10}, {82, 1}, {115, 1}, {116, 21}, {137, 1}, {138, 1}, {139, 1}, {140, 10},
    };
    const Byte* now = reinterpret_cast<const Byte*>(&project->system);
    const Byte* was = reinterpret_cast<const Byte*>(&before.system);
    const Byte* worked = reinterpret_cast<const Byte*>(&work.settings);
    for (std::size_t i = 0; i < sizeof(SystemSettings); ++i) {
        bool isOwned = false;
        for (const Field& f : owned)
            isOwned = isOwned || (i >= f.offset && i < f.offset + f.size);
        EXPECT_EQ(now[i], isOwned ? worked[i] : was[i]) << "byte " << i;
    }
    EXPECT_EQ(project->system.separateFiles, 1);
}

TEST_F(SettingsWorkTableTest, ARunOnPasswordIsCommittedTerminatedAtTen)
{
    work.Load(*project);
    std::memcpy(work.settings.password, "ABCDEFGHIJKL", 12);  // no NUL anywhere
    work.Commit(*project);
    EXPECT_EQ(TextOf(project->system.password), "ABCDEFGHIJ");
}

TEST_F(SettingsWorkTableTest, ResetKeepsTheFunctionKeySwitchAndLeavesTheProject)
{
    project->system.fnKeysOn = 1;
    project->system.uploadPort = 4;
    project->system.promptStay = 0;
    project->wedge.keyboardType = 2;
    project->wedge.addCrLf = 0;
    SetText(project->system.password, "SECRET");
    work.Load(*project);
    EXPECT_FALSE(work.stayOnLcd);
    work.Reset();
    EXPECT_EQ(work.settings.fnKeysOn, 1);
    EXPECT_EQ(work.settings.uploadPort, 1);
    EXPECT_EQ(work.settings.promptStay, 6);
    EXPECT_EQ(work.settings.password[0], '\0');
    EXPECT_TRUE(work.stayOnLcd);
    EXPECT_EQ(work.wedge.keyboardType, 0);
    EXPECT_EQ(work.wedge.addCrLf, 1);
    EXPECT_EQ(project->wedge.keyboardType, 2);  // only the wedge dialog's OK writes it

    bool dirty = false;
    work.AcceptWedge(work.wedge, *project, dirty);
    EXPECT_TRUE(dirty);
    EXPECT_EQ(project->wedge.keyboardType, 0);
    EXPECT_EQ(project->wedge.addCrLf, 1);
    EXPECT_EQ(TextOf(project->system.password), "SECRET");  // the rest waits for the sheet's OK
}

TEST_F(SettingsWorkTableTest, StayTimeZeroUnderStayOnTheLcdIsKeptAndFlagged)
{
    work.Load(*project);
    EXPECT_TRUE(work.stayOnLcd);
    EXPECT_FALSE(work.Enabling().stayZeroHint);
    work.TypePromptStay("0");
    EXPECT_EQ(work.settings.promptStay, 0);
    EXPECT_TRUE(work.stayOnLcd);
    EXPECT_TRUE(work.Enabling().stayZeroHint);
    work.SetEntryOption(0);  // "No prompt": nothing stays, nothing to say
    EXPECT_FALSE(work.Enabling().stayZeroHint);
    EXPECT_FALSE(work.Enabling().stayRadios);
    work.SetEntryOption(2);
    work.ChoosePressAnyKey();
    EXPECT_FALSE(work.Enabling().stayZeroHint);
    EXPECT_FALSE(work.Enabling().stayTime);
}

}  // namespace
