/*
 * Cuts the records of a lookup file into fields as a LookupLayout describes them, checks records
 * against that layout, and reshapes records that do not fit. Of turns the stored LookupRecord into
 * a layout, converting 1-based offsets and capping the field count. FieldIn finds one field for
 * key lookups. RecordFault and ReformatRecord share SplitFields for delimited records, which stops
 * one span past the maximum so that an extra field can still be seen.
 */
#include "simulator/LookupLayout.h"

#include <algorithm>

namespace kestrin {

namespace {

// The fields of a delimited record, as far as it has them; `fields` gets
// at most kMaxFields + 1 spans, so that one too many can be told.
int SplitFields(const LookupLayout& layout, std::string_view record,
                std::array<LookupFieldSpan, LookupLayout::kMaxFields + 1>& fields)
{
    // `count` is also the index of the next span. An empty record yields one empty field. For
    // example "a,,b" with ',' gives {0,1}, {2,0}, {3,1} and returns 3.
    int count = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = record.find(layout.delimiter, from);
        const std::size_t stop = end == std::string_view::npos ? record.size() : end;
        fields[static_cast<std::size_t>(count)] = {from, stop - from};
        ++count;
        // Once kMaxFields + 1 spans are taken the rest is not split, so the last span ends at the
        // next delimiter.
        if (end == std::string_view::npos || count == LookupLayout::kMaxFields + 1)
            break;
        from = end + 1;
    }
    return count;
}

std::string Number(std::size_t n)
{
    return std::to_string(n);
}

std::string Bytes(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

}  // namespace

LookupLayout LookupLayout::Of(const LookupRecord& lookup)
{
    LookupLayout layout;
    // A delimiter of 0 marks fixed-length records.
    layout.delimited = lookup.delimiter != 0;
    layout.delimiter = static_cast<char>(lookup.delimiter);
    layout.recordLength = lookup.recordLength;
    // The cap keeps every later index inside the 8-entry start and length arrays.
    layout.fieldCount = std::min<int>(lookup.fieldCount, kMaxFields);
    layout.keyField = lookup.keyField;
    for (int k = 0; k < kMaxFields; ++k) {
        // Offsets count from 1; an offset of 0 reads as the first byte.
        layout.start[static_cast<std::size_t>(k)] = std::max(0, lookup.fieldOffset[k] - 1);
        layout.length[static_cast<std::size_t>(k)] = lookup.fieldLength[k];
    }
    return layout;
}

bool LookupLayout::Usable() const
{
    if (fieldCount == 0 || keyField >= fieldCount)
        return false;
    // A line end as the delimiter leaves every line one field.
    if (delimited)
        return delimiter != '\r' && delimiter != '\n';
    const auto key = static_cast<std::size_t>(keyField);
    // The key must start inside the record. With recordLength 10, a key starting at 10 has no byte
    // in any record.
    return recordLength != 0 && length[key] != 0 && start[key] < recordLength;
}

LookupFieldSpan FieldIn(const LookupLayout& layout, std::string_view record, int field)
{
    if (field < 0 || field >= layout.fieldCount)
        return {};
    if (!layout.delimited) {
        const auto k = static_cast<std::size_t>(field);
        // Both ends are clamped to the record, so a short record yields a shorter or empty span
        // rather than one out of range. For example start 6, length 4 in an 8-byte record gives
        // {6,2}.
        const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(layout.start[k]), record.size());
        const std::size_t end =
            std::min<std::size_t>(start + static_cast<std::size_t>(layout.length[k]), record.size());
        return {start, end - start};
    }
    std::size_t from = 0;
    // Skips `field` delimiters. With too few, the field is an empty span at the record's end, as
    // "a,b" gives {3,0} for field 2.
    for (int k = 0; k < field; ++k) {
        const std::size_t end = record.find(layout.delimiter, from);
        if (end == std::string_view::npos)
            return {record.size(), 0};
        from = end + 1;
    }
    // npos is clamped to the size, so the last field runs to the record's end.
    const std::size_t end = std::min(record.find(layout.delimiter, from), record.size());
    return {from, end - from};
}

std::string RecordFault(const LookupLayout& layout, std::string_view record)
{
    // A 0x00 is reported before any length or field fault, with a 1-based column.
    if (const std::size_t zero = record.find('\0'); zero != std::string_view::npos)
        return "byte 0x00 at column " + Number(zero + 1);
    if (!layout.delimited) {
        if (record.size() != static_cast<std::size_t>(layout.recordLength))
            return "the record has " + Bytes(record.size()) + ", the layout wants " +
                   std::to_string(layout.recordLength);
        return {};
    }
    std::array<LookupFieldSpan, LookupLayout::kMaxFields + 1> fields;
    const int count = SplitFields(layout, record, fields);
    // With fieldCount 3 and ',', "a,b" gives "the record has 2 fields, the layout wants 3 (a
    // delimiter is missing)".
    if (count < layout.fieldCount)
        return "the record has " + std::to_string(count) + (count == 1 ? " field" : " fields") + ", the layout wants " +
               std::to_string(layout.fieldCount) + " (a delimiter is missing)";
    // SplitFields stops one past the maximum, so only "more than" can be said.
    if (count > layout.fieldCount)
        return "the record has more than " + std::to_string(layout.fieldCount) +
               (layout.fieldCount == 1 ? " field" : " fields");
    for (int k = 0; k < count; ++k) {
        const std::size_t length = fields[static_cast<std::size_t>(k)].length;
        const auto most = static_cast<std::size_t>(layout.length[static_cast<std::size_t>(k)]);
        if (length > most)
            return "field " + std::to_string(k + 1) + " has " + Bytes(length) + ", at most " + Number(most);
    }
    return {};
}

std::string ReformatRecord(const LookupLayout& layout, std::string_view record)
{
    std::string text(record);
    // The 0x00 bytes become blanks before splitting, so they count toward field lengths.
    std::replace(text.begin(), text.end(), '\0', ' ');
    if (!layout.delimited) {
        text.resize(static_cast<std::size_t>(layout.recordLength), ' ');
        return text;
    }
    std::array<LookupFieldSpan, LookupLayout::kMaxFields + 1> fields;
    const int count = SplitFields(layout, text, fields);
    std::string out;
    // The loop runs over the layout's count, not the record's. With 3 fields of length 2, "abc"
    // becomes "ab,,".
    for (int k = 0; k < layout.fieldCount; ++k) {
        if (k > 0)
            out += layout.delimiter;
        if (k < count) {
            const LookupFieldSpan& f = fields[static_cast<std::size_t>(k)];
            const auto most = static_cast<std::size_t>(layout.length[static_cast<std::size_t>(k)]);
            out.append(text, f.start, std::min(f.length, most));
        }
    }
    return out;
}

std::string_view TrimBlanks(std::string_view text)
{
    // Only the blank itself is trimmed, not tabs. All-blank text gives an empty view.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string_view TrimTrailingBlanks(std::string_view text)
{
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace kestrin
