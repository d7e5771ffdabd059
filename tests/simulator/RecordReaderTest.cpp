/*
 * Tests reading a composed record line back into its fields. A RecordLayout built from a form goes
 * to ReadRecord or a RecordReader, which gives a RecordReading: a fit of No, One or SeveralWays,
 * one span per field, the count of empty first fields, a mask of fields with uncertain filling,
 * and flags for a cut or abandoned parse. FieldValues and FieldValue take the filling off each
 * span, ReadStamp parses stamp spans, and RecordMatcher tries a line against every layout of a
 * project. The last test composes random forms and data and checks that reading undoes composing.
 */
#include "simulator/RecordReader.h"

#include "simulator/PassDownRecord.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using Fit = RecordReading::Fit;

// Reads the line by the layout and copies each field's value, filling taken off, into owned
// strings, since the views point into the line.
std::vector<std::string> Values(const RecordLayout& layout, std::string_view line)
{
    const RecordReading r = ReadRecord(layout, line);
    std::vector<std::string> out;
    for (std::string_view v : FieldValues(layout, r, line))
        out.emplace_back(v);
    return out;
}

class RecordReaderTest : public ::testing::Test {
protected:
    // Fields are separated by a comma unless a test sets delimiter1 otherwise; 0 means no
    // separator at all.
    void SetUp() override { system.delimiter1 = ','; }

    // Turns on fixed length for line j; the alignment picks where the filling goes and with what,
    // as the fill cases below show.
    void Fixed(int j, int length, int alignment)
    {
        form.fixedLengthOn[j] = 1;
        form.fixedLength[j] = static_cast<Byte>(length);
        form.alignment[j] = static_cast<Byte>(alignment);
    }
    // Every layout here is numbered form 1, the number the matcher's notes print.
    RecordLayout Layout() const { return RecordLayoutOf(form, system, 1); }

    FormRecord form{};
    SystemSettings system{};
};

TEST_F(RecordReaderTest, ReadsTheFieldsBack)
{
    form.dataType[0] = TypeText;
    form.dataType[1] = TypeInteger;
    form.dataType[2] = TypeText;
    EXPECT_EQ(Values(Layout(), "ABC,42,X Y"), (std::vector<std::string>{"ABC", "42", "X Y"}));
    EXPECT_EQ(Values(Layout(), "ABC,,"), (std::vector<std::string>{"ABC", "", ""}));
    // The first fields were empty: no separator was written for them.
    EXPECT_EQ(Values(Layout(), "42,X"), (std::vector<std::string>{"", "42", "X"}));
    // One value goes to the last field; the two before it read as empty, with their separators
    // left out.
    EXPECT_EQ(Values(Layout(), "X"), (std::vector<std::string>{"", "", "X"}));
    // An empty line reads as every field empty.
    EXPECT_EQ(Values(Layout(), ""), (std::vector<std::string>{"", "", ""}));
    // The last text holds the separator. The line also reads as two empty
    // fields and the whole line, with more empty first fields.
    EXPECT_EQ(Values(Layout(), "A,1,B,C"), (std::vector<std::string>{"A", "1", "B,C"}));
    // emptyFirstFields counts the leading fields read as empty and unwritten; the reading with the
    // fewest of them is the one given.
    EXPECT_EQ(ReadRecord(Layout(), "A,1,B,C").emptyFirstFields, 0);
    // Only so does a line of another shape read.
    EXPECT_EQ(Values(Layout(), "A,4x,B"), (std::vector<std::string>{"", "", "A,4x,B"}));
    // 4x is no integer, so the middle field can't take it. Only the reading with both first fields
    // empty and the whole line as the last text is left.
    EXPECT_EQ(ReadRecord(Layout(), "A,4x,B").emptyFirstFields, 2);
    // With a number last: a letter in a number, too few separators.
    form.dataType[2] = TypeInteger;
    // With a number last, the whole line can no longer fall into the final field, so a line that
    // breaks a type has no reading. 4x and x are no integers, and A,1 leaves A in a number field
    // however many first fields are empty.
    EXPECT_EQ(ReadRecord(Layout(), "A,4x,5").fit, Fit::No);
    EXPECT_EQ(ReadRecord(Layout(), "A,1").fit, Fit::No);
    EXPECT_EQ(ReadRecord(Layout(), "A,B,1,x").fit, Fit::No);
}

