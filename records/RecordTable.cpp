/*
 * Splits one run of data-file bytes into lines and matches each line to the record layouts of the
 * project's forms. The constructor finds the line ends and stores where each line starts.
 * MatchLines or MatchAll then fill in each line's layout and flags, and also field spans when
 * KeepReadings was called first. Collect gathers the lines into per-layout rows in file order.
 * Reading, Span, Cell and Note work from that index and read a line again through the matcher when
 * no spans were kept.
 */
#include "records/RecordTable.h"

#include "base/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace kestrin {

namespace {

// Returns where the first line end at or after `from` begins, or npos. In CrLf mode a lone LF ends
// nothing and the search moves on to the next LF with a CR before it: for "a\nb\r\nc" from 0 it
// returns 3.
std::string_view::size_type FindBreak(std::string_view s, std::size_t from, LineEnds ends)
{
    switch (ends) {
    case LineEnds::CrLf:
        // Each LF, and a CR before it.
        for (std::size_t lf = s.find('\n', from); lf != std::string_view::npos; lf = s.find('\n', lf + 1))
            if (lf > from && s[lf - 1] == '\r')
                return lf - 1;
        return std::string_view::npos;
    case LineEnds::Lf: return s.find('\n', from);
    case LineEnds::Cr: return s.find('\r', from);
    case LineEnds::None: break;
    }
    return std::string_view::npos;
}

}  // namespace

RecordTable::RecordTable(std::string bytes, std::vector<RecordLayout> layouts)
    : bytes_(std::move(bytes)), matcher_(layouts)
{
    rows_.resize(Layouts().size() + 1);
    FindLines();
}

void RecordTable::FindLines()
{
    // The first kind found wins in this order. A single CR LF makes the whole file CrLf, and any
    // lone LF in it is then flagged as a stray break. A file with no CR or LF stays None and is
    // one line.
    const std::string_view all = bytes_;
    if (all.find("\r\n") != std::string_view::npos)
        ends_ = LineEnds::CrLf;
    else if (all.find('\n') != std::string_view::npos)
        ends_ = LineEnds::Lf;
    else if (all.find('\r') != std::string_view::npos)
        ends_ = LineEnds::Cr;
    // The next line starts at break + endSize_: 2 for CR LF, 1 for LF or CR, 0 for None.
    endSize_ = ends_ == LineEnds::CrLf ? 2 : ends_ == LineEnds::None ? 0 : 1;
    // Room for the lines as a record's length guesses them.
    starts_.reserve(all.size() / 32 + 1);

    // Where the lines of [from, to) start; false when the last one has no
    // line end.
    const auto find = [this, all](std::size_t from, std::size_t to, std::vector<std::uint32_t>& starts) {
        // The loop stops at `to` without adding a line there, so bytes ending in a line end get no
        // empty last line, and empty bytes get no lines at all.
        for (std::size_t start = from; start < to;) {
            const std::size_t end = FindBreak(all, start, ends_);
            // A place in the file fits 32 bits: the file is below 4 GiB.
            starts.push_back(static_cast<std::uint32_t>(start));
            if (end == std::string_view::npos)
                return false;
            // For "ab\r\ncd" the starts are 0 and 4, and the lambda returns false because the
            // search from 4 finds no break.
            start = end + endSize_;
        }
        return true;
    };
    // A large file in two halves, the second from the first line that
    // starts after its middle.
    constexpr std::size_t kHalves = std::size_t{1} << 22;
    // Only files above 4 MiB are split, at the first break at or after the middle byte.
    const std::size_t middleBreak =
        all.size() > kHalves ? FindBreak(all, all.size() / 2, ends_) : std::string_view::npos;
    bool ended = true;
    // If no break follows the middle, or that break is the file's last bytes, the second half
    // would hold no line, so one thread scans the whole file.
    if (middleBreak == std::string_view::npos || middleBreak + endSize_ >= all.size()) {
        ended = find(0, all.size(), starts_);
    } else {
        const std::size_t middle = middleBreak + endSize_;
        std::vector<std::uint32_t> second;
        second.reserve(starts_.capacity() / 2 + 1);
        // Only the second half can end without a line end. Every line of the first half starts
        // before middleBreak, so its break search stops there at the latest, and the first call's
        // result can be ignored.
        std::thread other([&] { ended = find(middle, all.size(), second); });
        find(0, middle, starts_);
        other.join();
        starts_.insert(starts_.end(), second.begin(), second.end());
    }
    starts_.shrink_to_fit();
    layouts_.assign(starts_.size(), -1);
    flags_.assign(starts_.size(), 0);
    // `ended` is false only after a line was pushed, so flags_ is not empty here.
    if (!ended)
        flags_.back() |= kLineNoEnd;
}

