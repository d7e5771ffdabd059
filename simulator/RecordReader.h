#pragma once

// Reading a record line back into the fields of its form: the exact inverse
// of ComposeRecord (RecordLayout.h). A line is parsed against the layout as
// the composer writes it (a separator only once the record holds something,
// prefix and suffix codes, fixed lengths, the stamp's digits, the characters
// each data type takes), every way it can be, and a reading is given only
// when there is one. Where the composition cannot be undone, the reader
// follows these rules, and marks what a rule cannot settle:
//
// - A field holds the separator and the line splits more than one way, or
//   fields of variable length meet without separators and their types do
//   not tell them apart: no reading; marked "more than one way".
// - The first fields are empty: no separator is written before the record
//   holds something, so they read as empty. When a later field may hold the
//   separator, the line also reads as more empty first fields and one field
//   with the rest ("5,AB" as an empty number and the text "5,AB"); the
//   reading with the fewest empty first fields counts, between forms too.
// - Fixed length, data shorter: the filling is undone by alignment, blanks
//   for 0 and 1, zeros for 2 and 3 on number lines only (a text keeps its
//   zeros: "007"); a number field of only zeros reads 0. Data that ended in
//   blanks or zeros where the filling goes reads as filling.
// - Zeros filled at the end (alignment 2) of a whole number: 42, 420 and
//   42000 all fill to 42000; read as filling and marked "uncertain fill".
// - Fixed length, data longer: the record holds its first characters; they
//   are what is read.
// - A line as long as the record buffer (404 bytes) may be a record cut at
//   its end: the fields up to the cut are read, the rest empty; marked "cut".

#include "simulator/RecordLayout.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// A record has at most 8 data fields and 2 stamp fields.
constexpr int kMaxRecordFields = kLineCount + 2;

// Where a field's stored text lies in the line: between its prefix and
// suffix codes, fixed-length filling included.
struct FieldSpan {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::string_view In(std::string_view line) const { return line.substr(start, length); }
};

struct RecordReading {
    enum class Fit : std::uint8_t {
        No,           // the layout cannot have made the line
        One,          // exactly one way: `spans` hold the fields
        SeveralWays,  // more than one set of fields composes to the line
    };
    Fit fit = Fit::No;
    // The line is as long as the record buffer and reads only as a record
    // whose end was cut off; the fields after the cut are empty.
    bool cut = false;
    // Bit i: field i is a whole number whose zero filling at its end (alignment
    // 2) cannot be told from zeros of its data.
    std::uint32_t uncertainFill = 0;
    // How many of the first fields the reading takes as empty because the
    // line gives them nothing (their separators were left out), beyond those
    // that are always empty.
    int emptyFirstFields = 0;
    // The line was not read: fields meet without separators in so many
    // ways that reading it would take too long.
    bool gaveUp = false;
    int fieldCount = 0;
    std::array<FieldSpan, kMaxRecordFields> spans{};
};

// A layout prepared for reading many lines.
class RecordReader {
public:
    explicit RecordReader(const RecordLayout& layout);
    ~RecordReader();
    RecordReader(RecordReader&&) noexcept;
    RecordReader& operator=(RecordReader&&) noexcept;

    const RecordLayout& Layout() const;
    RecordReading Read(std::string_view line) const;
    // Each way the line can be read, up to `max` of them (each marked as
    // fitting): what makes a line fit "in more than one way".
    std::vector<RecordReading> ReadWays(std::string_view line, std::size_t max) const;

private:
    bool ReadSplit(std::string_view line, RecordReading& r) const;

    struct Program;
    std::unique_ptr<Program> program_;
};

RecordReading ReadRecord(const RecordLayout& layout, std::string_view line);

// The field's value from its stored text, with the fixed-length filling
// undone as the table above says (a view into `stored`).
std::string_view FieldValue(const RecordField& field, std::string_view stored);

// The values of every field of a reading that fits.
std::vector<std::string_view> FieldValues(const RecordLayout& layout, const RecordReading& reading,
                                          std::string_view line);

// A number field's value as a plain decimal number, for a cell or a
// database column that holds numbers: "007" gives "7", "5." gives "5", ".50"
// gives "0.50". Empty when the value is no number ("", ".", "1.2.3"): a
// field of an initial value or an extension line may hold any text.
std::string NumberText(std::string_view value);
// The same appended to `out`; false, and nothing appended, for no number.
bool AppendNumberText(std::string& out, std::string_view value);

// A stamp read back: each component, or -1 where the stamp has none. A
// two-digit year YY is read as 20YY.
struct StampValue {
    int year = -1;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;

    bool HasFullDate() const { return year >= 0 && month >= 0 && day >= 0; }
    bool HasTime() const { return hour >= 0 || minute >= 0 || second >= 0; }
};
StampValue ReadStamp(const StampPattern& pattern, StampPart part, std::string_view stored);

// A stamp in ISO 8601 form with the components it has: "2026-03-05",
// "14:30:59", "2026-03-05T14:30:59"; a date without year as "--03-05", a
// time without seconds as "14:30". Empty for a stamp of no components.
std::string IsoText(const StampValue& value);
// The same appended to `out`; false, and nothing appended, without an ISO form.
bool AppendIsoText(std::string& out, const StampValue& value);

// The ISO form of one stamp field's text made by copying its digits into
// place, the same text IsoText(ReadStamp(...)) gives: for writing the stamps
// of many records of one form.
class IsoRecipe {
public:
    IsoRecipe(const StampPattern& pattern, StampPart part);
    // Appends the ISO form of `stored`; false, appending nothing, when the
    // stamp has none or the text is not the stamp's whole width (cut).
    bool Append(std::string& out, std::string_view stored) const;

private:
    struct Step {
        std::size_t at = 0;  // `length` bytes of the text from `at`,
        std::size_t length = 0;
        const char* literal = nullptr;  // or of this
    };
    std::vector<Step> steps_;
    std::size_t width_ = 0;
};

// Which form made a line, among the layouts of a project.
struct RecordMatch {
    int layout = -1;                // the index of the one layout that fits, or -1
    std::uint16_t fits = 0;         // bit per layout index: fits in one way
    std::uint16_t severalWays = 0;  // bit per layout index: fits in more than one way
    std::uint16_t gaveUp = 0;       // bit per layout index: too many ways to read it
    RecordReading reading;          // of `layout`, when there is one

    bool Matched() const { return layout >= 0; }
    // Matched, but with something the reading marked (cut, uncertain fill).
    bool Marked() const { return Matched() && (reading.cut || reading.uncertainFill != 0); }
};

class RecordMatcher {
public:
    explicit RecordMatcher(const std::vector<RecordLayout>& layouts);

    const std::vector<RecordLayout>& Layouts() const { return layouts_; }
    const RecordReader& Reader(int layout) const { return readers_[static_cast<std::size_t>(layout)]; }
    // A line matches when exactly one layout fits it, in exactly one way;
    // a layout that reads it only with more empty first fields than another
    // does not count.
    RecordMatch Match(std::string_view line) const;
    // Why a line is not matched, or what is marked on a matched one; empty
    // when there is nothing to say. Forms are named by number ("form 2").
    std::string Note(const RecordMatch& match) const;

private:
    std::vector<RecordLayout> layouts_;
    std::vector<RecordReader> readers_;
};

}  // namespace kestrin
