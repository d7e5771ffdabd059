/*
 * Tests the free rules behind the Form page's time stamp and branch dialogs. These are the date
 * and time headings built from a FormRecord's stamp fields, typing a one-character separator,
 * FormBackup's restore, and resetting branch targets that point past the last form.
 */
#include "editors/FormDialogRules.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kestrin {
namespace {

FormRecord StampForm()
{
    // Zero-filled, then every date and time part on with "/" and ":" separators, so each case
    // changes only what it tests.
    FormRecord f{};
    f.stampYear = f.stampMonth = f.stampDay = 1;
    f.dateSeparatorOn = 1;
    SetText(f.dateSeparator, "/");
    f.stampHour = f.stampMinute = f.stampSecond = 1;
    f.timeSeparatorOn = 1;
    SetText(f.timeSeparator, ":");
    return f;
}

TEST(FormDialogRules, DateHeadingFollowsStyleFlagsAndSeparator)
{
    struct Case {
        int style, yearDigits;
        bool year, month, day, separatorOn;
        const char* separator;
        const char* pattern;
    };
    // Style 0 orders year, month, day; style 1 month, day, year; and style 2 day, month, year.
    // yearDigits 1 shortens YYYY to YY, a separator goes only between two checked parts, and style
    // 3 yields an empty pattern.
    const Case cases[] = {
        {0, 0, true, true, true, true, "/", "YYYY/MM/DD"}, {2, 1, true, true, true, true, "/", "DD/MM/YY"},
        {1, 0, true, true, true, true, "/", "MM/DD/YYYY"}, {0, 0, true, true, true, false, "/", "YYYYMMDD"},
        {0, 0, true, true, false, true, "-", "YYYY-MM"},   {0, 0, false, true, true, true, "-", "MM-DD"},
        {0, 0, true, false, true, true, ".", "YYYY.DD"},  // the day follows a checked year
        {2, 0, true, false, false, true, ".", "YYYY"},     {0, 0, false, false, false, true, "/", ""},
        {3, 0, true, true, true, true, "/", ""},  // no such style
    };
    for (const Case& c : cases) {
        FormRecord f = StampForm();
        f.dateStyle = static_cast<Byte>(c.style);
        f.yearDigits = static_cast<Byte>(c.yearDigits);
        f.stampYear = c.year;
        f.stampMonth = c.month;
        f.stampDay = c.day;
        f.dateSeparatorOn = c.separatorOn;
        SetText(f.dateSeparator, c.separator);
        EXPECT_EQ(DateHeading(f), std::string("Date Format : ") + c.pattern) << c.pattern;
    }
}

TEST(FormDialogRules, TimeHeadingSeparatesOnlyAfterAnEarlierPart)
{
    struct Case {
        bool hour, minute, second, separatorOn;
        const char* pattern;
    };
    // With the minute off, hour and second still join with a single separator ("HH:SS").
    const Case cases[] = {
        {true, true, true, true, "HH:MM:SS"}, {true, false, true, true, "HH:SS"}, {false, true, false, true, "MM"},
        {false, true, true, true, "MM:SS"},   {false, false, true, true, "SS"},   {true, true, true, false, "HHMMSS"},
        {false, false, false, true, ""},
    };
    for (const Case& c : cases) {
        FormRecord f = StampForm();
        f.stampHour = c.hour;
        f.stampMinute = c.minute;
        f.stampSecond = c.second;
        f.timeSeparatorOn = c.separatorOn;
        EXPECT_EQ(TimeHeading(f), std::string("Time Format : ") + c.pattern) << c.pattern;
    }
}

TEST(FormDialogRules, HeadingsTakeTheLanguagePrefix)
{
    const FormRecord f = StampForm();
    // The given prefix replaces the English one as it stands, spacing included.
    EXPECT_EQ(DateHeading(f, "Datum: "), "Datum: YYYY/MM/DD");
    EXPECT_EQ(TimeHeading(f, "Zeit: "), "Zeit: HH:MM:SS");
}

TEST(FormDialogRules, SeparatorKeepsOneCharacter)
{
    char separator[2] = {'/', '\0'};
    // Only the first typed character is stored and returned; an empty text stores a terminator in
    // the first byte.
    EXPECT_EQ(TypeSeparator(separator, "-x"), "-");
    EXPECT_EQ(separator[0], '-');
    EXPECT_EQ(separator[1], '\0');
    EXPECT_EQ(TypeSeparator(separator, ""), "");
    EXPECT_EQ(separator[0], '\0');
}

TEST(FormDialogRules, BackupRestoresEveryFieldOfTheForm)
{
    FormRecord form = StampForm();
    form.branchTarget[2] = 12;
    const FormRecord before = form;
    // FormBackup copies the whole record here. Restore later writes it back over both the direct
    // edits and the cleared branch target.
    FormBackup backup(form);
    form.stampYear = 0;
    SetText(form.dateSeparator, "-");
    ClearInvalidBranchTargets(form);
    EXPECT_EQ(form.branchTarget[2], 0);

    backup.Restore();
    EXPECT_EQ(std::memcmp(&form, &before, sizeof form), 0);
}

TEST(FormDialogRules, BranchTargetsOutsideTheFormsBecomeDisable)
{
    FormRecord form{};
    const Byte targets[4] = {12, 3, 10, 11};
    std::memcpy(form.branchTarget, targets, 4);
    // Targets 11 and 12 become 0 (disable), while 3 and 10 stay as they are.
    ClearInvalidBranchTargets(form);
    EXPECT_EQ(form.branchTarget[0], 0);
    EXPECT_EQ(form.branchTarget[1], 3);
    EXPECT_EQ(form.branchTarget[2], 10);
    EXPECT_EQ(form.branchTarget[3], 0);
}

}  // namespace
}  // namespace kestrin
