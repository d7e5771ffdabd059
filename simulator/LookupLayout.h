#pragma once

#include "project/Project.h"

#include <array>
#include <string>
#include <string_view>

namespace kestrin {

// How the records of one lookup file are cut into fields, as its
// LookupRecord describes them: fixed-length fields at 1-based offsets in
// records of `recordLength` bytes, or fields separated by `delimiter`, each
// at most its length.
struct LookupLayout {
    static constexpr int kMaxFields = 8;

    bool delimited = false;
    char delimiter = 0;
    int recordLength = 0;  // fixed records: the length of every record
    int fieldCount = 0;
    int keyField = 0;                      // 0-based
    std::array<int, kMaxFields> start{};   // fixed records: 0-based start of each field
    std::array<int, kMaxFields> length{};  // the length, or for delimited records the longest

    static LookupLayout Of(const LookupRecord& lookup);

    // Whether keys can be looked up: fields, the key among them, and for
    // fixed records a record length and a key field that lies in it; for
    // delimited ones a delimiter other than CR and LF.
    bool Usable() const;
};

// Where a field lies in its record.
struct LookupFieldSpan {
    std::size_t start = 0;
    std::size_t length = 0;

    std::string_view In(std::string_view record) const { return record.substr(start, length); }
};

// Field `field` of `record`: a fixed field as far as the record reaches, a
// delimited field between its delimiters; empty when the record has no such
// field.
LookupFieldSpan FieldIn(const LookupLayout& layout, std::string_view record, int field);

// What is wrong with `record` for `layout`, in words; empty when it fits.
// A fixed record must be exactly `recordLength` bytes; a delimited one must
// have `fieldCount` fields none longer than its length; neither may hold a
// byte 0x00.
std::string RecordFault(const LookupLayout& layout, std::string_view record);

// `record` made to fit ("Truncate / reformat the record"): bytes 0x00 become
// blanks; a fixed record is cut or filled with blanks to its length; a
// delimited record gets its missing fields empty, loses fields beyond the
// last, and each field is cut to its length.
std::string ReformatRecord(const LookupLayout& layout, std::string_view record);

// `text` without the blanks at either end: how keys are compared.
std::string_view TrimBlanks(std::string_view text);
// `text` without the blanks at its end: how a field is shown.
std::string_view TrimTrailingBlanks(std::string_view text);

}  // namespace kestrin
