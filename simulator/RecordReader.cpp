#include "simulator/RecordReader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kestrin {

namespace {

// The layout as the composer writes it, piece by piece.
enum class PieceKind : std::uint8_t {
    Separator,  // the separators, written only once the record holds something
    Literal,    // prefix or suffix codes, or a fixed-data field's text
    Fixed,      // a fixed-length field: exactly `width` bytes
    Variable,   // a field of any length
    Stamp,      // the stamp's date, time, or both: `width` bytes of digits and separators
};

// What a field of variable length can be followed by, once the record
// holds something: a byte, anything, or the end of the line.
constexpr int kAnyByte = -1;
constexpr int kLineEnd = -2;

// A stamp component's digits within the stamp's text.
struct StampSlot {
    std::size_t at;
    int digits;
    StampComponent::Kind kind;
};

struct Piece {
    PieceKind kind = PieceKind::Separator;
    int field = -1;         // the field whose text the piece is
    std::string text = {};  // Separator, Literal: the bytes; Stamp: the separators, digits as '0'
    std::size_t width = 0;
    int next = kAnyByte;                // Variable: what the pieces after it start with
    std::array<bool, 256> accepts{};    // Fixed, Variable: the field's bytes
    std::vector<StampSlot> slots = {};  // Stamp
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool InRange(StampComponent::Kind kind, int v)
{
    switch (kind) {
    case StampComponent::Month: return v >= 1 && v <= 12;
    case StampComponent::Day: return v >= 1 && v <= 31;
    case StampComponent::Hour: return v <= 23;
    case StampComponent::Minute:
    case StampComponent::Second: return v <= 59;
    case StampComponent::Year: return true;
    }
    return false;
}

// Whether `s` is the stamp's text (or, `partial`, the start of it): digits
// in the slots, each component within its range, the separators between.
bool StampValid(const Piece& p, std::string_view s, bool partial)
{
    if (s.size() != p.width && !(partial && s.size() < p.width))
        return false;
    std::size_t at = 0;
    for (const StampSlot& slot : p.slots) {
        for (; at < slot.at && at < s.size(); ++at)
            if (s[at] != p.text[at])
                return false;
        int value = 0;
        for (int d = 0; d < slot.digits && at < s.size(); ++d, ++at) {
            if (!IsDigit(s[at]))
                return false;
            value = value * 10 + (s[at] - '0');
        }
        if (at == s.size() && slot.at + static_cast<std::size_t>(slot.digits) > s.size())
            return true;  // cut inside the component
        if (!InRange(slot.kind, value))
            return false;
    }
    return true;
}

const std::vector<StampComponent>& DatePart(const StampPattern& p, StampPart part)
{
    static const std::vector<StampComponent> none;
    return part == StampPart::Date || part == StampPart::DateAndTime ? p.date : none;
}

const std::vector<StampComponent>& TimePart(const StampPattern& p, StampPart part)
{
    static const std::vector<StampComponent> none;
    return part == StampPart::Time || part == StampPart::DateAndTime ? p.time : none;
}

// Whether `s` is what a fixed-length field can hold: data of its type with
// the filling on its side.
bool FixedTextValid(const RecordField& f, const std::array<bool, 256>& accepts, std::string_view s)
{
    const char pad = f.PadCharacter();
    if (f.PadsAtEnd()) {
        while (!s.empty() && s.back() == pad)
            s.remove_suffix(1);
    } else {
        while (!s.empty() && s.front() == pad)
            s.remove_prefix(1);
    }
    for (char c : s)
        if (!accepts[static_cast<unsigned char>(c)])
            return false;
    return true;
}

// The ways a part of the line can be read: how many (0, 1, or 2 for more
// than one) among those that leave out the fewest separators.
struct Ways {
    static constexpr std::uint16_t kNone = 0xFFFF;
    std::uint16_t skipped = kNone;  // separators not written because the record held nothing yet
    std::uint8_t count = 0;

