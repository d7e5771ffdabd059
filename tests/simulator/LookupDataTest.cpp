// The records of a lookup file by its layout: fields, keys, the index, bad
// lines by the bad-format action, and changes made in memory.

#include "simulator/LookupData.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrin {
namespace {

// One field for Lookup: length caps the field's bytes, and offset counts from 1 within a fixed
// record. The delimited layouts below pass 1 for every field.
struct FieldDef {
    int offset;  // 1-based (fixed records)
    int length;
};

// Builds a raw LookupRecord and narrows each value to Byte. A delimiter of 0 makes fixed records
// and a recordLength of 0 makes delimited ones, as the helpers below use them; fieldCount is taken
// from the vector.
LookupRecord Lookup(char delimiter, int recordLength, int keyField, std::vector<FieldDef> fields)
{
    LookupRecord r{};
    r.delimiter = static_cast<Byte>(delimiter);
    r.recordLength = static_cast<Byte>(recordLength);
    r.keyField = static_cast<Byte>(keyField);
    r.fieldCount = static_cast<Byte>(fields.size());
    for (std::size_t k = 0; k < fields.size(); ++k) {
        r.fieldOffset[k] = static_cast<Byte>(fields[k].offset);
        r.fieldLength[k] = static_cast<Byte>(fields[k].length);
    }
    return r;
}

// Item (6), description (10), stock (4): 20 bytes a record.
LookupLayout FixedItems(int keyField)
{
    // Fields 1+6=7, 7+10=17 and 17+4=21 lie end to end and cover bytes 1 to 20, exactly the record
    // length.
    return LookupLayout::Of(Lookup(0, 20, keyField, {{1, 6}, {7, 10}, {17, 4}}));
}
LookupLayout DelimitedItems(char delimiter, int keyField)
{
    // Only the lengths count here: a field is held to 6, 10 or 4 bytes, so "12345" in the third
    // field becomes "1234".
    return LookupLayout::Of(Lookup(delimiter, 0, keyField, {{1, 6}, {1, 10}, {1, 4}}));
}

// Every line is 20 bytes. The third key keeps two leading blanks and its stock keeps leading zeros
// for the blank and zero cases below.
const std::string kFixedFile = "100001Bolt M6    120\r\n"
                               "100002Nut M6      80\r\n"
                               "  1003Washer    0007\r\n";
// The same records, delimited and ended with CRLF here and with LF alone in kSemicolonFile.
const std::string kCommaFile = "100001,Bolt M6,120\r\n100002,Nut M6,80\r\n  1003,Washer,0007\r\n";
const std::string kSemicolonFile = "100001;Bolt M6;120\n100002;Nut M6;80\n  1003;Washer;0007\n";

// The key field of each held record, in the order the records are held.
std::vector<std::string> Keys(const LookupData& data)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < data.Size(); ++i)
        keys.emplace_back(data.Key(i));
    return keys;
}

// ---- Finding keys ----------------------------------------------------------

struct FindCase {
    const char* name;
    LookupLayout layout;
    // A pointer, so the cases share the file strings above.
    const std::string* file;
    const char* key;
    // nullopt expects no match, and field and value are then not checked.
    std::optional<std::size_t> record;
    int field;          // a field of the record found
    const char* value;  // its bytes
};

// googletest calls this to print a parameter, so a failure shows the case name rather than the
// struct's bytes.
void PrintTo(const FindCase& c, std::ostream* os)
{
    *os << c.name;
}

class FindKey : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindKey, FindsTheRecordByItsKeyField)
{
    const FindCase& c = GetParam();
    LookupData::ReadReport report;
    // With BadFormatStop a misfit line would end the reading, so the next two asserts prove all
    // three lines fit.
    const LookupData data(*c.file, c.layout, BadFormatStop, &report);
    ASSERT_EQ(report.badLines, 0U) << report.firstFault;
    ASSERT_EQ(data.Size(), 3U);
    EXPECT_EQ(data.Find(c.key), c.record);
    if (c.record) {
        EXPECT_EQ(data.Field(*c.record, c.field), c.value);
    }
}

