#pragma once

// The collected records of a data file as a table: the file's lines, each
// matched to the form whose record layout it fits, kept as a compact index
// over the file's bytes. Fields are read from a line only when they are
// asked for, so a file of a million records costs its bytes and 10 bytes a
// line: where it starts, its layout and its flags, and its row in a tab.

#include "simulator/RecordReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// What stands out about a line.
enum LineFlag : std::uint8_t {
    kLineNotMatched = 1 << 0,  // fits no form, more than one, or one in more than one way
    kLineMarked = 1 << 1,      // matched, with a mark of its reading (cut, uncertain zero filling)
    kLineNoEnd = 1 << 2,       // the file ends inside the line
    kLineHasNul = 1 << 3,      // holds a NUL byte
    kLineTooLong = 1 << 4,     // longer than any record
    kLineStrayBreak = 1 << 5,  // holds a CR or LF that does not end it
};

// How the lines of a file end. The receiver writes CR LF; a file that has
// none was written elsewhere, and its LF (or else CR) ends the lines.
enum class LineEnds { CrLf, Lf, Cr, None };

// What the table knows of a line.
struct TableLine {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;  // without its line end
    std::int8_t layout = -1;   // the one layout it fits, or -1
    std::uint8_t flags = 0;
};

class RecordTable {
public:
    // The largest data file the table reads (2 GiB): a line's place in it
    // takes 32 bits.
    static constexpr std::int64_t kFileMax = std::int64_t{1} << 31;
    static constexpr int kNotMatched = -1;

    // The bytes of a data file and the layouts of the project's forms
    // (RecordLayoutsOf). The lines are found at once; matching them is
    // MatchLines' work.
    RecordTable(std::string bytes, std::vector<RecordLayout> layouts);

    const std::string& Bytes() const { return bytes_; }
    const std::vector<RecordLayout>& Layouts() const { return matcher_.Layouts(); }
    LineEnds Ends() const { return ends_; }
    std::size_t LineCount() const { return starts_.size(); }

    // Keeps where each matched line's fields lie as the lines are matched
    // (4 bytes a field a line), so that Reading() need not read them again:
    // for a table read once from start to end, as the command line exports it.
    void KeepReadings();

    // Matches lines [from, to) to the layouts. Ranges that do not overlap
    // may be matched on threads of their own.
    void MatchLines(std::size_t from, std::size_t to);
    // Every line, on `threads` threads.
    void MatchAll(int threads = 2);

    // Gathers the rows of each layout and the lines not matched, in file
    // order, from the matched lines up to `upTo`.
    void Collect(std::size_t upTo);
    std::size_t Collected() const { return collected_; }
    // The lines of `layout` (an index into Layouts()), or with kNotMatched
    // the lines that fit no layout alone.
    const std::vector<std::uint32_t>& Rows(int layout) const;

    TableLine Entry(std::size_t line) const;
    // The layout a line fits alone, or kNotMatched.
    int LayoutOf(std::size_t line) const { return layouts_[line]; }
    std::string_view Line(std::size_t line) const;
    // The reading of a matched line by its layout.
    RecordReading Reading(std::size_t line) const;
    // Where field `field` of a matched line lies in it, as Reading() says,
    // from the readings kept (KeepReadings).
    bool KeepsReadings() const { return spans_ != nullptr; }
    FieldSpan Span(std::size_t line, int field) const;
    // The value of field `field` of a matched line as a cell shows it: a
    // number or text as read, a stamp in ISO form where it has one.
    std::string Cell(std::size_t line, int field) const;
    // What stands out about a line, or empty (in English, the project's bytes
    // for column names).
    std::string Note(std::size_t line) const;

    // Counts over the collected lines.
    std::size_t MatchedCount() const { return matched_; }
    std::size_t NotMatchedCount() const { return Rows(kNotMatched).size(); }
    std::size_t FlaggedCount() const { return flagged_; }
    // What stands out about the whole file (its line ends), or empty.
    std::string FileNote() const;

private:
    void FindLines();

    std::string bytes_;
    RecordMatcher matcher_;
    LineEnds ends_ = LineEnds::None;
    // Per line, each in an array of its own: where the line starts in the
    // file (its end is where the next starts, less the line end), the
    // layout it fits, what stands out.
    std::vector<std::uint32_t> starts_;
    std::vector<std::int8_t> layouts_;
    std::vector<std::uint8_t> flags_;
    std::size_t endSize_ = 0;
    // KeepReadings: per line, each field's place and length in its line,
    // room for the most fields a layout has; written by the matching
    // threads, so not filled with zeros before.
    std::unique_ptr<std::uint16_t[]> spans_;
    std::size_t spanStride_ = 0;
    std::uint16_t* SpansOf(std::size_t line) const { return spans_.get() + line * spanStride_; }
    std::vector<std::vector<std::uint32_t>> rows_;  // per layout, then the lines not matched
    std::size_t collected_ = 0;
    std::size_t matched_ = 0;
    std::size_t flagged_ = 0;
};

// Reads data files into one run of bytes, one after another. False when
// one cannot be read, or the whole is larger than RecordTable::kFileMax: the
// file and the system's reason are in `failedPath` and `reason`.
bool ReadDataFiles(const std::vector<std::string>& paths, std::string& bytes, std::string& failedPath,
                   std::string& reason);

// The cell text of a field value: a stamp in ISO form where it has one,
// anything else as it is.
std::string CellText(const RecordLayout& layout, const RecordField& field, std::string_view stored);

}  // namespace kestrin