    static Ways One() { return {0, 1}; }
    Ways Plus(int separators) const
    {
        return count == 0 ? Ways{} : Ways{static_cast<std::uint16_t>(skipped + separators), count};
    }
    void Add(const Ways& other)
    {
        if (other.count == 0 || other.skipped > skipped)
            return;
        if (other.skipped < skipped)
            *this = other;
        else
            count = static_cast<std::uint8_t>(std::min(2, count + other.count));
    }
};

// Memo of the parse: the ways per (piece, position, record-holds-something),
// valid for one generation, so nothing is cleared between lines.
struct Scratch {
    std::vector<std::uint32_t> generation;
    std::vector<Ways> ways;
    std::uint32_t current = 0;

    void Start(std::size_t size)
    {
        if (generation.size() < size) {
            generation.assign(size, 0);
            ways.assign(size, Ways{});
        }
        if (++current == 0) {
            std::fill(generation.begin(), generation.end(), 0);
            current = 1;
        }
    }
};

Scratch& ThreadScratch()
{
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

struct RecordReader::Program {
    RecordLayout layout;
    std::vector<Piece> pieces;
    // Separators every reading leaves out: the first field's, and those of
    // the fields before it that are always empty.
    int alwaysSkipped = 0;
    // Whether a line may be read by splitting it at the separators (no
    // field before the first always empty, separators that cannot overlap
    // themselves), and the piece of each field's text.
    bool splits = false;
    std::vector<std::size_t> bodies;
    // What every whole line of the layout starts with: the first field's
    // codes and fixed text, when it has them.
    std::string lead;
};

namespace {

// Reads `line` by the pieces, every way it can be. With `cut`, a way may
// also end early at the line's end.
//
// The composition leaves out the separator of each field before the record
// holds anything, so a line whose later field may hold the separator also
// reads as if the first fields were empty ("5,AB" as an empty number and the
// text "5,AB"). Of the ways, only those that leave out the fewest separators
// count: a field is read as empty only when the line gives it nothing.
class Parse {
public:
    Parse(const RecordLayout& layout, const std::vector<Piece>& pieces, std::string_view line, bool cut)
        : layout_(layout), pieces_(pieces), line_(line), cut_(cut), scratch_(ThreadScratch())
    {
        scratch_.Start(pieces_.size() * (line_.size() + 1) * 2);
    }

    // Whether the parse stopped at its limit of steps.
    bool GaveUp() const { return steps_ > kStepLimit; }

    Ways Solve(std::size_t i, std::size_t pos, bool holds)
    {
        if (i == pieces_.size())
            return pos == line_.size() ? Ways::One() : Ways{};
        if (cut_ && pos == line_.size())
            return Ways::One();
        const std::size_t key = (i * (line_.size() + 1) + pos) * 2 + (holds ? 1 : 0);
        if (scratch_.generation[key] == scratch_.current)
            return scratch_.ways[key];
        // Fields of variable length that meet without separators can be
        // split in very many ways; a line that takes too long is given up.
        if (++steps_ > kStepLimit)
            return {};
        const Ways w = SolveAt(i, pos, holds);
        scratch_.generation[key] = scratch_.current;
        scratch_.ways[key] = w;
        return w;
    }

    // Follows the best ways, up to `max` of them, each into `out` with its
    // spans set.
    void Walk(std::size_t i, std::size_t pos, bool holds, RecordReading r, std::vector<RecordReading>& out,
              std::size_t max)
    {
        for (; i < pieces_.size(); ++i) {
            if (out.size() >= max)
                return;
            if (cut_ && pos == line_.size()) {
                r.cut = true;
                break;
            }
            const Piece& p = pieces_[i];
            std::size_t width = p.width;
            switch (p.kind) {
            case PieceKind::Separator:
                if (!holds)
                    continue;
                width = p.text.size();
                break;
            case PieceKind::Literal: width = p.text.size(); break;
            case PieceKind::Fixed:
            case PieceKind::Stamp: break;
            case PieceKind::Variable: {
                // Each end after which a best way goes on: the earlier ones
                // walked from here, the last one in this loop.
                const std::uint16_t best = Solve(i, pos, holds).skipped;
                std::size_t chosen = std::string_view::npos;
                bool full = false;
                ForEachEnd(p, pos, [&](std::size_t end) {
                    const Ways w = Solve(i + 1, end, holds || end > pos);
                    if (w.count == 0 || w.skipped != best)
                        return true;
                    if (chosen != std::string_view::npos) {
                        RecordReading branch = r;
                        SetSpan(branch, p, pos, chosen - pos);
                        Walk(i + 1, chosen, holds || chosen > pos, branch, out, max);
                        full = out.size() >= max;
                    }
                    chosen = end;
                    return !full;
                });
                if (full || chosen == std::string_view::npos)
                    return;
                width = chosen - pos;
                break;
            }
            }
            if (pos + width > line_.size()) {
                width = line_.size() - pos;
                r.cut = true;
            }
            SetSpan(r, p, pos, width);
            pos += width;
            holds = holds || width > 0;
            if (r.cut)
                break;
        }
        if (out.size() < max)
            out.push_back(r);
    }

private:
    static bool Accepts(const Piece& p, char c) { return p.accepts[static_cast<unsigned char>(c)]; }

    static void SetSpan(RecordReading& r, const Piece& p, std::size_t pos, std::size_t width)
    {
        if (p.field >= 0)
            r.spans[static_cast<std::size_t>(p.field)] = {static_cast<std::uint32_t>(pos),
                                                          static_cast<std::uint32_t>(width)};
    }

    Ways Literal(std::size_t i, std::size_t pos, bool holds, const std::string& text)
    {
        const std::string_view rest = line_.substr(pos);
        if (rest.substr(0, text.size()) == text)
            return Solve(i + 1, pos + text.size(), holds || !text.empty());
        // The line ends inside the codes.
        return cut_ && rest.size() < text.size() && text.compare(0, rest.size(), rest) == 0 ? Ways::One() : Ways{};
    }

    Ways SolveAt(std::size_t i, std::size_t pos, bool holds)
    {
        const Piece& p = pieces_[i];
        switch (p.kind) {
        case PieceKind::Separator:
            if (holds)
                return Literal(i, pos, holds, p.text);
            return Solve(i + 1, pos, holds).Plus(p.text.empty() ? 0 : 1);
        case PieceKind::Literal: return Literal(i, pos, holds, p.text);
        case PieceKind::Fixed:
        case PieceKind::Stamp: {
            const bool whole = pos + p.width <= line_.size();
            if (!whole && !cut_)
                return {};
            const std::string_view text = line_.substr(pos, p.width);
            const RecordField& f = layout_.fields[static_cast<std::size_t>(p.field)];
            const bool valid =
                p.kind == PieceKind::Fixed ? FixedTextValid(f, p.accepts, text) : StampValid(p, text, !whole);
            if (!valid)
                return {};
            return whole ? Solve(i + 1, pos + p.width, holds || p.width > 0) : Ways::One();
        }
        case PieceKind::Variable: {
            Ways ways;
            ForEachEnd(p, pos, [&](std::size_t end) {
                ways.Add(Solve(i + 1, end, holds || end > pos));
                return (ways.count < 2 || ways.skipped > 0) && ++steps_ <= kStepLimit;
            });
            return ways;
        }
        }
        return {};
    }

    // Calls `visit` with each place a variable-length field starting at
    // `pos` may end, in order, while it returns true: right away (the field
    // empty), then within the run of bytes the field takes, where the pieces
    // after it can go on.
    template <typename Visit> void ForEachEnd(const Piece& p, std::size_t pos, Visit visit)
    {
        if (!visit(pos))
            return;
        const std::size_t size = line_.size();
        std::size_t run = pos;
        while (run < size && Accepts(p, line_[run]))
            ++run;
        if (run == pos)
            return;
        if (p.next == kAnyByte) {
            for (std::size_t end = pos + 1; end <= run; ++end)
                if (!visit(end))
                    return;
            return;
        }
        if (p.next >= 0) {
            const char* data = line_.data();
            for (std::size_t end = pos + 1; end <= run && end < size;) {
                const void* found = std::memchr(data + end, p.next, std::min(run, size - 1) - end + 1);
                if (!found)
                    break;
                end = static_cast<std::size_t>(static_cast<const char*>(found) - data);
                if (!visit(end))
                    return;
                ++end;
            }
        }
        // The field reaches the end of the line: the last field, or a cut.
        if (run == size && (p.next == kLineEnd || cut_))
            visit(size);
    }

    const RecordLayout& layout_;
    const std::vector<Piece>& pieces_;
    std::string_view line_;
    bool cut_;
    Scratch& scratch_;
    static constexpr std::size_t kStepLimit = 200000;
    std::size_t steps_ = 0;
};

std::size_t StampWidth(const StampPattern& stamp, StampPart part)
{
    return (part != StampPart::Time ? stamp.DateWidth() : 0) + (part != StampPart::Date ? stamp.TimeWidth() : 0);
}

// A field the composition always writes as nothing.
bool AlwaysEmpty(const RecordLayout& layout, const RecordField& f)
{
    if (f.IsStamp())
        return StampWidth(layout.stamp, f.stamp) == 0;
    if (!f.prefix.empty() || !f.suffix.empty())
        return false;
    return f.isConstant ? FieldText(f, f.constant).empty() : f.fixedLengthOn && f.fixedLength == 0;
}

std::string_view StripLeading(std::string_view s, char c)
{
    while (!s.empty() && s.front() == c)
        s.remove_prefix(1);
    return s;
}

std::string_view StripTrailing(std::string_view s, char c)
{
    while (!s.empty() && s.back() == c)
        s.remove_suffix(1);
    return s;
}

}  // namespace

RecordReader::RecordReader(const RecordLayout& layout) : program_(std::make_unique<Program>())
{
    program_->layout = layout;
    std::vector<Piece>& pieces = program_->pieces;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const RecordField& f = layout.fields[i];
        const int field = static_cast<int>(i);
        pieces.push_back({PieceKind::Separator, -1, layout.separators, 0});
        if (f.IsStamp()) {
            Piece stamp{PieceKind::Stamp, field};
            for (const auto* part : {&DatePart(layout.stamp, f.stamp), &TimePart(layout.stamp, f.stamp)})
                for (const StampComponent& c : *part) {
                    stamp.text += c.separator;
                    stamp.slots.push_back({stamp.text.size(), c.digits, c.kind});
                    stamp.text.append(static_cast<std::size_t>(c.digits), '0');
                }
            stamp.width = stamp.text.size();
            pieces.push_back(std::move(stamp));
            continue;
        }
        if (!f.prefix.empty())
            pieces.push_back({PieceKind::Literal, -1, f.prefix, 0});
        if (f.isConstant)
            pieces.push_back({PieceKind::Literal, field, FieldText(f, f.constant), 0});
        else if (f.fixedLengthOn)
            pieces.push_back({PieceKind::Fixed, field, {}, static_cast<std::size_t>(f.fixedLength)});
        else
            pieces.push_back({PieceKind::Variable, field, {}, 0});
        if (!f.suffix.empty())
            pieces.push_back({PieceKind::Literal, -1, f.suffix, 0});
    }
    for (Piece& p : pieces)
        if (p.kind == PieceKind::Fixed || p.kind == PieceKind::Variable)
            for (int c = 0; c < 256; ++c)
                p.accepts[static_cast<std::size_t>(c)] =
                    layout.fields[static_cast<std::size_t>(p.field)].Accepts(static_cast<unsigned char>(c));
    // What follows each field of variable length, through pieces that may
    // write nothing.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].kind != PieceKind::Variable)
            continue;
        pieces[i].next = kLineEnd;
        for (std::size_t k = i + 1; k < pieces.size(); ++k) {
            const Piece& after = pieces[k];
            if (after.kind == PieceKind::Separator || after.kind == PieceKind::Literal) {
                if (after.text.empty())
                    continue;
                pieces[i].next = static_cast<unsigned char>(after.text[0]);
            } else if ((after.kind == PieceKind::Fixed || after.kind == PieceKind::Stamp) && after.width == 0) {
                continue;
            } else {
                pieces[i].next = kAnyByte;
            }
            break;
        }
    }
    if (!layout.separators.empty()) {
        for (const RecordField& f : layout.fields) {
            ++program_->alwaysSkipped;
            if (!AlwaysEmpty(layout, f))
                break;
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].field >= 0)
            program_->bodies.push_back(i);
    const std::string& sep = layout.separators;
    bool overlaps = false;
    for (std::size_t k = 1; k < sep.size(); ++k)
        overlaps = overlaps || sep.compare(k, std::string::npos, sep, 0, sep.size() - k) == 0;
    program_->splits =
        !sep.empty() && !overlaps && program_->alwaysSkipped == 1 && program_->bodies.size() == layout.fields.size();
    // The first field is written first: it always is, unless it can be empty.
    if (!layout.fields.empty() && !layout.fields[0].IsStamp()) {
        const RecordField& f = layout.fields[0];
        program_->lead = f.prefix;
        if (f.isConstant)
            program_->lead += FieldText(f, f.constant) + f.suffix;
        if (program_->lead.empty() || AlwaysEmpty(layout, f))
            program_->lead.clear();
    }
}

RecordReader::~RecordReader() = default;
RecordReader::RecordReader(RecordReader&&) noexcept = default;
RecordReader& RecordReader::operator=(RecordReader&&) noexcept = default;

const RecordLayout& RecordReader::Layout() const
{
    return program_->layout;
}

RecordReading RecordReader::Read(std::string_view line) const
{
    RecordReading r;
    const RecordLayout& layout = program_->layout;
    r.fieldCount = static_cast<int>(layout.fields.size());
    if (line.size() > kPassDownRecordMax || layout.fields.size() > static_cast<std::size_t>(kMaxRecordFields))
        return r;
    const std::string& lead = program_->lead;
    if (line.size() < kPassDownRecordMax && line.substr(0, lead.size()) != lead)
        return r;
    if (!ReadSplit(line, r)) {
        // A line as long as the record buffer may be a record that was cut.
        Parse parse(layout, program_->pieces, line, line.size() == kPassDownRecordMax);
        const Ways ways = parse.Solve(0, 0, false);
        if (parse.GaveUp()) {
            r.gaveUp = true;
            return r;
        }
        if (ways.count == 0)
            return r;
        r.emptyFirstFields = ways.skipped - program_->alwaysSkipped;
        if (ways.count > 1) {
            r.fit = RecordReading::Fit::SeveralWays;
            return r;
        }
        r.fit = RecordReading::Fit::One;
        std::vector<RecordReading> found;
        parse.Walk(0, 0, false, r, found, 1);
        r = found.front();
    }
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const RecordField& f = layout.fields[i];
        const std::string_view stored = r.spans[i].In(line);
        // Zeros at the end of a whole number: 42 filled to 42000 reads like
        // 420 filled to it, or 42000 itself.
        if (f.fixedLengthOn && f.FillCharacter() == '0' && f.PadsAtEnd() && !stored.empty() && stored.back() == '0' &&
            stored.find('.') == std::string_view::npos && !StripLeading(stored, '0').empty())
            r.uncertainFill |= 1u << i;
    }
    return r;
}