// Field gives the stored bytes with their blanks (" 120", "Nut M6    "), but a key is compared
// without the blanks around it, on either side: "120" finds the stock " 120" and " 100001  " finds
// "100001". Leading zeros, letter case and a prefix of a key still count, so "7" misses "0007",
// "BOLT M6" misses "Bolt M6" and "10000" misses every key.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FindKey,
    ::testing::Values(FindCase{"fixed_key_first", FixedItems(0), &kFixedFile, "100002", 1, 1, "Nut M6    "},
                      FindCase{"fixed_key_second", FixedItems(1), &kFixedFile, "Washer", 2, 0, "  1003"},
                      FindCase{"fixed_key_last", FixedItems(2), &kFixedFile, "120", 0, 1, "Bolt M6   "},
                      FindCase{"fixed_key_with_its_blanks_ignored", FixedItems(0), &kFixedFile, "1003", 2, 2, "0007"},
                      FindCase{"typed_blanks_ignored", FixedItems(0), &kFixedFile, " 100001  ", 0, 2, " 120"},
                      FindCase{"leading_zeros_count", FixedItems(2), &kFixedFile, "7", std::nullopt, 0, ""},
                      FindCase{"case_counts", FixedItems(1), &kFixedFile, "BOLT M6", std::nullopt, 0, ""},
                      FindCase{"part_of_a_key_is_no_match", FixedItems(0), &kFixedFile, "10000", std::nullopt, 0, ""},
                      FindCase{"empty_key_no_match", FixedItems(0), &kFixedFile, "", std::nullopt, 0, ""},
                      FindCase{"comma_key_first", DelimitedItems(',', 0), &kCommaFile, "100002", 1, 1, "Nut M6"},
                      FindCase{"comma_key_second", DelimitedItems(',', 1), &kCommaFile, "Washer", 2, 2, "0007"},
                      FindCase{"semicolon_key_last", DelimitedItems(';', 2), &kSemicolonFile, "80", 1, 0, "100002"},
                      FindCase{"delimited_key_with_its_blanks_ignored", DelimitedItems(';', 0), &kSemicolonFile, "1003",
                               2, 1, "Washer"}));

// Had "\r\n" counted as two ends, the empty line between them would be a bad line, and
// BadFormatStop would end the reading before D.
TEST(LookupData, LinesEndAtCrAtLfOrAtCrLfAndTheLastNeedsNoEnd)
{
    const LookupLayout layout = DelimitedItems(',', 0);
    const LookupData data("A,a,1\rB,b,2\nC,c,3\r\nD,d,4", layout, BadFormatStop);
    EXPECT_EQ(Keys(data), (std::vector<std::string>{"A", "B", "C", "D"}));
}

// Find gives the lowest index among records with equal keys, both for the records read and after a
// later Insert appends one at index 3.
TEST(LookupData, FirstOfRecordsWithTheSameKeyIsFound)
{
    LookupData data("K,first,1\nJ,other,2\nK,second,3\n", DelimitedItems(',', 0), BadFormatStop);
    ASSERT_EQ(data.Find("K"), 0U);
    // An inserted record with that key goes after them.
    ASSERT_TRUE(data.Insert("K"));
    EXPECT_EQ(data.Find("K"), 0U);
}

// 7919 and 1000 share no factor, so i * 7919 % 1000 gives each key from 0 to 999 exactly once, in
// scrambled order, and the loop below can expect every one to be found.
TEST(LookupData, ManyRecordsAreAllFoundThroughTheIndex)
{
    std::string file;
    for (int i = 999; i >= 0; --i)
        file += std::to_string(i * 7919 % 1000) + ",d" + std::to_string(i) + ",1\r\n";
    const LookupData data(file, DelimitedItems(',', 0), BadFormatStop);
    ASSERT_EQ(data.Size(), 1000U);
    for (int key = 0; key < 1000; ++key) {
        const auto found = data.Find(std::to_string(key));
        ASSERT_TRUE(found) << key;
        EXPECT_EQ(data.Key(*found), std::to_string(key));
    }
    // One past the largest key read.
    EXPECT_FALSE(data.Find("1000"));
}

