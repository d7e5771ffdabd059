/*
 * Builds an in-memory copy of one lookup file's records, searchable by key, and edits that copy.
 * The constructor splits the raw bytes into lines, checks each against the layout and keeps every
 * accepted or reformatted record as a Span, which holds its offset, length and trimmed key
 * position within bytes_; reformatted text is appended after the file's own bytes. BuildIndex then
 * stable-sorts the record numbers by key, so Find can search by halves and get the earliest of
 * equal keys. Edits never rewrite bytes in place: SetField and Insert append the new record
 * through Store and point its span there, so bytes_ only grows.
 */
#include "simulator/LookupData.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace kestrin {

namespace {

// Span.start is 32 bits wide, so every kept record must end at or below this offset or its start
// would not fit.
constexpr std::size_t kSpanLimit = std::numeric_limits<std::uint32_t>::max();

// The next line of `bytes` from `at`: it ends at CR, or at an LF that does
// not follow a CR; the LF of a CR LF is skipped. `at` moves past the end.
std::string_view NextLine(std::string_view bytes, std::size_t& at)
{
    const std::size_t start = at;
    std::size_t end = start;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    at = end;
    if (at < bytes.size()) {
        ++at;
        if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n')
            ++at;
    }
    return bytes.substr(start, end - start);
}

}  // namespace

LookupData::LookupData(std::string bytes, const LookupLayout& layout, Byte badFormat, ReadReport* report)
    : layout_(layout), bytes_(std::move(bytes))
{
    ReadReport read;
    const std::string_view file(bytes_);
    std::string reformatted;                                  // records made to fit, to follow the file's bytes
    std::vector<std::pair<std::size_t, std::size_t>> pieces;  // where each record is: in the file or reformatted
    std::size_t at = 0;
    // A final line end yields no empty last line, because NextLine moves at to the size; an empty
    // line in the middle, such as CR CR, still reaches RecordFault.
    while (at < file.size()) {
        const std::size_t lineStart = at;
        const std::string_view line = NextLine(file, at);
        ++read.lines;
        // An empty string means the line fits the layout.
        std::string fault = RecordFault(layout_, line);
        if (fault.empty() && lineStart + line.size() > kSpanLimit)
            fault = "the file is larger than the simulator reads";
        if (fault.empty()) {
            pieces.emplace_back(lineStart, line.size());
            continue;
        }
        // Only the first bad line's number and fault are kept; the count covers all of them up to
        // any stop.
        ++read.badLines;
        if (read.firstBadLine == 0) {
            read.firstBadLine = read.lines;
            read.firstFault = std::move(fault);
        }
        if (badFormat == BadFormatReformat) {
            const std::string fitted = ReformatRecord(layout_, line);
            // Reformatted records will lie after the file's bytes, so their offset starts at
            // file.size().
            pieces.emplace_back(file.size() + reformatted.size(), fitted.size());
            reformatted += fitted;
        } else if (badFormat != BadFormatSkip) {
            read.stopped = true;
            break;
        }
    }
    if (file.size() + reformatted.size() > kSpanLimit) {
        // Only the records the spans can reach.
        while (!pieces.empty() && pieces.back().first + pieces.back().second > kSpanLimit)
            pieces.pop_back();
        reformatted.clear();
    }
    bytes_ += reformatted;
    spans_.reserve(pieces.size());
    for (const auto& [start, length] : pieces)
        spans_.push_back(SpanOf(static_cast<std::uint32_t>(start), std::string_view(bytes_).substr(start, length)));
    BuildIndex();
    if (report)
        *report = std::move(read);
}

// keyStart is relative to the record. For a key field "  AB  " at column 0 it is 2 with keyLength
// 2; an all-blank key keeps the field's start and a length of 0.
LookupData::Span LookupData::SpanOf(std::uint32_t start, std::string_view record) const
{
    Span span;
    span.start = start;
    span.length = static_cast<std::uint16_t>(record.size());
    const LookupFieldSpan key = FieldIn(layout_, record, layout_.keyField);
    const std::string_view trimmed = TrimBlanks(key.In(record));
    span.keyStart = static_cast<std::uint16_t>(trimmed.empty() ? key.start : trimmed.data() - record.data());
    span.keyLength = static_cast<std::uint16_t>(trimmed.size());
    return span;
}

void LookupData::BuildIndex()
{
    index_.resize(spans_.size());
    // Record numbers 0..n-1 are sorted stably, so equal keys keep their file order and Find
    // returns the earliest.
    std::iota(index_.begin(), index_.end(), 0U);
    std::stable_sort(index_.begin(), index_.end(),
                     [this](std::uint32_t a, std::uint32_t b) { return Key(a) < Key(b); });
}

std::string_view LookupData::Record(std::size_t record) const
{
    const Span& s = spans_[record];
    return std::string_view(bytes_).substr(s.start, s.length);
}

std::string_view LookupData::Key(std::size_t record) const
{
    const Span& s = spans_[record];
    return std::string_view(bytes_).substr(s.start + s.keyStart, s.keyLength);
}

std::string_view LookupData::Field(std::size_t record, int field) const
{
    const std::string_view r = Record(record);
    return FieldIn(layout_, r, field).In(r);
}

std::vector<std::uint32_t>::const_iterator LookupData::LowerBound(std::string_view key) const
{
    // index_ must stay sorted by Key for this search; BuildIndex and Insert both keep that order.
    return std::lower_bound(index_.begin(), index_.end(), key,
                            [this](std::uint32_t record, std::string_view k) { return Key(record) < k; });
}