TEST_F(RecordReaderTest, UndoesFillingByAlignmentAndType)
{
    struct Case {
        Byte type;
        int length, alignment;
        const char* stored;
        const char* value;
    };
    // Alignment 0 takes blanks off the end, 1 blanks off the front, 2 zeros off the end and 3
    // zeros off the front. Zeros come off integer, real and auto fields but not text or letter
    // ones. A number keeps a 0 before its point or when it is all zeros, as 000.5 gives 0.5 and
    // 00000 gives 0.
    const Case cases[] = {
        {TypeText, 5, 0, "AB   ", "AB"},    {TypeText, 5, 1, "   AB", "AB"},
        {TypeText, 5, 3, "00007", "00007"},  // a text keeps its zeros
        {TypeText, 5, 2, "70000", "70000"}, {TypeInteger, 5, 3, "00042", "42"},
        {TypeInteger, 5, 3, "00000", "0"},  {TypeInteger, 5, 2, "42000", "42"},
        {TypeInteger, 5, 1, "   42", "42"}, {TypeInteger, 5, 0, "     ", ""},
        {TypeAuto, 5, 3, "000.5", "0.5"},   {TypeReal, 6, 2, "1.2500", "1.25"},
        {TypeInteger, 3, 3, "123", "123"},                                      // cut or exact: nothing to undo
        {TypeLetter, 4, 3, "00AB", "00AB"}, {TypeInteger, 4, 7, "42  ", "42"},  // an unknown alignment fills as 0
    };
    for (const Case& c : cases) {
        form = FormRecord{};
        form.dataType[0] = c.type;
        Fixed(0, c.length, c.alignment);
        const RecordLayout layout = Layout();
        const RecordReading r = ReadRecord(layout, c.stored);
        // Fixed length alone bounds the field, so each stored text reads exactly one way.
        ASSERT_EQ(r.fit, Fit::One) << c.stored;
        // spans[0].In gives the stored characters; FieldValue then undoes the filling by the
        // field's type and alignment.
        EXPECT_EQ(FieldValue(layout.fields[0], r.spans[0].In(c.stored)), c.value) << c.stored;
    }
}

TEST_F(RecordReaderTest, FixedLengthsPrefixesAndSuffixesSeparateFields)
{
    system.delimiter1 = 0;  // no separators at all
    form.dataType[0] = TypeInteger;
    Fixed(0, 4, 3);
    form.dataType[1] = TypeText;
    form.prefixOn[1] = 1;
    SetText(form.prefixCode[1], "\x02");
    form.suffixOn[1] = 1;
    SetText(form.suffixCode[1], "\x03");
    form.dataType[2] = TypeInteger;
    // Field 0 ends after its four fixed characters. Field 1 runs from its prefix to its suffix, so
    // the comma inside it is data. Field 2 takes what is left.
    EXPECT_EQ(Values(Layout(), "0042\x02"
                               "A,B\x03"
                               "17"),
              (std::vector<std::string>{"42", "A,B", "17"}));
    EXPECT_EQ(ReadRecord(Layout(), "0042\x02"
                                   "AB"
                                   "17")
                  .fit,
              Fit::No);  // the suffix is missing
}