// The key field counts from 0, so with three fields keyField 3 is out of range.
TEST(LookupLayout, UsableOnlyWithFieldsAndTheKeyAmongThem)
{
    EXPECT_TRUE(FixedItems(0).Usable());
    EXPECT_TRUE(DelimitedItems(',', 2).Usable());
    EXPECT_FALSE(FixedItems(3).Usable()) << "key field beyond the fields";
    EXPECT_FALSE(LookupLayout::Of(Lookup(0, 0, 0, {{1, 6}})).Usable()) << "fixed without a record length";
    // A field at offset 7 with length 6 ends at byte 12, past a 5-byte record.
    EXPECT_FALSE(LookupLayout::Of(Lookup(0, 5, 0, {{7, 6}})).Usable()) << "key outside the record";
    EXPECT_FALSE(LookupLayout::Of(Lookup(',', 0, 0, {})).Usable()) << "no fields";
    // A newline ends the line, so no line could ever hold a second field.
    EXPECT_FALSE(DelimitedItems('\n', 0).Usable()) << "every line one field";
}

// ---- Lines that do not fit -------------------------------------------------

struct BadCase {
    const char* name;
    LookupLayout layout;
    std::string file;
    Byte action;
    // Whole records, as Record gives them after reading.
    std::vector<std::string> records;  // as held afterwards
    // Counts from 1; 0 when every line fits.
    std::size_t firstBadLine;
    std::size_t badLines;
    // Looked for with find, so the empty fault of a clean read always matches.
    const char* fault;  // part of what is said about the first bad line
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadLines : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadLines, FollowTheBadFormatAction)
{
    const BadCase& c = GetParam();
    LookupData::ReadReport report;
    const LookupData data(c.file, c.layout, c.action, &report);
    std::vector<std::string> records;
    for (std::size_t i = 0; i < data.Size(); ++i)
        records.emplace_back(data.Record(i));
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(report.firstBadLine, c.firstBadLine);
    EXPECT_EQ(report.badLines, c.badLines);
    // Only stop with at least one bad line sets stopped; a clean read under stop does not.
    EXPECT_EQ(report.stopped, c.action == BadFormatStop && c.badLines != 0);
    EXPECT_NE(report.firstFault.find(c.fault), std::string::npos) << report.firstFault;
    // Whatever was held is found by its key.
    for (std::size_t i = 0; i < data.Size(); ++i)
        if (!data.Key(i).empty()) {
            EXPECT_TRUE(data.Find(data.Key(i)));
        }
}

const LookupLayout kFixed = FixedItems(0);
const LookupLayout kComma = DelimitedItems(',', 0);
// The second line, "100002Nut", has 9 of the 20 bytes.
const std::string kShort = "100001Bolt M6    120\r\n100002Nut\r\n100003Washer    0007\r\n";

