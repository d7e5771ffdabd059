/*
 * Tests how RecordLayoutOf turns a form and the system settings into the columns of its record. It
 * covers which lines give a column, how each column is named, where the date and time stamp
 * stands, and how each field is written. RecordLayoutsOf collects the layouts of a project's forms
 * that make records with data. The last test checks that ComposeRecord over a layout gives the
 * same line as ComposePassDownRecord over the raw lines.
 */
#include "simulator/RecordLayout.h"

#include "simulator/PassDownRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrin {
namespace {

// Column names in order, so a test compares a whole layout in one line.
std::vector<std::string> Names(const RecordLayout& layout)
{
    std::vector<std::string> names;
    for (const RecordField& f : layout.fields)
        names.push_back(f.name);
    return names;
}

class RecordLayoutTest : public ::testing::Test {
protected:
    // Sets line j's type and prompt; the prompt is what names the column.
    void Line(int j, Byte type, const char* prompt)
    {
        form.dataType[j] = type;
        SetText(form.prompt[j], prompt);
    }

    FormRecord form{};
    SystemSettings system{};
};

TEST(RecordActions, WhichActionsSaveAndWhichMakeARecord)
{
    struct Case {
        int action;
        bool saves, makes;
    };
    // A pass-down makes a record without saving it, and the output-only actions make none. The
    // value 8, past the named actions, does neither.
    const Case cases[] = {
        {ActionSave, true, true},
        {ActionUpdateLookup, false, false},
        {ActionSaveAndUpdate, true, true},
        {ActionPassDown, false, true},
        {ActionOutputRecord, false, false},
        {ActionOutputScreen, false, false},
        {ActionSaveAndOutputRecord, true, true},
        {ActionSaveAndOutputScreen, true, true},
        {8, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SavesRecord(c.action), c.saves) << c.action;
        EXPECT_EQ(MakesRecord(c.action), c.makes) << c.action;
    }
}

TEST_F(RecordLayoutTest, AColumnPerLineThatHoldsData)
{
    Line(0, TypeFixed, "SHOP 7");
    Line(1, TypeInteger, "Qty:");
    Line(2, TypePrompt, "Scan now");
    Line(3, TypeText, "Item :  ");
    Line(4, TypeExtension, "");
    Line(5, TypeLookup, "Name:");  // does not save its data
    Line(6, TypeCounter, "No.");
    Line(7, TypeAuto, "Price");
    const RecordLayout layout = RecordLayoutOf(form, system, 4);
    EXPECT_EQ(layout.form, 4);
    // Prompt, extension, lookup and counter lines give no column of their own. Names lose a
    // trailing colon and blanks, and the extension line's data joins the Item column.
    EXPECT_EQ(Names(layout), (std::vector<std::string>{"SHOP 7", "Qty", "Item", "Price"}));
    ASSERT_EQ(layout.fields.size(), 4u);
    EXPECT_TRUE(layout.fields[0].isConstant);
    EXPECT_EQ(layout.fields[0].constant, "SHOP 7");
    EXPECT_EQ(layout.fields[1].type, ColumnType::Number);
    EXPECT_EQ(layout.fields[2].type, ColumnType::Text);
    EXPECT_EQ(layout.fields[2].line, 3);
    EXPECT_EQ(layout.fields[2].extensionLines, 1);
    EXPECT_EQ(layout.fields[3].type, ColumnType::Number);

    form.initialOn[5] = 1;  // the lookup saves its data now
    EXPECT_EQ(Names(RecordLayoutOf(form, system)),
              (std::vector<std::string>{"SHOP 7", "Qty", "Item", "Name", "Price"}));
    form.font = 1;  // four lines only
    EXPECT_EQ(Names(RecordLayoutOf(form, system)), (std::vector<std::string>{"SHOP 7", "Qty", "Item"}));
}

TEST_F(RecordLayoutTest, BlankAndRepeatedNamesAreMadeUnique)
{
    Line(0, TypeText, "");
    Line(1, TypeText, "qty:");
    Line(2, TypeText, "QTY");
    Line(3, TypeText, "Form");
    Line(4, TypeText, " raw :");
    Line(5, TypeText, ":");
    Line(6, TypeText, "Line 1");
    Line(7, TypeText, "note:");
    EXPECT_EQ(Names(RecordLayoutOf(form, system)),
              (std::vector<std::string>{"Line 1", "qty", "QTY 2", "Form 2", "raw 2", "Line 6", "Line 1 2", "note 2"}));
    Line(7, TypeText, "LINE");
    EXPECT_EQ(Names(RecordLayoutOf(form, system)).back(), "LINE 2");
}

TEST_F(RecordLayoutTest, StampColumnsStandWhereTheStampIs)
{
    Line(0, TypeText, "Item");
    form.stampPosition = 2;
    form.stampSplit = 1;
    // Position 2 puts the stamp after the data lines, and split 1 makes separate Date and Time
    // columns; position 1 puts one joined column before them.
    EXPECT_EQ(Names(RecordLayoutOf(form, system)), (std::vector<std::string>{"Item", "Date", "Time"}));
    form.stampPosition = 1;
    form.stampSplit = 0;
    const RecordLayout layout = RecordLayoutOf(form, system);
    EXPECT_EQ(Names(layout), (std::vector<std::string>{"Date and time", "Item"}));
    EXPECT_EQ(layout.fields[0].stamp, StampPart::DateAndTime);
    EXPECT_EQ(layout.fields[0].type, ColumnType::Stamp);
    Line(1, TypeText, "Date:");  // a prompt of the stamp's name
    form.stampSplit = 1;
    // The stamp columns take Date first, so the prompt that reads Date becomes Date 2.
    EXPECT_EQ(Names(RecordLayoutOf(form, system)), (std::vector<std::string>{"Date", "Time", "Item", "Date 2"}));
    form.stampPosition = 3;  // not a position the composer knows
    EXPECT_EQ(Names(RecordLayoutOf(form, system)), (std::vector<std::string>{"Item", "Date"}));
}

TEST_F(RecordLayoutTest, HowEachFieldIsWritten)
{
    system.delimiter1 = ';';
    system.delimiter2 = ' ';
    Line(0, TypeInteger, "Qty");
    form.prefixOn[0] = 1;
    SetText(form.prefixCode[0], "\x02Q");
    form.suffixOn[0] = 0;  // codes kept but off
    SetText(form.suffixCode[0], "\x03");
    form.fixedLengthOn[0] = 1;
    form.fixedLength[0] = 6;
    form.alignment[0] = 3;
    const RecordLayout layout = RecordLayoutOf(form, system);
    // The two system delimiters joined form the separator written between fields.
    EXPECT_EQ(layout.separators, "; ");
    const RecordField& f = layout.fields.at(0);
    EXPECT_EQ(f.prefix, "\x02Q");
    EXPECT_EQ(f.suffix, "");
    EXPECT_TRUE(f.fixedLengthOn);
    EXPECT_EQ(f.fixedLength, 6);
    // FieldText applies the fixed length only, not the prefix. Alignment 3 puts zeros before the
    // number, so 42 in six places gives 000042.
    EXPECT_EQ(FieldText(f, "42"), "000042");
    EXPECT_EQ(f.FillCharacter(), '0');
    form.dataType[0] = TypeText;  // a text keeps zeros
    // A fill character of 0 means the reader takes nothing off a text, so its own zeros stay.
    EXPECT_EQ(RecordLayoutOf(form, system).fields.at(0).FillCharacter(), 0);
}

TEST_F(RecordLayoutTest, ProjectLayoutsAreTheFormsThatMakeRecordsWithData)
{
    Project project{};
    project.system.delimiter1 = ',';
    const auto dataForm = [](FormRecord& f, int action) {
        f.dataType[0] = TypeText;
        f.recordAction = static_cast<Byte>(action);
    };
    dataForm(project.forms[0], ActionSave);
    dataForm(project.forms[1], ActionOutputRecord);
    dataForm(project.forms[2], ActionPassDown);
    project.forms[3].recordAction = ActionSave;  // no data lines
    project.forms[3].stampPosition = 2;
    dataForm(project.forms[9], ActionSaveAndOutputScreen);
    std::vector<int> forms;
    for (const RecordLayout& l : RecordLayoutsOf(project))
        forms.push_back(l.form);
    // Form numbers are 1-based. Form 2 only outputs a record, and form 4 has a stamp but no data
    // line, so neither has a layout.
    EXPECT_EQ(forms, (std::vector<int>{1, 3, 10}));
}

TEST_F(RecordLayoutTest, StampPatternWritesEachPartAtItsOwnWidth)
{
    Line(0, TypeText, "A");
    form.stampPosition = 2;
    form.dateStyle = 2;
    form.stampYear = form.stampMonth = form.stampDay = 1;
    form.yearDigits = 1;
    form.dateSeparatorOn = 1;
    SetText(form.dateSeparator, ".");
    form.stampMinute = form.stampSecond = 1;
    form.timeSeparatorOn = 1;
    SetText(form.timeSeparator, ":");
    const StampPattern p = RecordLayoutOf(form, system).stamp;
    const StampTime t{2026, 3, 5, 14, 7, 9};
    // Date style 2 writes day, month and a two-digit year with the chosen separator. Minutes and
    // seconds are zero-padded to two places, so the widths are 8 and 5.
    EXPECT_EQ(p.DateText(t), "05.03.26");
    EXPECT_EQ(p.DateWidth(), 8u);
    EXPECT_EQ(p.TimeText(t), "07:09");
    EXPECT_EQ(p.TimeWidth(), 5u);
}

// The composer and the layout are one: composing through the layout gives
// what the pass-down composer gives.
TEST_F(RecordLayoutTest, ComposingThroughTheLayoutIsThePassDownRecord)
{
    system.delimiter1 = ',';
    Line(0, TypeFixed, "S7");
    Line(1, TypeInteger, "Qty");
    form.fixedLengthOn[1] = 1;
    form.fixedLength[1] = 4;
    form.alignment[1] = 3;
    Line(2, TypeText, "Item");
    Line(3, TypeExtension, "");
    form.stampPosition = 1;
    form.stampHour = form.stampMinute = 1;
    const StampTime t{2026, 3, 5, 14, 30, 59};
    const std::array<std::string, kLineCount> lines = {"", "42", "AB", "CD"};
    const RecordLayout layout = RecordLayoutOf(form, system);
    // ComposeRecord takes one value per column: empty ones for the stamp and the constant, and the
    // text already joined with its extension. Hour and minute without a separator write 1430
    // first.
    EXPECT_EQ(ComposeRecord(layout, {"", "", "42", "ABCD"}, t), "1430,S7,0042,ABCD");
    EXPECT_EQ(ComposePassDownRecord(form, system, lines, t), "1430,S7,0042,ABCD");
}

}  // namespace
}  // namespace kestrin