TEST_F(RecordReaderTest, ReadsTheStampBack)
{
    form.dataType[0] = TypeText;
    // The stamp set here stands after the data as two fields, a date and a time, as spans 1 and 2
    // show.
    test::SetFullStamp(form, 2, true);
    const RecordLayout layout = Layout();
    const std::string line = "ABC,2026/03/05,14:30:59";
    const RecordReading r = ReadRecord(layout, line);
    ASSERT_EQ(r.fit, Fit::One);
    EXPECT_EQ(r.spans[1].In(line), "2026/03/05");
    // ReadStamp parses each part by the layout's stamp pattern; IsoText writes the components it
    // found.
    const StampValue date = ReadStamp(layout.stamp, StampPart::Date, r.spans[1].In(line));
    const StampValue time = ReadStamp(layout.stamp, StampPart::Time, r.spans[2].In(line));
    EXPECT_EQ(IsoText(date), "2026-03-05");
    EXPECT_EQ(IsoText(time), "14:30:59");
    // Digits where the stamp has them, within their range.
    for (const char* wrong : {"ABC,2026/13/05,14:30:59", "ABC,2026-03-05,14:30:59", "ABC,2026/03/05,24:30:59",
                              "ABC,2026/03/05,14:30", "ABC,26/03/05,14:30:59"})
        EXPECT_EQ(ReadRecord(layout, wrong).fit, Fit::No) << wrong;

    // Joined into one field with a two-digit year, the date and time meet without a separator and
    // are cut apart by the pattern's widths; 26 reads as 2026.
    form.stampSplit = 0;
    form.yearDigits = 1;
    const RecordLayout joined = Layout();
    const std::string one = "ABC,26/03/0514:30:59";
    const RecordReading j = ReadRecord(joined, one);
    ASSERT_EQ(j.fit, Fit::One);
    EXPECT_EQ(IsoText(ReadStamp(joined.stamp, StampPart::DateAndTime, j.spans[1].In(one))), "2026-03-05T14:30:59");
}