INSTANTIATE_TEST_SUITE_P(
    Actions, BadLines,
    ::testing::Values(
        BadCase{"short_record_stops",
                kFixed,
                kShort,
                BadFormatStop,
                {"100001Bolt M6    120"},
                2,
                1,
                "the record has 9 bytes, the layout wants 20"},
        BadCase{"short_record_filled_with_blanks",
                kFixed,
                kShort,
                BadFormatReformat,
                {"100001Bolt M6    120", "100002Nut           ", "100003Washer    0007"},
                2,
                1,
                "9 bytes"},
        BadCase{"short_record_left_out",
                kFixed,
                kShort,
                BadFormatSkip,
                {"100001Bolt M6    120", "100003Washer    0007"},
                2,
                1,
                "9 bytes"},
        BadCase{"long_record_cut",
                kFixed,
                "100001Bolt M6    120 extra\r\n",
                BadFormatReformat,
                {"100001Bolt M6    120"},
                1,
                1,
                "26 bytes"},
        BadCase{"byte_zero_becomes_a_blank",
                kFixed,
                std::string("100001Bolt\0M6    120\r\n", 22),
                BadFormatReformat,
                {"100001Bolt M6    120"},
                1,
                1,
                "byte 0x00 at column 11"},
        BadCase{"empty_line_is_a_short_record",
                kFixed,
                "100001Bolt M6    120\r\n\r\n100003Washer    0007\r\n",
                BadFormatSkip,
                {"100001Bolt M6    120", "100003Washer    0007"},
                2,
                1,
                "0 bytes"},
        BadCase{"every_bad_line_counted",
                kFixed,
                "x\r\n100001Bolt M6    120\r\ny\r\nz",
                BadFormatSkip,
                {"100001Bolt M6    120"},
                1,
                3,
                "1 byte,"},
        BadCase{"delimiter_missing_stops",
                kComma,
                "A,a,1\r\nB,b\r\nC,c,3\r\n",
                BadFormatStop,
                {"A,a,1"},
                2,
                1,
                "the record has 2 fields, the layout wants 3 (a delimiter is missing)"},
        BadCase{"delimiter_missing_gives_an_empty_field",
                kComma,
                "A,a,1\r\nB,b\r\nC,c,3\r\n",
                BadFormatReformat,
                {"A,a,1", "B,b,", "C,c,3"},
                2,
                1,
                "2 fields"},
        BadCase{"field_too_long_cut",
                kComma,
                "A,a,12345\r\n",
                BadFormatReformat,
                {"A,a,1234"},
                1,
                1,
                "field 3 has 5 bytes, at most 4"},
        BadCase{"field_too_many_dropped",
                kComma,
                "A,a,1,extra\r\nB,b,2\r\n",
                BadFormatReformat,
                {"A,a,1", "B,b,2"},
                1,
                1,
                "more than 3 fields"},
        BadCase{"field_too_many_left_out",
                kComma,
                "A,a,1,extra\r\nB,b,2\r\n",
                BadFormatSkip,
                {"B,b,2"},
                1,
                1,
                "more than 3 fields"},
        BadCase{"no_delimiter_at_all", kComma, "just text\r\n", BadFormatReformat, {"just t,,"}, 1, 1, "1 field,"},
        BadCase{"every_line_fits", kComma, "A,,\r\n", BadFormatStop, {"A,,"}, 0, 0, ""}));

// ---- Changes in memory -----------------------------------------------------

TEST(LookupData, SetFieldFillsOrCutsAFixedField)
{
    // The fixed layout is blank-padded and left-aligned.
    LookupData data(kFixedFile, FixedItems(0), BadFormatStop);
    // "95" fills the 4-byte stock field as "95  ".
    ASSERT_TRUE(data.SetField(0, 2, "95"));
    EXPECT_EQ(data.Record(0), "100001Bolt M6   95  ");
    // 14 bytes cut to the field's 10.
    ASSERT_TRUE(data.SetField(1, 1, "Hexagon nut M6"));
    EXPECT_EQ(data.Record(1), "100002Hexagon nu  80");
    // Only the two successful sets are counted.
    EXPECT_EQ(data.Changes(), 2);
    EXPECT_FALSE(data.SetField(0, 0, "999999")) << "the key field never changes";
    EXPECT_FALSE(data.SetField(0, 3, "x")) << "no fourth field";
    // A fixed field may overlap the key; changing it would change the key.
    LookupData overlapping(kFixedFile, LookupLayout::Of(Lookup(0, 20, 0, {{1, 6}, {4, 6}})), BadFormatStop);
    EXPECT_FALSE(overlapping.SetField(0, 1, "x"));
    // The refused sets and the changes to other fields leave record 0 findable by its key.
    EXPECT_EQ(data.Find("100001"), 0U);
}

