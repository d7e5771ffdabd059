/*
 * ComposePassDownRecord builds one record from a form's lines, their entered data, the system
 * separators and a stamp time. Each line that carries data gives a field: extension lines join the
 * field before them, fixed length and alignment size it, prefix and suffix codes frame it, and the
 * separators go between fields. A date and time stamp can go at the top or the end, and the record
 * is cut at kPassDownRecordMax. The fixture sets a comma separator and a stamp that is switched
 * off, each test turns lines on with TextLine, and Compose checks the result against the fixed
 * kNow.
 */
#include "simulator/PassDownRecord.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace kestrin {
namespace {

// A fixed time, so every expected stamp is a constant.
const StampTime kNow{2026, 3, 5, 14, 30, 59};

class PassDownRecordTest : public ::testing::Test {
protected:
    // All stamp parts and both stamp separators are on, but stampPosition stays 0, so no stamp is
    // written until a test sets it. StampFollowsStyle calls this again after resetting the form.
    void SetUp() override
    {
        system.delimiter1 = ',';  // the defaults: comma, no second separator
        // A stamp as a new form has it, switched off.
        form.stampSplit = 1;
        form.stampYear = form.stampMonth = form.stampDay = 1;
        form.dateSeparatorOn = 1;
        SetText(form.dateSeparator, "/");
        form.stampHour = form.stampMinute = form.stampSecond = 1;
        form.timeSeparatorOn = 1;
        SetText(form.timeSeparator, ":");
    }

    // Makes line j a text line with the given entry; data is indexed by line.
    void TextLine(int j, const char* entered)
    {
        form.dataType[j] = TypeText;
        data[static_cast<std::size_t>(j)] = entered;
    }

    std::string Compose() const { return ComposePassDownRecord(form, system, data, kNow); }