TEST(NumberTextTest, PlainDecimalsOrNothing)
{
    // Only digits with at most one point make a number. Leading zeros go, but one digit stays
    // before the point (.50 gives 0.50, 000 gives 0), and a bare trailing point goes. A sign, a
    // blank, a letter or a second point give empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"007", "7"}, {"0", "0"}, {"000", "0"},  {"42", "42"}, {"5.", "5"}, {".50", "0.50"}, {"0012.5", "12.5"},
        {"", ""},     {".", ""},  {"1.2.3", ""}, {"12a", ""},  {"-5", ""},  {" 5", ""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(NumberText(value), text) << value;
}

TEST(StampIsoText, WritesTheComponentsItHas)
{
    struct Case {
        StampValue v;
        const char* iso;
    };
    // A value of -1 marks a missing component. Date parts must run without a gap, so year and day
    // with no month give nothing. A missing year is written with leading hyphens, a time needs its
    // hour, and a full date and time join with T.
    const Case cases[] = {
        {{2026, 3, 5, -1, -1, -1}, "2026-03-05"},
        {{2026, 3, -1, -1, -1, -1}, "2026-03"},
        {{2026, -1, -1, -1, -1, -1}, "2026"},
        {{-1, 3, 5, -1, -1, -1}, "--03-05"},
        {{-1, -1, 5, -1, -1, -1}, "---05"},
        {{2026, -1, 5, -1, -1, -1}, ""},
        {{-1, -1, -1, 14, 30, -1}, "14:30"},
        {{-1, -1, -1, -1, 30, 59}, ""},
        {{2026, 3, 5, 9, 5, 0}, "2026-03-05T09:05:00"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsoText(c.v), c.iso) << c.iso;
}

// Where the composition cannot be undone: each case of the reader's table,
// with the line it gives and how the reader marks it.
TEST_F(RecordReaderTest, AmbiguousCompositionsAreMarkedNotGuessed)
{
    struct Case {
        const char* what;
        void (*form)(FormRecord&, SystemSettings&);
        std::array<std::string, kLineCount> data;
        Fit fit;
        // The expected uncertainFill mask, bit i for field i.
        std::uint32_t uncertain;
        const char* reading;  // the fields read, joined by |, when there is one way
    };
    // Two text fields: either may hold a comma, so a comma alone can't tell them apart.
    const auto twoTexts = [](FormRecord& f, SystemSettings&) { f.dataType[0] = f.dataType[1] = TypeText; };
    const Case cases[] = {
        {"a field holds the separator", twoTexts, {"A,B", "C"}, Fit::SeveralWays, 0, ""},
        {"a field holds the separator, one split only",
         [](FormRecord& f, SystemSettings&) { f.dataType[0] = TypeText, f.dataType[1] = TypeInteger; },
         {"A,B", "5"},
         Fit::One,
         0,
         "A,B|5"},
        {"fields meet without a separator",
         [](FormRecord& f, SystemSettings& s) { f.dataType[0] = f.dataType[1] = TypeText, s.delimiter1 = 0; },
         {"AB", "CD"},
         Fit::SeveralWays,
         0,
         ""},
        {"types tell fields apart without a separator",
         [](FormRecord& f, SystemSettings& s) {
             // A letter field can't take digits and an integer field can't take letters, so the
             // change of type marks the border.
             f.dataType[0] = TypeLetter, f.dataType[1] = TypeInteger, s.delimiter1 = 0;
         },
         {"AB", "12"},
         Fit::One,
         0,
         "AB|12"},
        {"the first field is empty", twoTexts, {"", "C"}, Fit::One, 0, "|C"},
        {"the first field is empty and the second holds the separator", twoTexts, {"", "B,C"}, Fit::One, 0, "B|C"},
        {"zeros filled at the end of a whole number",
         [](FormRecord& f, SystemSettings&) {
             // Alignment 2 fills zeros at the end, so 42 is written 42000, and 420 or 4200 would
             // be written the same; bit 0 of the mask marks that.
             f.dataType[0] = TypeInteger, f.fixedLengthOn[0] = 1, f.fixedLength[0] = 5, f.alignment[0] = 2;
         },
         {"42"},
         Fit::One,
         1,
         "42"},
        {"zeros filled at the end of a number with a point",
         [](FormRecord& f, SystemSettings&) {
             // 4.2 is written 4.200 and reads back as 4.2 with no bit set in the mask.
             f.dataType[0] = TypeAuto, f.fixedLengthOn[0] = 1, f.fixedLength[0] = 5, f.alignment[0] = 2;
         },
         {"4.2"},
         Fit::One,
         0,
         "4.2"},
        {"blanks at the end of a text where the filling goes",
         [](FormRecord& f, SystemSettings&) {
             // The text's own end blank is taken off with the filling: it reads as AB, and the
             // mask stays 0.
             f.dataType[0] = TypeText, f.fixedLengthOn[0] = 1, f.fixedLength[0] = 5, f.alignment[0] = 0;
         },
         {"AB "},
         Fit::One,
         0,
         "AB"},
    };
    for (const Case& c : cases) {
        form = FormRecord{};
        system = SystemSettings{};
        system.delimiter1 = ',';
        c.form(form, system);
        const RecordLayout layout = Layout();
        // The line comes from the pass-down composer with a default stamp time, so each case
        // checks reading against real composition.
        const std::string line = ComposePassDownRecord(form, system, c.data, {});
        const RecordReader reader(layout);
        const RecordReading r = reader.Read(line);
        EXPECT_EQ(r.fit, c.fit) << c.what << ": " << line;
        EXPECT_EQ(r.uncertainFill, c.uncertain) << c.what;
        std::string read;
        const std::vector<std::string_view> values = FieldValues(layout, r, line);
        // Joins the values with a bar so a case's expected reading fits in one string.
        for (std::size_t i = 0; i < values.size(); ++i)
            read += (i == 0 ? "" : "|") + std::string(values[i]);
        if (c.fit == Fit::One) {
            EXPECT_EQ(read, c.reading) << c.what;
        }
        // More than one way means two readings that compose the same line.
        const std::vector<RecordReading> ways = reader.ReadWays(line, 3);
        // Asked for up to 3 readings, the reader finds more than one exactly when it reported
        // SeveralWays, and each must recompose to the line.
        EXPECT_EQ(ways.size() > 1, c.fit == Fit::SeveralWays) << c.what;
        for (const RecordReading& way : ways) {
            std::vector<std::string> values;
            for (std::string_view v : FieldValues(layout, way, line))
                values.emplace_back(v);
            EXPECT_EQ(ComposeRecord(layout, values, {}), line) << c.what;
        }
    }
}

TEST_F(RecordReaderTest, ARecordCutAtTheBufferIsMarked)
{
    for (int j = 0; j < 2; ++j) {
        form.dataType[j] = TypeInteger;
        // Two integers of 250 characters each with a comma between need 501 characters, more than
        // the buffer holds, so the composed line stops at kPassDownRecordMax.
        Fixed(j, 250, 3);
    }
    const std::string line = ComposePassDownRecord(form, system, {"1", "2"}, {});
    ASSERT_EQ(line.size(), kPassDownRecordMax);
    const RecordReading r = ReadRecord(Layout(), line);
    ASSERT_EQ(r.fit, Fit::One);
    EXPECT_TRUE(r.cut);
    EXPECT_EQ(FieldValue(Layout().fields[0], r.spans[0].In(line)), "1");
    // The second field keeps what fit: 250 characters, a comma and 153 more make the
    // kPassDownRecordMax of 404.
    EXPECT_EQ(r.spans[1].length, 153u);
    // A line longer than the buffer was never composed.
    EXPECT_EQ(ReadRecord(Layout(), line + "0").fit, Fit::No);
}

// Eight texts without separators and a suffix the line lacks: every split
// has to be tried to find that none fits. The reader stops early and says so.
TEST_F(RecordReaderTest, ALineOfTooManySplitsIsGivenUp)
{
    system.delimiter1 = 0;
    for (int j = 0; j < kLineCount; ++j)
        form.dataType[j] = TypeText;
    form.suffixOn[7] = 1;
    SetText(form.suffixCode[7], "#");
    // 300 characters leave too many ways to cut eight texts for the reader to try them all.
    const std::string line(300, 'A');
    const RecordReading r = ReadRecord(Layout(), line);
    EXPECT_EQ(r.fit, Fit::No);
    EXPECT_TRUE(r.gaveUp);
    EXPECT_TRUE(RecordReader(Layout()).ReadWays(line, 2).empty());
    const RecordMatcher matcher({Layout()});
    // The matcher's note names the form it could not finish reading.
    EXPECT_EQ(matcher.Note(matcher.Match(line)),
              "fits no form of the project, or form 1 in too many ways to read (fields meet without separators)");
    // A short line is read to the end.
    EXPECT_FALSE(ReadRecord(Layout(), "AAAA").gaveUp);
}

TEST(RecordMatcherTest, ALineGoesToTheOneFormItFits)
{
    Project project{};
    project.system.delimiter1 = ',';
    FormRecord& receiving = project.forms[0];
    receiving.dataType[0] = TypeFixed;
    SetText(receiving.prompt[0], "RECEIVING");
    receiving.dataType[1] = TypeInteger;
    receiving.dataType[2] = TypeText;
    receiving.dataType[3] = TypeText;
    FormRecord& count = project.forms[1];
    count.dataType[0] = TypeFixed;
    SetText(count.prompt[0], "COUNT");
    count.dataType[1] = TypeText;
    count.dataType[2] = TypeInteger;
    // Form 3 copies form 2; the blank at the end of its constant is all that tells their lines
    // apart.
    project.forms[2] = count;  // the same layout twice
    SetText(project.forms[2].prompt[0], "COUNT ");
    project.forms[3].dataType[0] = TypeInteger;
    project.forms[3].dataType[1] = TypeInteger;
    project.forms[3].recordAction = ActionOutputScreen;  // makes no record
    // Form 4 makes no record, so it has no layout, and 5,6 below fits nothing even though it holds
    // two integers.
    const RecordMatcher matcher(RecordLayoutsOf(project));

    struct Case {
        const char* line;
        int form;  // 0: not matched
        const char* note;
    };
    // RECEIVING,,, fits form 1 with its three data fields empty. The extra comma in the M6,M8 line
    // can go to either last text, so that line is left unmatched.
    const Case cases[] = {
        {"RECEIVING,5,BOLT,M6", 1, ""},
        {"RECEIVING,,,", 1, ""},
        {"COUNT,A1,12", 2, ""},
        {"COUNT ,A1,12", 3, ""},
        {"RECEIVING,5,BOLT,M6,M8", 0,
         "fits form 1 in more than one way (a field may hold the separator, or fields meet without one)"},
        {"5,6", 0, "fits no form of the project"},
        {"", 0, "fits no form of the project"},
    };
    for (const Case& c : cases) {
        const RecordMatch m = matcher.Match(c.line);
        // m.layout indexes the matcher's layouts; its form number is what the cases expect.
        EXPECT_EQ(m.Matched() ? matcher.Layouts()[static_cast<std::size_t>(m.layout)].form : 0, c.form) << c.line;
        EXPECT_EQ(matcher.Note(m), c.note) << c.line;
    }

    // With the blank gone, forms 2 and 3 have the same layout, and a line that fits both goes to
    // neither.
    SetText(project.forms[2].prompt[0], "COUNT");
    const RecordMatcher twins(RecordLayoutsOf(project));
    const RecordMatch m = twins.Match("COUNT,A1,12");
    EXPECT_FALSE(m.Matched());
    EXPECT_EQ(twins.Note(m), "fits more than one form: form 2, form 3");
}

// Compose records from random forms and random data, read them back: the
// fields come back wherever there is one way to read the line, and where
// there are more, each of them composes the same line.
TEST(RecordReaderProperty, ComposeThenReadGivesTheFieldsBack)
{
    // A fixed seed makes every run draw the same forms, so a failing round can be found again by
    // its number.
    std::mt19937 random(20260305);
    // pick(n) gives 0 to n-1, and chance(p) is true about p times in 100.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto chance = [&](int percent) { return pick(100) < percent; };
    // Letters, digits, blanks, every separator drawn below, two control bytes and a byte above
    // 127. Data and codes can therefore hold the separator or look like a prefix.
    const std::string textBytes = "ABCXYZabc 0123456789,;/:-.\t\x02\x03\xe9";
    const auto randomText = [&](const std::string& alphabet, int maxLength) {
        std::string s;
        for (int n = pick(maxLength + 1); n > 0; --n)
            s += alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
        return s;
    };
    // Each type gets characters of its own kind, so typed fields mostly read back, while texts get
    // anything.
    const auto dataFor = [&](Byte type) -> std::string {
        switch (type) {
        case TypeInteger: return randomText("0123456789", 6);
        case TypeReal:
        case TypeAuto: return randomText("0123456789.", 6);
        case TypeLetter: return randomText("ABCDEFXYZabcxyz", 6);
        case TypeBoolean: return randomText("01YNynTFtf", 1);
        default: return randomText(textBytes, 8);
        }
    };
    const Byte types[] = {TypeNil,   TypeText,   TypeText,    TypeInteger,   TypeInteger,
                          TypeReal,  TypeLetter, TypeAuto,    TypeBoolean,   TypeLookup,
                          TypeFixed, TypePrompt, TypeCounter, TypeExtension, TypeAlphameric};

    int one = 0;
    int severalWays = 0;
    int cut = 0;
    for (int round = 0; round < 5000; ++round) {
        FormRecord form{};
        SystemSettings system{};
        // The comma is drawn more often; 0 composes with no separator at all.
        const Byte delimiters[] = {',', ',', ',', ';', '\t', '/', 0};
        system.delimiter1 = delimiters[pick(7)];
        system.delimiter2 = chance(15) ? Byte{' '} : Byte{0};
        form.font = chance(15) ? 1 : 0;
        std::array<std::string, kLineCount> data;
        for (int j = 0; j < kLineCount; ++j) {
            const Byte t = types[pick(static_cast<int>(std::size(types)))];
            form.dataType[j] = t;
            SetText(form.prompt[j], randomText(textBytes, 6));
            form.initialOn[j] = chance(30) ? 1 : 0;
            if (chance(10))
                SetText(form.initialValue[j], randomText(textBytes, 4));
            form.prefixOn[j] = chance(20) ? 1 : 0;
            SetText(form.prefixCode[j], randomText(textBytes, 3));
            form.suffixOn[j] = chance(20) ? 1 : 0;
            SetText(form.suffixCode[j], randomText(textBytes, 3));
            form.fixedLengthOn[j] = chance(35) ? 1 : 0;
            // A length of 255 turns up now and then so that records run past the buffer and get
            // cut.
            form.fixedLength[j] = static_cast<Byte>(chance(5) ? 255 : pick(9));
            // Alignments run 0 to 4, one past the four the fill cases name.
            form.alignment[j] = static_cast<Byte>(pick(5));
            // What the line holds: its type's characters, or its initial value.
            data[static_cast<std::size_t>(j)] = form.initialOn[j] != 0 && t != TypeLookup && chance(30)
                                                    ? std::string(TextOf(form.initialValue[j]))
                                                    : dataFor(t);
        }
        form.stampPosition = static_cast<Byte>(pick(3));
        form.stampSplit = chance(60) ? 1 : 0;
        form.dateStyle = static_cast<Byte>(pick(4));
        form.yearDigits = chance(50) ? 1 : 0;
        form.stampYear = chance(70) ? 1 : 0;
        form.stampMonth = chance(70) ? 1 : 0;
        form.stampDay = chance(70) ? 1 : 0;
        form.dateSeparatorOn = chance(70) ? 1 : 0;
        SetText(form.dateSeparator, std::string(1, "/.-,"[pick(4)]));
        form.stampHour = chance(70) ? 1 : 0;
        form.stampMinute = chance(70) ? 1 : 0;
        form.stampSecond = chance(70) ? 1 : 0;
        form.timeSeparatorOn = chance(70) ? 1 : 0;
        SetText(form.timeSeparator, std::string(1, ":.,"[pick(3)]));
        const StampTime now{2000 + pick(100), 1 + pick(12), 1 + pick(31), pick(24), pick(60), pick(60)};

        const RecordLayout layout = RecordLayoutOf(form, system, 1);
        const std::string line = ComposePassDownRecord(form, system, data, now);
        const RecordReader reader(layout);
        const RecordReading r = reader.Read(line);
        SCOPED_TRACE("round " + std::to_string(round) + ": " + line);
        // Whatever the form, a composed line must have at least one reading.
        ASSERT_NE(r.fit, Fit::No);
        // The quick reading of lines split at their separators is the one
        // that the full parse finds.
        const std::vector<RecordReading> best = reader.ReadWays(line, 2);
        // ReadWays asked for 2 must return a single reading exactly when Read found one fit.
        ASSERT_EQ(best.size() == 1, r.fit == Fit::One);
        if (r.fit == Fit::One) {
            for (std::size_t i = 0; i < layout.fields.size(); ++i)
                EXPECT_EQ(best[0].spans[i].In(line), r.spans[i].In(line));
        }

        if (r.fit == Fit::SeveralWays) {
            ++severalWays;
            const std::vector<RecordReading> ways = reader.ReadWays(line, 4);
            ASSERT_GE(ways.size(), 2u);
            if (line.size() == kPassDownRecordMax)
                continue;  // readings of a cut record are cut too
            for (const RecordReading& way : ways) {
                std::vector<std::string> values;
                for (std::string_view v : FieldValues(layout, way, line))
                    values.emplace_back(v);
                EXPECT_EQ(ComposeRecord(layout, values, now), line);
            }
            continue;
        }
        // A cut record only ever comes from a line at the buffer's full length.
        if (r.cut) {
            ++cut;
            EXPECT_EQ(line.size(), kPassDownRecordMax);
            continue;
        }
        ++one;
        // What the composition wrote for each field.
        std::vector<std::string> entered(layout.fields.size());
        std::vector<std::string> written(layout.fields.size());
        // Rebuilds what composition wrote per field. Stamps come from the pattern at the same
        // time, fixed lines from their prompt, and other lines from their data with extension
        // lines joined; FieldText then fills each.
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            const RecordField& f = layout.fields[i];
            if (f.IsStamp()) {
                written[i] = (f.stamp != StampPart::Time ? layout.stamp.DateText(now) : "") +
                             (f.stamp != StampPart::Date ? layout.stamp.TimeText(now) : "");
                continue;
            }
            const auto j = static_cast<std::size_t>(f.line);
            entered[i] = f.dataType == TypeFixed ? std::string(TextOf(form.prompt[j])) : data[j];
            for (int e = 1; e <= f.extensionLines; ++e)
                entered[i] += data[j + static_cast<std::size_t>(e)];
            written[i] = FieldText(f, entered[i]);
        }
        std::vector<std::string> read;
        for (std::string_view v : FieldValues(layout, r, line))
            read.emplace_back(v);
        bool asWritten = true;
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
            asWritten = asWritten && r.spans[i].In(line) == written[i];
        if (!asWritten) {
            // Another reading than the data's: it composes the same line, with
            // fewer empty first fields than the data had.
            const auto emptyFirst = [&layout](const std::vector<std::string>& values, const StampTime& t) {
                RecordLayout first = layout;
                std::size_t n = 0;
                for (; n < layout.fields.size(); ++n) {
                    first.fields.assign(layout.fields.begin(), layout.fields.begin() + static_cast<long>(n + 1));
                    if (!ComposeRecord(first, values, t).empty())
                        break;
                }
                return n;
            };
            EXPECT_EQ(ComposeRecord(layout, read, now), line);
            // The reader prefers the reading with fewer empty first fields, so a different reading
            // must have fewer than the data had.
            EXPECT_LT(emptyFirst(read, now), emptyFirst(entered, now));
            continue;
        }
        // The field as the composition wrote it, read back by its rules.
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            const RecordField& f = layout.fields[i];
            const std::string_view stored = r.spans[i].In(line);
            if (f.IsStamp()) {
                const StampValue v = ReadStamp(layout.stamp, f.stamp, stored);
                for (const StampComponent& c :
                     f.stamp == StampPart::Time ? std::vector<StampComponent>{} : layout.stamp.date) {
                    const int got = c.kind == StampComponent::Year    ? v.year
                                    : c.kind == StampComponent::Month ? v.month
                                                                      : v.day;
                    // A two-digit year is read back as 2000 plus the last two digits, as the stamp
                    // of 26 gave 2026.
                    const int wrote = c.kind == StampComponent::Year
                                          ? (c.digits == 2 ? 2000 + now.year % 100 : now.year)
                                      : c.kind == StampComponent::Month ? now.month
                                                                        : now.day;
                    EXPECT_EQ(got, wrote) << f.name;
                }
                // Its ISO form by the digits copied, as from the values.
                std::string copied;
                // IsoRecipe copies the stored digits straight into ISO form; that must equal
                // IsoText of the parsed value.
                IsoRecipe(layout.stamp, f.stamp).Append(copied, stored);
                EXPECT_EQ(copied, IsoText(v)) << f.name;
                if (f.stamp != StampPart::Date) {
                    // Time parts turned off read back as -1.
                    EXPECT_EQ(v.hour, form.stampHour ? now.hour : -1);
                    EXPECT_EQ(v.minute, form.stampMinute ? now.minute : -1);
                    EXPECT_EQ(v.second, form.stampSecond ? now.second : -1);
                }
                continue;
            }
            const std::string_view value = read[i];
            // Filling taken off, and only filling.
            EXPECT_EQ(FieldText(f, value), written[i]) << f.name;
            // With no fixed length or no fill character nothing was taken off, so the value is the
            // stored text itself.
            if (!f.fixedLengthOn || f.FillCharacter() == 0) {
                EXPECT_EQ(value, written[i]) << f.name;
            }
            if (r.uncertainFill & (1u << i)) {  // really more than one datum fills to it
                EXPECT_EQ(FieldText(f, std::string(value) + "0"), written[i]) << f.name;
            }
        }
    }
    // The generator reaches every outcome, mostly one reading.
    EXPECT_GT(one, 3000);
    EXPECT_GT(severalWays, 100);
    // At least one cut record means a 255 length did push a line past the buffer.
    EXPECT_GT(cut, 0);
}

}  // namespace
}  // namespace kestrin