TableLine RecordTable::Entry(std::size_t line) const
{
    TableLine e;
    e.offset = starts_[line];
    e.length = static_cast<std::uint32_t>(Line(line).size());
    e.layout = layouts_[line];
    e.flags = flags_[line];
    return e;
}

std::string_view RecordTable::Line(std::size_t line) const
{
    const std::size_t start = starts_[line];
    const std::size_t end = line + 1 < starts_.size()     ? starts_[line + 1] - endSize_
                            : (flags_[line] & kLineNoEnd) ? bytes_.size()
                                                          : bytes_.size() - endSize_;
    return std::string_view(bytes_.data() + start, end - start);
}

void RecordTable::MatchLines(std::size_t from, std::size_t to)
{
    // The clamp cuts a range that runs past the last line, as MatchAll's last share can.
    to = std::min(to, starts_.size());
    for (std::size_t i = from; i < to; ++i) {
        std::uint8_t& flags = flags_[i];
        const std::string_view text = Line(i);
        const auto holds = [&text](char c) { return std::memchr(text.data(), c, text.size()) != nullptr; };
        if (holds('\0'))
            flags |= kLineHasNul;
        // With CR LF ends, any CR or LF inside a line is stray. With LF ends, only a CR is. A
        // CR-ended file gets no check.
        if ((ends_ == LineEnds::CrLf && (holds('\r') || holds('\n'))) || (ends_ == LineEnds::Lf && holds('\r')))
            flags |= kLineStrayBreak;
        if (text.size() > kPassDownRecordMax)
            flags |= kLineTooLong;
        // A line too long for any record never reaches the matcher and takes a default-constructed
        // match.
        const RecordMatch m = (flags & kLineTooLong) ? RecordMatch{} : matcher_.Match(text);
        layouts_[i] = static_cast<std::int8_t>(m.layout);
        // Spans are stored only when KeepReadings ran before matching and the line matched. Other
        // lines' slots stay unwritten.
        if (spans_ && m.Matched()) {
            std::uint16_t* spans = SpansOf(i);
            for (int f = 0; f < m.reading.fieldCount; ++f) {
                // A record has at most 404 bytes: 16 bits each.
                spans[2 * f] = static_cast<std::uint16_t>(m.reading.spans[static_cast<std::size_t>(f)].start);
                spans[2 * f + 1] = static_cast<std::uint16_t>(m.reading.spans[static_cast<std::size_t>(f)].length);
            }
        }
        if (!m.Matched())
            flags |= kLineNotMatched;
        else if (m.Marked())
            flags |= kLineMarked;
    }
}

void RecordTable::MatchAll(int threads)
{
    const std::size_t n = starts_.size();
    if (threads <= 1 || n < 10000) {
        MatchLines(0, n);
        Collect(n);
        return;
    }
    std::vector<std::thread> workers;
    // Each thread takes `share` lines, rounded up. For 10001 lines on 2 threads, share is 5001:
    // thread 1 takes [5001, 10002), clamped to 10001, and this thread takes [0, 5001).
    const std::size_t share = (n + static_cast<std::size_t>(threads) - 1) / static_cast<std::size_t>(threads);
    for (int t = 1; t < threads; ++t)
        workers.emplace_back([this, t, share] {
            MatchLines(share * static_cast<std::size_t>(t), share * static_cast<std::size_t>(t + 1));
        });
    MatchLines(0, share);
    for (std::thread& w : workers)
        w.join();
    Collect(n);
}