    FormRecord form{};
    SystemSettings system{};
    std::array<std::string, kLineCount> data;
};

TEST_F(PassDownRecordTest, JoinsFieldsWithTheSeparators)
{
    TextLine(0, "ABC");
    EXPECT_EQ(Compose(), "ABC");
    TextLine(1, "DEF");
    EXPECT_EQ(Compose(), "ABC,DEF");

    system.delimiter2 = '\t';
    // Both separators are written between fields, the first before the second, and a 0 separator
    // is left out.
    EXPECT_EQ(Compose(), "ABC,\tDEF");
    system.delimiter1 = 0;
    EXPECT_EQ(Compose(), "ABC\tDEF");
    system.delimiter2 = 0;
    EXPECT_EQ(Compose(), "ABCDEF");
}

TEST_F(PassDownRecordTest, FixedLengthPadsByAlignmentOrCuts)
{
    struct Case {
        int length, alignment;
        const char* entered;
        const char* field;
    };
    // Alignment 3 fills with zeros on the left, 0 with blanks on the right, 1 with blanks on the
    // left and 2 with zeros on the right. A longer entry keeps its start ("1234" becomes "123"),
    // and length 0 gives an empty field.
    const Case cases[] = {
        {5, 3, "42", "00042"}, {3, 3, "1234", "123"}, {5, 0, "42", "42   "}, {5, 1, "42", "   42"},
        {5, 2, "42", "42000"}, {2, 1, "42", "42"},    {0, 0, "42", ""},
    };
    TextLine(0, "A");
    TextLine(2, "Z");
    for (const Case& c : cases) {
        TextLine(1, c.entered);
        form.fixedLengthOn[1] = 1;
        form.fixedLength[1] = static_cast<Byte>(c.length);
        form.alignment[1] = static_cast<Byte>(c.alignment);
        EXPECT_EQ(Compose(), std::string("A,") + c.field + ",Z") << c.entered << " in " << c.length;
    }
}

TEST_F(PassDownRecordTest, PrefixAndSuffixCodesFrameTheField)
{
    TextLine(0, "A");
    TextLine(1, "42");
    form.prefixOn[1] = 1;
    SetText(form.prefixCode[1], "\x02#");
    form.suffixOn[1] = 1;
    SetText(form.suffixCode[1], "\x0d");
    form.fixedLengthOn[1] = 1;
    form.fixedLength[1] = 4;
    form.alignment[1] = 3;
    // The codes sit outside the fixed length: "42" padded to 4 as "0042", then framed.
    EXPECT_EQ(Compose(), "A,\x02#0042\x0d");

    form.prefixOn[1] = 0;  // codes stay stored but are not written
    EXPECT_EQ(Compose(), "A,0042\x0d");
}

TEST_F(PassDownRecordTest, AnEmptyFirstFieldIsFollowedByNoSeparator)
{
    TextLine(0, "");
    TextLine(1, "ABC");
    // A separator goes before a field only when the record already holds bytes, so an empty first
    // field adds none, while an empty later field still adds its separator.
    EXPECT_EQ(Compose(), "ABC");
    TextLine(0, "ABC");
    TextLine(1, "");
    EXPECT_EQ(Compose(), "ABC,");
}

TEST_F(PassDownRecordTest, TakesOnlyLinesThatCarryData)
{
    TextLine(0, "T");
    form.dataType[1] = TypeLookup;  // not saved: skipped
    data[1] = "L1";
    form.dataType[2] = TypeLookup;  // saved
    form.initialOn[2] = 1;
    data[2] = "L2";
    form.dataType[3] = TypeFixed;  // its prompt is its data
    SetText(form.prompt[3], "SHOP 7");
    form.dataType[4] = TypeCounter;
    data[4] = "0001";
    form.dataType[5] = TypePrompt;
    form.dataType[6] = TypeAlphameric;
    data[6] = "X";
    form.dataType[7] = TypeNil;
    data[7] = "N";
    // Only the text line, the lookup line with initialOn and the fixed line, through its prompt,
    // add fields here; the other lines add nothing.
    EXPECT_EQ(Compose(), "T,L2,SHOP 7");
}

TEST_F(PassDownRecordTest, ExtensionLinesContinueTheirField)
{
    TextLine(0, "ABCDEFGHIJ");
    for (int j : {1, 2})
        form.dataType[j] = TypeExtension;
    data[1] = "KLMNOPQRSTUVWXYZ0123";
    data[2] = "45";
    TextLine(3, "NEXT");
    // Extension lines join the line before them with no separator: 10 + 20 + 2 = 32 bytes in one
    // field.
    EXPECT_EQ(Compose(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345,NEXT");

    // The fixed length applies to the whole field.
    form.fixedLengthOn[0] = 1;
    form.fixedLength[0] = 12;
    // The 32 joined bytes are cut to 12 as one field.
    EXPECT_EQ(Compose(), "ABCDEFGHIJKL,NEXT");
}

TEST_F(PassDownRecordTest, LargeFontFormsHaveFourLines)
{
    form.font = 1;
    TextLine(0, "A");
    TextLine(3, "D");
    TextLine(4, "E");
    EXPECT_EQ(Compose(), "A,D");
}

TEST_F(PassDownRecordTest, StampAtTheEndOrTheTop)
{
    TextLine(0, "ABC");
    form.stampPosition = 2;
    // Position 2 puts the stamp at the end and 1 at the top; with stampSplit set, the date and the
    // time are separate fields.
    EXPECT_EQ(Compose(), "ABC,2026/03/05,14:30:59");
    form.stampPosition = 1;
    EXPECT_EQ(Compose(), "2026/03/05,14:30:59,ABC");
    form.stampPosition = 0;
    EXPECT_EQ(Compose(), "ABC");
}

TEST_F(PassDownRecordTest, StampFollowsStyleDigitsSeparatorsAndSplit)
{
    struct Case {
        const char* what;
        void (*change)(FormRecord&);
        const char* record;
    };
    const Case cases[] = {
        {"two-digit year", [](FormRecord& f) { f.yearDigits = 1; }, "ABC,26/03/05,14:30:59"},
        {"month.day.year", [](FormRecord& f) { f.dateStyle = 1; }, "ABC,03/05/2026,14:30:59"},
        {"day.month.year", [](FormRecord& f) { f.dateStyle = 2; }, "ABC,05/03/2026,14:30:59"},
        {"unknown style", [](FormRecord& f) { f.dateStyle = 3; }, "ABC,,14:30:59"},
        {"one field", [](FormRecord& f) { f.stampSplit = 0; }, "ABC,2026/03/0514:30:59"},
        {"no date separator", [](FormRecord& f) { f.dateSeparatorOn = 0; }, "ABC,20260305,14:30:59"},
        {"no year", [](FormRecord& f) { f.stampYear = 0; }, "ABC,03/05,14:30:59"},
        {"year and day", [](FormRecord& f) { f.stampMonth = 0; }, "ABC,2026/05,14:30:59"},
        {"no date at all, split", [](FormRecord& f) { f.stampYear = f.stampMonth = f.stampDay = 0; }, "ABC,,14:30:59"},
        {"minute and second", [](FormRecord& f) { f.stampHour = 0; }, "ABC,2026/03/05,30:59"},
        {"hour and second", [](FormRecord& f) { f.stampMinute = 0; }, "ABC,2026/03/05,14:59"},
        {"minute alone", [](FormRecord& f) { f.stampHour = f.stampSecond = 0; }, "ABC,2026/03/05,30"},
        {"no time separator", [](FormRecord& f) { f.timeSeparatorOn = 0; }, "ABC,2026/03/05,143059"},
        {"no time", [](FormRecord& f) { f.stampHour = f.stampMinute = f.stampSecond = 0; }, "ABC,2026/03/05,"},
    };
    for (const Case& c : cases) {
        // The form is reset and SetUp rerun, so one case's change does not carry into the next.
        form = FormRecord{};
        SetUp();
        form.stampPosition = 2;
        TextLine(0, "ABC");
        c.change(form);
        EXPECT_EQ(Compose(), c.record) << c.what;
    }
}

TEST_F(PassDownRecordTest, StampOfAnEmptyRecordStartsWithoutSeparator)
{
    form.stampPosition = 2;
    EXPECT_EQ(Compose(), "2026/03/05,14:30:59");
    form.stampYear = form.stampMonth = form.stampDay = 0;  // nothing before the time: no separator
    // With no date parts, the time is the first thing written and so gets no separator before it.
    EXPECT_EQ(Compose(), "14:30:59");
}

TEST_F(PassDownRecordTest, RecordStopsAtTheEndOfTheBuffer)
{
    for (int j = 0; j < kLineCount; ++j) {
        TextLine(j, "X");
        form.fixedLengthOn[j] = 1;
        form.fixedLength[j] = 255;
    }
    const std::string record = Compose();
    ASSERT_EQ(record.size(), kPassDownRecordMax);
    // Each field is "X" and 254 blanks. The first takes 255 bytes, its separator 1 more, and the
    // second is cut after 148 bytes, 404 in all, with ",X" starting at index 255.
    EXPECT_EQ(record.size(), 404u);
    EXPECT_EQ(record.substr(0, 2), "X ");
    EXPECT_EQ(record.substr(255, 2), ",X");
}

TEST_F(PassDownRecordTest, StampTimeComesFromTheLocalDateTime)
{
    const StampTime t = StampTimeOf(QDateTime(QDate(1999, 12, 31), QTime(23, 5, 7)));
    form.stampPosition = 2;
    form.yearDigits = 1;
    // With no data the stamp opens the record, and yearDigits 1 keeps two year digits.
    EXPECT_EQ(ComposePassDownRecord(form, system, data, t), "99/12/31,23:05:07");
}

}  // namespace
}  // namespace kestrin