// Most lines hold each field between two separators. Then the separators
// split the line into as many parts as the layout has fields: every
// separator stands between fields, the first part holds something, and no
// other reading leaves out as few separators, so when each part is its
// field the line has this one reading.
bool RecordReader::ReadSplit(std::string_view line, RecordReading& r) const
{
    const Program& program = *program_;
    if (!program.splits || line.size() == kPassDownRecordMax)
        return false;
    const RecordLayout& layout = program.layout;
    const std::string_view separators = layout.separators;
    // One separator byte (the usual case) is looked for byte by byte: the
    // fields are short.
    const auto next = [&line, &separators](std::size_t from) {
        if (separators.size() != 1)
            return line.find(separators, from);
        for (std::size_t at = from; at < line.size(); ++at)
            if (line[at] == separators[0])
                return at;
        return std::string_view::npos;
    };
    std::size_t start = 0;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        std::size_t end = next(start);
        const bool last = i + 1 == layout.fields.size();
        if (last != (end == std::string_view::npos))
            return false;
        if (last)
            end = line.size();
        if (i == 0 && end == 0)
            return false;  // no separator follows a field that holds nothing
        std::string_view part = line.substr(start, end - start);
        const RecordField& f = layout.fields[i];
        const Piece& body = program.pieces[program.bodies[i]];
        if (part.substr(0, f.prefix.size()) != f.prefix)
            return false;
        part.remove_prefix(f.prefix.size());
        if (part.size() < f.suffix.size() || part.substr(part.size() - f.suffix.size()) != f.suffix)
            return false;
        part.remove_suffix(f.suffix.size());
        bool valid = false;
        switch (body.kind) {
        case PieceKind::Literal: valid = part == body.text; break;
        case PieceKind::Fixed: valid = part.size() == body.width && FixedTextValid(f, body.accepts, part); break;
        case PieceKind::Stamp: valid = part.size() == body.width && StampValid(body, part, false); break;
        case PieceKind::Variable:
            valid = std::all_of(part.begin(), part.end(),
                                [&body](char c) { return body.accepts[static_cast<unsigned char>(c)]; });
            break;
        case PieceKind::Separator: break;
        }
        if (!valid)
            return false;
        r.spans[i] = {static_cast<std::uint32_t>(part.data() - line.data()), static_cast<std::uint32_t>(part.size())};
        start = end + separators.size();
    }
    r.fit = RecordReading::Fit::One;
    return true;
}