void RecordTable::Collect(std::size_t upTo)
{
    upTo = std::min(upTo, starts_.size());
    // collected_ only moves forward, so a later call adds just the new lines. For an empty table
    // upTo clamps to 0 and nothing is shrunk.
    for (; collected_ < upTo; ++collected_) {
        const auto line = static_cast<std::uint32_t>(collected_);
        if (layouts_[collected_] >= 0) {
            rows_[static_cast<std::size_t>(layouts_[collected_])].push_back(line);
            ++matched_;
        } else {
            rows_.back().push_back(line);
        }
        if (flags_[collected_] != 0)
            ++flagged_;
    }
    // Every line in: the rows take no more room than they need.
    if (collected_ == starts_.size() && upTo > 0)
        for (std::vector<std::uint32_t>& rows : rows_)
            rows.shrink_to_fit();
}

const std::vector<std::uint32_t>& RecordTable::Rows(int layout) const
{
    // kNotMatched (-1) selects the last list. Any other value must be a valid index into
    // Layouts().
    return layout == kNotMatched ? rows_.back() : rows_[static_cast<std::size_t>(layout)];
}

void RecordTable::KeepReadings()
{
    std::size_t fields = 0;
    for (const RecordLayout& layout : Layouts())
        fields = std::max(fields, layout.fields.size());
    // Each line gets room for the widest layout at two values per field. With layouts of 3 and 5
    // fields, that is 10 values, or 20 bytes, per line.
    spanStride_ = 2 * fields;
    // This must run before matching, since MatchLines writes spans only when spans_ exists. At
    // least one element is allocated, so even an empty table reports KeepsReadings.
    spans_.reset(new std::uint16_t[std::max<std::size_t>(1, starts_.size() * spanStride_)]);
}

RecordReading RecordTable::Reading(std::size_t line) const
{
    if (layouts_[line] < 0)
        return {};
    // Kept spans are used only for lines already collected. A line matched but not yet collected
    // is read again.
    if (spans_ && line < collected_) {
        // As the matching read it.
        RecordReading r;
        r.fit = RecordReading::Fit::One;
        r.fieldCount = static_cast<int>(Layouts()[static_cast<std::size_t>(layouts_[line])].fields.size());
        for (int f = 0; f < r.fieldCount; ++f)
            r.spans[static_cast<std::size_t>(f)] = {SpansOf(line)[2 * f], SpansOf(line)[2 * f + 1]};
        return r;
    }
    return matcher_.Reader(layouts_[line]).Read(Line(line));
}

FieldSpan RecordTable::Span(std::size_t line, int field) const
{
    // The source is the same as Reading's: the kept pair when there is one, otherwise a full
    // reading from which one span is taken.
    if (spans_ && line < collected_ && layouts_[line] >= 0)
        return {SpansOf(line)[2 * field], SpansOf(line)[2 * field + 1]};
    return Reading(line).spans[static_cast<std::size_t>(field)];
}

std::string CellText(const RecordLayout& layout, const RecordField& field, std::string_view stored)
{
    // If IsoText returns empty, the stamp is shown exactly as stored.
    if (field.IsStamp()) {
        const std::string iso = IsoText(ReadStamp(layout.stamp, field.stamp, stored));
        return iso.empty() ? std::string(stored) : iso;
    }
    return std::string(FieldValue(field, stored));
}