std::optional<std::size_t> LookupData::Find(std::string_view key) const
{
    // The wanted key is trimmed just as stored keys were trimmed in SpanOf, and the lower bound is
    // the first of any equal keys.
    const std::string_view wanted = TrimBlanks(key);
    const auto it = LowerBound(wanted);
    if (it == index_.end() || Key(*it) != wanted)
        return std::nullopt;
    return *it;
}

// The record's previous bytes stay unused in bytes_; on false nothing changes.
bool LookupData::Store(std::string_view record, Span& span)
{
    if (bytes_.size() + record.size() > kSpanLimit)
        return false;
    const auto start = static_cast<std::uint32_t>(bytes_.size());
    bytes_.append(record);
    span = SpanOf(start, std::string_view(bytes_).substr(start, record.size()));
    return true;
}

bool LookupData::Fits(std::string_view value) const
{
    // A line end or a byte 0x00 would split or end the record in the file,
    // the delimiter would move its fields.
    for (const char c : value)
        if (c == '\r' || c == '\n' || c == '\0' || (layout_.delimited && c == layout_.delimiter))
            return false;
    return true;
}

bool LookupData::SetField(std::size_t record, int field, std::string_view value)
{
    if (record >= spans_.size() || field < 0 || field >= layout_.fieldCount || field == layout_.keyField ||
        !Fits(value))
        return false;
    const auto k = static_cast<std::size_t>(field);
    const std::string old(Record(record));
    std::string changed;
    if (!layout_.delimited) {
        const auto start = static_cast<std::size_t>(layout_.start[k]);
        if (start >= old.size())
            return false;
        // The field is clipped at the record's end.
        const std::size_t length = std::min(static_cast<std::size_t>(layout_.length[k]), old.size() - start);
        // Fixed fields may overlap; one that overlaps the key would change it.
        const LookupFieldSpan key = FieldIn(layout_, old, layout_.keyField);
        // Example: key at columns 0..4, field start 3 and length 4; 3 < 5 and 0 < 7 overlap, so
        // the change is refused.
        if (length != 0 && key.length != 0 && start < key.start + key.length && key.start < start + length)
            return false;
        std::string fitted(value.substr(0, std::min(value.size(), length)));
        // With a field length of 4, "ABCDEFG" becomes "ABCD" and "AB" becomes "AB  ".
        fitted.resize(length, ' ');
        changed = old;
        changed.replace(start, length, fitted);
    } else {
        const LookupFieldSpan span = FieldIn(layout_, old, field);
        const std::size_t most = std::min(value.size(), static_cast<std::size_t>(layout_.length[k]));
        // Delimited records splice the new value between the field's neighbours, so the record's
        // length may change.
        changed = old.substr(0, span.start);
        changed.append(value.substr(0, most));
        changed.append(old, span.start + span.length);
    }
    // An unchanged value succeeds without storing a copy or counting a change.
    if (changed == old)
        return true;
    Span span;
    if (!Store(changed, span))
        return false;
    // The key's bytes are the same; only where they lie may have moved.
    spans_[record] = span;
    ++changes_;
    return true;
}

std::optional<std::size_t> LookupData::Insert(std::string_view key)
{
    if (spans_.size() >= kSpanLimit || !layout_.Usable() || !Fits(key))
        return std::nullopt;
    const auto k = static_cast<std::size_t>(layout_.keyField);
    const std::string_view wanted = TrimBlanks(key);
    std::string record;
    // A fixed record is recordLength blanks with the trimmed key written at its key field's start.
    if (!layout_.delimited) {
        record.assign(static_cast<std::size_t>(layout_.recordLength), ' ');
        const auto start = static_cast<std::size_t>(layout_.start[k]);
        const std::size_t room = std::min(static_cast<std::size_t>(layout_.length[k]), record.size() - start);
        record.replace(start, std::min(room, wanted.size()), wanted.substr(0, std::min(room, wanted.size())));
    } else {
        // A delimited record gets fieldCount-1 delimiters with only the key filled: three fields,
        // key field 1, ',' and "AB" give ",AB,".
        for (int f = 0; f < layout_.fieldCount; ++f) {
            if (f > 0)
                record += layout_.delimiter;
            if (f == layout_.keyField)
                record.append(wanted.substr(0, std::min(wanted.size(), static_cast<std::size_t>(layout_.length[k]))));
        }
    }
    Span span;
    if (!Store(record, span))
        return std::nullopt;
    // The new record's number is the old record count.
    const auto number = static_cast<std::uint32_t>(spans_.size());
    spans_.push_back(span);
    // After the records with the same key, so the first of them stays found.
    const std::string_view stored = Key(number);
    const auto at = std::upper_bound(index_.begin(), index_.end(), stored,
                                     [this](std::string_view k2, std::uint32_t r) { return k2 < Key(r); });
    index_.insert(at, number);
    ++changes_;
    return number;
}

// Records come out in record-number order, not key order, including reformatted and inserted ones;
// the superseded bytes of changed records are not written.
std::string LookupData::FileBytes() const
{
    std::string out;
    std::size_t size = 0;
    for (const Span& s : spans_)
        size += s.length + 2;
    out.reserve(size);
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        out.append(Record(i));
        out += "\r\n";
    }
    return out;
}

}  // namespace kestrin
