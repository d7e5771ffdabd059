/*
 * Checks RecordTable and ReadDataFiles. RecordTable splits received bytes into lines, matches each
 * line against the record layouts of the project's forms, and files it under a form's rows or the
 * not-matched group. ReadDataFiles joins data files into one byte string. Tests build the table
 * from the three-form fixture project and call MatchAll before they read rows, cells or notes.
 * Splitting must lose nothing: the lines and their ends rebuild the input exactly, whatever line
 * ends, NUL bytes or partial last line it holds.
 */
#include "records/RecordTable.h"

#include "tests/records/RecordsFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace kestrin {
namespace {

std::vector<std::string> Lines(const RecordTable& t)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < t.LineCount(); ++i)
        lines.emplace_back(t.Line(i));
    return lines;
}

// Matches on one thread before returning, since rows, cells and notes are only read after
// MatchAll.
RecordTable Table(std::string bytes)
{
    RecordTable t(std::move(bytes), RecordLayoutsOf(*test::ReceivingProject()));
    t.MatchAll(1);
    return t;
}

// Whatever the bytes, every line is there: the lines and their ends give the
// file back.
TEST(RecordTableTest, EveryLineIsKeptWhateverTheFile)
{
    struct Case {
        const char* what;
        std::string bytes;
        LineEnds ends;
        std::vector<std::string> lines;
        std::vector<std::uint8_t> flags;  // besides not matched
    };
    // Built with an explicit length of 3, since a literal with an embedded NUL would stop at the
    // NUL.
    const std::string nul("A\0B", 3);
    // Ends() is judged over the whole file: in the stray case CR LF wins, and a lone LF or CR
    // stays inside the line's text with kLineStrayBreak set.
    const Case cases[] = {
        {"as received", "COUNT,A1,0012\r\n\r\nX\r\n", LineEnds::CrLf, {"COUNT,A1,0012", "", "X"}, {0, 0, 0}},
        {"empty", "", LineEnds::None, {}, {}},
        {"no line end", "COUNT,A1,0012", LineEnds::None, {"COUNT,A1,0012"}, {kLineNoEnd}},
        {"a partial last line", "X\r\nCOUNT,A1,00", LineEnds::CrLf, {"X", "COUNT,A1,00"}, {0, kLineNoEnd}},
        {"LF alone", "X\nY\n", LineEnds::Lf, {"X", "Y"}, {0, 0}},
        {"CR alone", "X\rY\r", LineEnds::Cr, {"X", "Y"}, {0, 0}},
        {"a stray LF and CR", "X\nY\r\nZ\rW\r\n", LineEnds::CrLf, {"X\nY", "Z\rW"}, {kLineStrayBreak, kLineStrayBreak}},
        {"a CR in an LF file", "X\rY\nZ\n", LineEnds::Lf, {"X\rY", "Z"}, {kLineStrayBreak, 0}},
        {"NUL and 0xFF", nul + "\r\n\xff\xfe\r\n", LineEnds::CrLf, {nul, "\xff\xfe"}, {kLineHasNul, 0}},
        {"a line longer than a record",
         std::string(500, 'x') + "\r\n",
         LineEnds::CrLf,
         {std::string(500, 'x')},
         {kLineTooLong}},
    };
    for (const Case& c : cases) {
        const RecordTable t = Table(c.bytes);
        EXPECT_EQ(t.Ends(), c.ends) << c.what;
        EXPECT_EQ(Lines(t), c.lines) << c.what;
        ASSERT_EQ(t.LineCount(), c.flags.size()) << c.what;
        std::string back;
        // With LineEnds::None every line carries kLineNoEnd, or there is no line, so the CR
        // fallback is never appended.
        const std::string end = c.ends == LineEnds::CrLf ? "\r\n" : c.ends == LineEnds::Lf ? "\n" : "\r";
        for (std::size_t i = 0; i < t.LineCount(); ++i) {
            // The not-matched and marked bits are masked off because the cases list only the
            // splitting flags, such as kLineTooLong alone for the 500-byte line.
            EXPECT_EQ(t.Entry(i).flags & ~(kLineNotMatched | kLineMarked), c.flags[i]) << c.what << " " << i;
            back += std::string(t.Line(i)) + (t.Entry(i).flags & kLineNoEnd ? "" : end);
        }
        EXPECT_EQ(back, c.bytes) << c.what;
        EXPECT_EQ(t.NotMatchedCount() + t.MatchedCount(), t.LineCount()) << c.what;
    }
    // FileNote speaks only when the ends are not CR LF or there are none; a CR LF file gets an
    // empty note.
    EXPECT_EQ(Table("X\nY").FileNote(), "its lines end in LF alone, not in CR LF as received");
    EXPECT_EQ(Table("X").FileNote(), "it has no line end at all");
    EXPECT_EQ(Table("X\r\n").FileNote(), "");
}