std::string RecordTable::Cell(std::size_t line, int field) const
{
    if (layouts_[line] < 0)
        return {};
    const RecordLayout& layout = Layouts()[static_cast<std::size_t>(layouts_[line])];
    const RecordReading r = Reading(line);
    const auto f = static_cast<std::size_t>(field);
    // A reading that did not fit one way, or a field index beyond the layout, gives an empty cell.
    if (r.fit != RecordReading::Fit::One || f >= layout.fields.size())
        return {};
    return CellText(layout, layout.fields[f], r.spans[f].In(Line(line)));
}

std::string RecordTable::Note(std::size_t line) const
{
    const TableLine e = Entry(line);
    std::vector<std::string> notes;
    if (e.flags & kLineNoEnd)
        notes.emplace_back("the file ends inside this line");
    if (e.flags & kLineHasNul)
        notes.emplace_back("it holds a NUL byte");
    if (e.flags & kLineStrayBreak)
        notes.emplace_back("it holds a line break that does not end it");
    if (e.flags & kLineTooLong)
        notes.push_back("it has " + std::to_string(e.length) + " bytes, more than a record can have (" +
                        std::to_string(kPassDownRecordMax) + ")");
    // The line is matched again to get the matcher's explanation. This is skipped for too-long
    // lines, which MatchLines never gave to the matcher.
    if ((e.flags & (kLineNotMatched | kLineMarked)) && !(e.flags & kLineTooLong)) {
        if (Layouts().empty())
            notes.emplace_back("the project has no form that makes records");
        else
            notes.push_back(matcher_.Note(matcher_.Match(Line(line))));
    }
    // Notes are joined with "; ", e.g. "the file ends inside this line; it holds a NUL byte".
    std::string text;
    for (const std::string& n : notes)
        text += (text.empty() ? "" : "; ") + n;
    return text;
}

std::string RecordTable::FileNote() const
{
    switch (ends_) {
    case LineEnds::CrLf: return {};
    case LineEnds::Lf: return "its lines end in LF alone, not in CR LF as received";
    case LineEnds::Cr: return "its lines end in CR alone, not in CR LF as received";
    // An empty file gets no note.
    case LineEnds::None: return bytes_.empty() ? std::string() : "it has no line end at all";
    }
    return {};
}

bool ReadDataFiles(const std::vector<std::string>& paths, std::string& bytes, std::string& failedPath,
                   std::string& reason)
{
    // Files are joined with nothing in between, so a last line without an end runs into the next
    // file's first line.
    bytes.clear();
    for (const std::string& path : paths) {
        // On any false return, failedPath names the file that failed. It is cleared only after
        // every file is read.
        failedPath = path;
        // A FIFO or a device under a data file's name is refused, not waited on.
        std::int64_t size = 0;
        const int fd = OpenRegularFile(path, O_RDONLY, reason, &size);
        if (fd < 0)
            return false;
        // The limit counts the bytes so far plus this file's size at open, keeping each line start
        // within 32 bits.
        if (static_cast<std::int64_t>(bytes.size()) + size > RecordTable::kFileMax) {
            ::close(fd);
            reason = "it has more than " + std::to_string(RecordTable::kFileMax >> 20) +
                     " MiB, more than a table of records holds";
            return false;
        }
        // Read into place: the file may have grown or shrunk meanwhile.
        const std::size_t at = bytes.size();
        // Room is made for the size at open and no more is read, so a file that grew since then is
        // cut at that size.
        bytes.resize(at + static_cast<std::size_t>(size));
        std::size_t got = 0;
        while (got < static_cast<std::size_t>(size)) {
            const ssize_t n = ::read(fd, bytes.data() + at + got, static_cast<std::size_t>(size) - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                reason = std::strerror(errno);
                ::close(fd);
                return false;
            }
            // End of file came before the size at open. The file shrank, and the resize below
            // drops the unread room.
            if (n == 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        bytes.resize(at + got);
    }
    failedPath.clear();
    return true;
}

}  // namespace kestrin