std::vector<RecordReading> RecordReader::ReadWays(std::string_view line, std::size_t max) const
{
    std::vector<RecordReading> ways;
    const RecordLayout& layout = program_->layout;
    if (line.size() > kPassDownRecordMax || max == 0)
        return ways;
    Parse parse(layout, program_->pieces, line, line.size() == kPassDownRecordMax);
    if (parse.Solve(0, 0, false).count == 0 || parse.GaveUp())
        return ways;
    RecordReading r;
    r.fit = RecordReading::Fit::One;
    r.fieldCount = static_cast<int>(layout.fields.size());
    parse.Walk(0, 0, false, r, ways, max);
    return ways;
}

RecordReading ReadRecord(const RecordLayout& layout, std::string_view line)
{
    return RecordReader(layout).Read(line);
}

std::string_view FieldValue(const RecordField& field, std::string_view stored)
{
    const char fill = field.FillCharacter();
    if (!field.fixedLengthOn || fill == 0)
        return stored;
    std::string_view value = field.PadsAtEnd() ? StripTrailing(stored, fill) : StripLeading(stored, fill);
    if (fill != '0' || stored.empty())
        return value;
    if (value.empty())
        return stored.substr(stored.size() - 1);  // only zeros: 0
    // A leading zero stays before the point: 000.5 reads 0.5.
    if (!field.PadsAtEnd() && value.front() == '.' && value.size() < stored.size())
        return stored.substr(stored.size() - value.size() - 1);
    return value;
}