TEST(RecordTableTest, LinesGoToTheirFormsAndTheRestIsNotMatched)
{
    // Seven lines: 0 is form 1, 1 and 3 are form 2, and four fail: plain text, a form-1 line
    // without its stamp, a NUL line and a count with a letter in its number.
    const RecordTable t = Table(std::string("RECEIVING,5,BOLT,2026/03/05,14:30:59\r\n"
                                            "COUNT,A1,0012\r\n"
                                            "hello\r\n"
                                            "COUNT,B2,0000\r\n"
                                            "RECEIVING,5,BOLT\r\n") +
                                std::string("A\0B\r\n", 5) + "COUNT,C3,12x4\r\n");
    ASSERT_EQ(t.Layouts().size(), 2u);  // form 3 saves nothing
    // Rows takes a layout index, not a form number: index 0 is form 1 and index 1 is form 2, while
    // kNotMatched selects the rest.
    EXPECT_EQ(t.Rows(0), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(t.Rows(1), (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(t.Rows(RecordTable::kNotMatched), (std::vector<std::uint32_t>{2, 4, 5, 6}));
    EXPECT_EQ(t.MatchedCount(), 3u);
    // The four flagged lines are the four not matched; the NUL line counts once, though its note
    // gives two reasons.
    EXPECT_EQ(t.FlaggedCount(), 4u);

    EXPECT_EQ(t.Cell(0, 1), "5");
    // The date's slashes come back as dashes.
    EXPECT_EQ(t.Cell(0, 3), "2026-03-05");
    EXPECT_EQ(t.Cell(0, 4), "14:30:59");
    // Zero filling of the fixed-length quantity is undone: 0012 reads 12, and 0000 reads 0.
    EXPECT_EQ(t.Cell(1, 2), "12");
    EXPECT_EQ(t.Cell(3, 2), "0");
    EXPECT_EQ(t.Cell(2, 0), "");  // not matched: no cells

    EXPECT_EQ(t.Note(0), "");
    EXPECT_EQ(t.Note(2), "fits no form of the project");
    EXPECT_EQ(t.Note(4), "fits no form of the project");  // no stamp
    EXPECT_EQ(t.Note(5), "it holds a NUL byte; fits no form of the project");
    EXPECT_EQ(t.Note(6), "fits no form of the project");  // a letter in a number

    // Readings kept while matching are the readings read again.
    RecordTable kept(t.Bytes(), t.Layouts());
    // KeepReadings comes before MatchAll so that readings are stored while matching; the loop
    // checks them against readings taken again from the bytes, for every line and all five fields.
    kept.KeepReadings();
    kept.MatchAll(1);
    for (std::size_t line = 0; line < t.LineCount(); ++line)
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(kept.Cell(line, f), t.Cell(line, f)) << line << " " << f;
}

TEST(RecordTableTest, AProjectWithoutRecordsMatchesNothing)
{
    // With no layouts every line is not matched, and the note blames the project rather than the
    // line.
    RecordTable t("X\r\n", {});
    t.MatchAll();
    EXPECT_EQ(t.NotMatchedCount(), 1u);
    EXPECT_EQ(t.Note(0), "the project has no form that makes records");
}

// Two threads find what one finds.
TEST(RecordTableTest, MatchingOnThreadsGivesTheSameTable)
{
    std::string bytes;
    for (int i = 0; i < 30000; ++i)
        bytes += i % 7 == 0 ? "noise " + std::to_string(i) + "\r\n"
                            : "COUNT,S" + std::to_string(i) + "," + std::to_string(1000 + i % 9000) + "\r\n";
    RecordTable one(bytes, RecordLayoutsOf(*test::ReceivingProject()));
    one.MatchAll(1);
    RecordTable two(bytes, RecordLayoutsOf(*test::ReceivingProject()));
    two.MatchAll(2);
    ASSERT_EQ(one.LineCount(), 30000u);
    EXPECT_EQ(one.Rows(1), two.Rows(1));
    EXPECT_EQ(one.Rows(RecordTable::kNotMatched), two.Rows(RecordTable::kNotMatched));
    EXPECT_EQ(two.Rows(RecordTable::kNotMatched).size(), 30000u / 7 + 1);
}

TEST(RecordTableTest, DataFilesAreReadOneAfterAnother)
{
    QTemporaryDir dir;
    const std::string a = test::WriteFile(dir, "a.TXT", "X\r\n");
    const std::string b = test::WriteFile(dir, "b.TXT", "Y\r\n");
    std::string bytes, failed, reason;
    // Files are appended in the order given, with nothing added between them.
    ASSERT_TRUE(ReadDataFiles({a, b}, bytes, failed, reason));
    EXPECT_EQ(bytes, "X\r\nY\r\n");
    const std::string missing = a + ".gone";
    EXPECT_FALSE(ReadDataFiles({a, missing}, bytes, failed, reason));
    // On failure, failed names the file that could not be read and reason holds the system's error
    // text.
    EXPECT_EQ(failed, missing);
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(ReadDataFiles({dir.path().toStdString()}, bytes, failed, reason));
    EXPECT_EQ(reason, "it is a folder");
    // A FIFO under a data file's name is refused at once, not waited on.
    const std::string fifo = dir.filePath("fifo.TXT").toStdString();
    // No process writes to this FIFO, so a plain open for reading would block; the reason shows
    // that the file's type is judged first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadDataFiles({fifo}, bytes, failed, reason));
    EXPECT_EQ(reason, "it is not a regular file");
}

}  // namespace
}  // namespace kestrin
