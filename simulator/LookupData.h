#pragma once

#include "project/Project.h"
#include "simulator/LookupLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// What the terminal does with a record of the wrong format
// (`badFormatAction`).
enum BadFormatAction : Byte { BadFormatStop = 0, BadFormatReformat = 1, BadFormatSkip = 2 };

// The records of one lookup file with an index on their keys, as the
// simulator holds them: read once from the file's bytes, then changed in
// memory only (a field updated, a record inserted).
//
// A line of the file ends at CR, or at an LF that does not follow a CR (the
// lines the download sends to the terminal). Keys are compared without the
// blanks at either end, byte for byte (case counts); of records with the
// same key the first one is found. The index is a list of the records
// sorted by key, searched by halves.
class LookupData {
public:
    // How the lines of a file fitted the layout.
    struct ReadReport {
        std::size_t lines = 0;         // lines in the file
        std::size_t badLines = 0;      // lines that did not fit (only the first, when reading stopped)
        std::size_t firstBadLine = 0;  // its number, from 1; 0 when every line fitted
        std::string firstFault;        // what was wrong with it
        bool stopped = false;          // "Stop": nothing from the first bad line on was read
    };

    LookupData() = default;
    // The records of `bytes` (a whole lookup file) by `layout`; a line that
    // does not fit is handled as `badFormat` says: stop reading there, make
    // it fit (ReformatRecord), or leave it out.
    LookupData(std::string bytes, const LookupLayout& layout, Byte badFormat, ReadReport* report = nullptr);

    const LookupLayout& Layout() const { return layout_; }
    std::size_t Size() const { return spans_.size(); }
    // The first record whose key is `key` (blanks at either end ignored).
    std::optional<std::size_t> Find(std::string_view key) const;
    std::string_view Record(std::size_t record) const;
    std::string_view Field(std::size_t record, int field) const;
    std::string_view Key(std::size_t record) const;

    // Field `field` of `record` becomes `value`: a fixed field filled with
    // blanks or cut to its length, a delimited one cut to its longest. The
    // key field never changes. False, changing nothing, for the key field
    // (or a fixed field overlapping it), a field the layout does not have, a
    // fixed field outside the record, or
    // a value that would not stay one field of one line (Fits).
    bool SetField(std::size_t record, int field, std::string_view value);
    // A new record after the others, with `key` in its key field (cut to the
    // field's length) and every other field blank (fixed) or empty
    // (delimited). Its number; none for a key that does not fit.
    std::optional<std::size_t> Insert(std::string_view key);

    // The records as a lookup file: each followed by CR LF.
    std::string FileBytes() const;
    // Counts the changes since the records were read.
    int Changes() const { return changes_; }

private:
    struct Span {
        std::uint32_t start = 0;  // in bytes_
        std::uint16_t length = 0;
        std::uint16_t keyStart = 0;  // within the record, blanks at either end left out
        std::uint16_t keyLength = 0;
    };

    // Whether `value` can be a field: no CR, LF, byte 0x00 or delimiter.
    bool Fits(std::string_view value) const;
    Span SpanOf(std::uint32_t start, std::string_view record) const;
    // Puts a changed record after the file's bytes; false when the bytes
    // would outgrow what a span can address.
    bool Store(std::string_view record, Span& span);
    void BuildIndex();
    std::vector<std::uint32_t>::const_iterator LowerBound(std::string_view key) const;

    LookupLayout layout_;
    std::string bytes_;  // the file, then records made or changed since
    std::vector<Span> spans_;
    std::vector<std::uint32_t> index_;  // record numbers by key
    int changes_ = 0;
};

}  // namespace kestrin