std::vector<std::string_view> FieldValues(const RecordLayout& layout, const RecordReading& reading,
                                          std::string_view line)
{
    std::vector<std::string_view> values;
    if (reading.fit != RecordReading::Fit::One)
        return values;
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        values.push_back(FieldValue(layout.fields[i], reading.spans[i].In(line)));
    return values;
}

bool AppendNumberText(std::string& out, std::string_view value)
{
    const std::size_t point = value.find('.');
    std::string_view whole = value.substr(0, point);
    std::string_view part = point == std::string_view::npos ? std::string_view() : value.substr(point + 1);
    const auto digits = [](std::string_view s) {
        for (char c : s)
            if (!IsDigit(c))
                return false;
        return true;
    };
    if ((whole.empty() && part.empty()) || !digits(whole) || !digits(part))
        return false;
    whole = StripLeading(whole, '0');
    if (whole.empty())
        out += '0';
    else
        out += whole;
    if (!part.empty()) {
        out += '.';
        out += part;
    }
    return true;
}

std::string NumberText(std::string_view value)
{
    std::string text;
    AppendNumberText(text, value);
    return text;
}

StampValue ReadStamp(const StampPattern& pattern, StampPart part, std::string_view stored)
{
    StampValue v;
    std::size_t at = 0;
    for (const auto* components : {&DatePart(pattern, part), &TimePart(pattern, part)}) {
        for (const StampComponent& c : *components) {
            at += c.separator.size();
            if (at + static_cast<std::size_t>(c.digits) > stored.size())
                return v;  // cut off
            int value = 0;
            for (int d = 0; d < c.digits; ++d) {
                if (!IsDigit(stored[at]))
                    return v;
                value = value * 10 + (stored[at++] - '0');
            }
            switch (c.kind) {
            case StampComponent::Year: v.year = c.digits == 2 ? 2000 + value : value; break;
            case StampComponent::Month: v.month = value; break;
            case StampComponent::Day: v.day = value; break;
            case StampComponent::Hour: v.hour = value; break;
            case StampComponent::Minute: v.minute = value; break;
            case StampComponent::Second: v.second = value; break;
            }
        }
    }
    return v;
}