TEST(LookupData, SetFieldMovesTheKeyOfADelimitedRecordAndKeepsItFound)
{
    // The key is the last field, so emptying the first one moves the key's bytes within the
    // record.
    LookupData data(kCommaFile, DelimitedItems(',', 2), BadFormatStop);
    ASSERT_TRUE(data.SetField(1, 1, "Hexagon nut M6"));
    EXPECT_EQ(data.Record(1), "100002,Hexagon nu,80");
    ASSERT_TRUE(data.SetField(1, 0, ""));
    EXPECT_EQ(data.Record(1), ",Hexagon nu,80");
    // The key field still reads "80" even though its bytes now start earlier in the record.
    EXPECT_EQ(data.Find("80"), 1U);
    EXPECT_EQ(data.Key(1), "80");
}

TEST(LookupData, ValuesThatWouldNotStayOneFieldOfOneLineAreRefused)
{
    LookupData data(kSemicolonFile, DelimitedItems(';', 0), BadFormatStop);
    // The layout's own delimiter, CR, LF and a zero byte would split the field or the line when
    // written back, so none of them is accepted.
    for (const std::string& value : std::vector<std::string>{"1;2", "a\rb", "a\nb", std::string("a\0b", 3)}) {
        EXPECT_FALSE(data.SetField(0, 1, value));
        EXPECT_FALSE(data.Insert(value));
    }
    EXPECT_EQ(data.Record(0), "100001;Bolt M6;120");
    EXPECT_EQ(data.Size(), 3U);
    // Nothing was refused halfway: the record, the size and the change count are untouched.
    EXPECT_EQ(data.Changes(), 0);
    EXPECT_TRUE(data.SetField(0, 1, "a,b")) << "another layout's delimiter is a character like any";
}

TEST(LookupData, InsertAddsARecordWithOnlyItsKey)
{
    LookupData fixed(kFixedFile, FixedItems(1), BadFormatStop);
    // Key field 1 sits at bytes 7 to 16. The blanks around the value are dropped first, so its 16
    // bytes are cut to "Spring was", and all other bytes are blank.
    const auto added = fixed.Insert("  Spring washer M6 ");
    ASSERT_TRUE(added);
    // Inserted records are appended at the end.
    EXPECT_EQ(*added, 3U);
    EXPECT_EQ(fixed.Record(3), "      Spring was    ");
    EXPECT_EQ(fixed.Find("Spring was"), 3U);

    LookupData delimited(kCommaFile, DelimitedItems(',', 1), BadFormatStop);
    ASSERT_TRUE(delimited.Insert("Spring"));
    // Only the key field has bytes; the other fields stay empty.
    EXPECT_EQ(delimited.Record(3), ",Spring,");
    EXPECT_EQ(delimited.Find("Spring"), 3U);
}

TEST(LookupData, FileBytesReadBackToTheSameRecords)
{
    LookupData data(kSemicolonFile, DelimitedItems(';', 0), BadFormatStop);
    data.SetField(0, 2, "119");
    data.Insert("200000");
    // Every record is written with CRLF, even though the file read had LF line ends.
    EXPECT_EQ(data.FileBytes(), "100001;Bolt M6;119\r\n100002;Nut M6;80\r\n  1003;Washer;0007\r\n200000;;\r\n");
    // Reading the written bytes back under the same layout must give the same records, including
    // the changed and the inserted one.
    const LookupData again(data.FileBytes(), DelimitedItems(';', 0), BadFormatStop);
    ASSERT_EQ(again.Size(), data.Size());
    for (std::size_t i = 0; i < data.Size(); ++i)
        EXPECT_EQ(again.Record(i), data.Record(i));
}

}  // namespace
}  // namespace kestrin