bool AppendIsoText(std::string& out, const StampValue& v)
{
    // Written into a buffer of its own, then appended at once.
    char text[32];
    std::size_t n = 0;
    const auto digits = [&text, &n](int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[n + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
        n += static_cast<std::size_t>(width);
    };
    const bool y = v.year >= 0;
    const bool m = v.month >= 0;
    const bool d = v.day >= 0;
    if (y || m || d) {
        // ISO forms: YYYY-MM-DD, YYYY-MM, YYYY, --MM-DD, --MM, ---DD.
        if (y && !m && d)
            return false;  // a year and a day without the month has none
        if (y) {
            digits(v.year % 10000, 4);
        } else {
            text[n++] = '-';
            if (!m)
                text[n++] = '-';
        }
        if (m) {
            text[n++] = '-';
            digits(v.month, 2);
        }
        if (d) {
            text[n++] = '-';
            digits(v.day, 2);
        }
    }
    const bool h = v.hour >= 0;
    const bool mi = v.minute >= 0;
    const bool s = v.second >= 0;
    if (h || mi || s) {
        if (!h || (!mi && s))
            return false;  // minutes or seconds without the hour before them
        if (n > 0)
            text[n++] = 'T';
        digits(v.hour, 2);
        if (mi) {
            text[n++] = ':';
            digits(v.minute, 2);
        }
        if (s) {
            text[n++] = ':';
            digits(v.second, 2);
        }
    }
    out.append(text, n);
    return n > 0;
}

std::string IsoText(const StampValue& v)
{
    std::string text;
    AppendIsoText(text, v);
    return text;
}

IsoRecipe::IsoRecipe(const StampPattern& pattern, StampPart part)
{
    struct Where {
        std::size_t at = 0;
        int digits = 0;
    };
    Where where[6];  // year, month, day, hour, minute, second; 0 digits: none
    const auto index = [](StampComponent::Kind k) {
        switch (k) {
        case StampComponent::Year: return 0;
        case StampComponent::Month: return 1;
        case StampComponent::Day: return 2;
        case StampComponent::Hour: return 3;
        case StampComponent::Minute: return 4;
        case StampComponent::Second: return 5;
        }
        return 0;
    };
    for (const auto* components : {&DatePart(pattern, part), &TimePart(pattern, part)})
        for (const StampComponent& c : *components) {
            width_ += c.separator.size();
            where[index(c.kind)] = {width_, c.digits};
            width_ += static_cast<std::size_t>(c.digits);
        }
    const auto has = [&where](int k) { return where[k].digits > 0; };
    const auto copy = [this, &where](int k) {
        if (k == 0 && where[k].digits == 2)
            steps_.push_back({0, 2, "20"});  // a two-digit year is 20YY
        steps_.push_back({where[k].at, static_cast<std::size_t>(where[k].digits), nullptr});
    };
    const auto literal = [this](const char* text) { steps_.push_back({0, std::strlen(text), text}); };
    // The forms of AppendIsoText.
    const bool date = has(0) || has(1) || has(2);
    const bool time = has(3) || has(4) || has(5);
    if ((has(0) && !has(1) && has(2)) || (time && (!has(3) || (!has(4) && has(5)))))
        return;
    if (date) {
        if (has(0))
            copy(0);
        else
            literal(has(1) ? "-" : "--");
        for (int k : {1, 2})
            if (has(k)) {
                literal("-");
                copy(k);
            }
    }
    if (time) {
        if (date)
            literal("T");
        copy(3);
        for (int k : {4, 5})
            if (has(k)) {
                literal(":");
                copy(k);
            }
    }
}

bool IsoRecipe::Append(std::string& out, std::string_view stored) const
{
    if (steps_.empty() || stored.size() != width_)
        return false;
    // An ISO stamp has at most 21 characters: made here, appended at once.
    char text[32];
    std::size_t n = 0;
    for (const Step& s : steps_) {
        const char* from = s.literal ? s.literal : stored.data() + s.at;
        std::memcpy(text + n, from, s.length);
        n += s.length;
    }
    out.append(text, n);
    return true;
}

RecordMatcher::RecordMatcher(const std::vector<RecordLayout>& layouts) : layouts_(layouts)
{
    for (const RecordLayout& layout : layouts_)
        readers_.emplace_back(layout);
}

RecordMatch RecordMatcher::Match(std::string_view line) const
{
    RecordMatch m;
    if (line.size() > kPassDownRecordMax)
        return m;  // no record is that long
    int found = -1;
    int fewestEmpty = kMaxRecordFields + 1;
    for (std::size_t k = 0; k < readers_.size() && k < 16; ++k) {
        RecordReading r = readers_[k].Read(line);
        if (r.gaveUp)
            m.gaveUp |= static_cast<std::uint16_t>(1u << k);
        if (r.fit == RecordReading::Fit::No || r.emptyFirstFields > fewestEmpty)
            continue;
        // A form that needs its first fields empty to read the line gives
        // way to one that does not.
        if (r.emptyFirstFields < fewestEmpty) {
            fewestEmpty = r.emptyFirstFields;
            m.fits = m.severalWays = 0;
            found = -1;
        }
        if (r.fit == RecordReading::Fit::One) {
            m.fits |= static_cast<std::uint16_t>(1u << k);
            if (found < 0) {
                found = static_cast<int>(k);
                m.reading = r;
            }
        } else {
            m.severalWays |= static_cast<std::uint16_t>(1u << k);
        }
    }
    if (std::popcount(m.fits) == 1 && m.severalWays == 0)
        m.layout = found;
    else
        m.reading = {};
    return m;
}

std::string RecordMatcher::Note(const RecordMatch& m) const
{
    const auto formName = [this](int k) {
        return "form " + std::to_string(layouts_[static_cast<std::size_t>(k)].form);
    };
    std::string note;
    const auto add = [&note](const std::string& s) { note += note.empty() ? s : "; " + s; };
    if (m.Matched()) {
        const RecordLayout& layout = layouts_[static_cast<std::size_t>(m.layout)];
        if (m.reading.cut)
            add("the record fills the " + std::to_string(kPassDownRecordMax) +
                " bytes of the record buffer: its end may be cut off");
        for (std::size_t i = 0; i < layout.fields.size(); ++i)
            if (m.reading.uncertainFill & (1u << i))
                add("the zeros at the end of " + layout.fields[i].name + " may be data or filling");
        return note;
    }
    const std::uint16_t any = m.fits | m.severalWays;
    if (any == 0 && m.gaveUp != 0)
        return "fits no form of the project, or " + formName(std::countr_zero(m.gaveUp)) +
               " in too many ways to read (fields meet without separators)";
    if (any == 0)
        return "fits no form of the project";
    if (std::popcount(any) == 1)
        return "fits " + formName(std::countr_zero(any)) +
               " in more than one way (a field may hold the separator, or fields meet without one)";
    note = "fits more than one form:";
    for (int k = 0; k < 16; ++k)
        if (any & (1u << k))
            note += " " + formName(k) + ((m.severalWays & (1u << k)) ? " (in more than one way)" : "") + ",";
    note.pop_back();
    return note;
}

}  // namespace kestrin
