/*
 * Shows one tab's rows of a RecordTable through Qt's table model. It keeps only line numbers and
 * reads each cell's bytes from the table when the cell is shown, filtered or sorted. Update is
 * called as the table collects rows and appends the new ones. While no sort column and no filter
 * is set (Plain), the model shows the table's own row list up to seen_; otherwise rows_ holds its
 * own ordered copy of line numbers. SetFilter and ClearFilters rebuild rows_ through Refilter,
 * which sorts again when a sort column is set, and sort computes one key per row, on two threads
 * for large tables.
 */
#include "records/ui/RecordTableModel.h"

#include "text/TextCodec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <thread>

namespace kestrin {

namespace {

// A raw line longer than this is shown cut; the raw-line box shows more.
constexpr std::size_t kShownCellMax = 1000;
// Tables larger than this have their sort keys read on two threads.
constexpr std::size_t kKeysOnTwoThreads = 100000;

// Lowers only ASCII A to Z; every other byte, including those from 128 up, maps to itself, so
// texts in any code page keep their other bytes.
constexpr std::array<unsigned char, 256> LowerTable()
{
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
}
constexpr std::array<unsigned char, 256> kLower = LowerTable();

std::string LowerCase(std::string_view s)
{
    // Filters pass both the typed text and each cell through this, so a match ignores only ASCII
    // case.
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(kLower[static_cast<unsigned char>(c)]);
    return out;
}

// Texts in the order of their bytes, ASCII letters in either case alike.
int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = kLower[static_cast<unsigned char>(a[i])];
        const unsigned char y = kLower[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With equal common bytes the shorter text comes first: "ab" before "abc", while "AB" and "ab"
    // compare equal.
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// `n` bytes of a text from `from`, letters in lower case, as a number that
// orders like them: most comparisons of a sort end with the first 12.
template <typename Key> Key PrefixKey(std::string_view s, std::size_t from)
{
    // Bytes are packed high first, so number order is byte order, and bytes past the end count as
    // 0: with uint32_t, "Ab" becomes 0x61620000 and sorts before "Abc" at 0x61626300.
    Key key = 0;
    for (std::size_t i = from; i < from + sizeof(Key); ++i)
        key = static_cast<Key>((key << 8) | (i < s.size() ? kLower[static_cast<unsigned char>(s[i])] : 0u));
    return key;
}

// A number field's value as a number; false when it is none.
bool NumberOf(std::string_view value, double& number)
{
    // An empty field is no number, so it sorts among the texts after the numbers.
    if (value.empty())
        return false;
    const char* end = value.data() + value.size();
    // The fixed format takes digits with an optional minus and point but no exponent, and the
    // whole value must be consumed: "12.5" gives 12.5, while "12a" and " 12" are refused.
    const auto [ptr, ec] = std::from_chars(value.data(), end, number, std::chars_format::fixed);
    return ec == std::errc() && ptr == end;
}

double StampKey(const StampValue& v)
{
    // Each part takes two decimal places below the one before it, so the key orders like the
    // stamp; a negative part counts as 0. Year 1, month 2, day 3, hour 4, minute 5 and second 6
    // give 10203040506.
    const auto part = [](int x) { return x < 0 ? 0.0 : static_cast<double>(x); };
    return ((((part(v.year) * 100 + part(v.month)) * 100 + part(v.day)) * 100 + part(v.hour)) * 100 + part(v.minute)) *
               100 +
           part(v.second);
}

// Runs fill(from, to) over [0, n), on two threads when n is large.
template <typename Fill> void Share(std::size_t n, Fill fill)
{
    // Below kKeysOnTwoThreads the caller's thread does all the work. Above it, a second thread
    // takes the upper half, so n = 200000 splits at 100000. Each fill here writes only to indices
    // in its own range, and the join keeps fill alive until the other thread is done.
    if (n < kKeysOnTwoThreads) {
        fill(0, n);
        return;
    }
    std::thread other([&fill, n] { fill(n / 2, n); });
    fill(0, n / 2);
    other.join();
}

}  // namespace

RecordTableModel::RecordTableModel(const RecordTable& table, int layout, const TextCodec& codec, QObject* parent)
    : QAbstractTableModel(parent), table_(table), layout_(layout), codec_(codec)
{
    // Picks up the rows the table already holds.
    Update();
}

void RecordTableModel::Update()
{
    const std::vector<std::uint32_t>& all = table_.Rows(layout_);
    // Nothing new since the last call, so no signals are sent.
    if (seen_ == all.size())
        return;
    if (Plain()) {
        // The table's own rows, in file order: nothing to copy.
        beginInsertRows({}, static_cast<int>(seen_), static_cast<int>(all.size()) - 1);
        // seen_ rises between begin and end, so rowCount tells the new count only after the view
        // was told rows are coming.
        seen_ = all.size();
        endInsertRows();
        return;
    }
    std::vector<std::uint32_t> added;
    // Every new row advances seen_ whether it passes or not, so a row rejected here is looked at
    // again only by Refilter.
    for (; seen_ < all.size(); ++seen_)
        if (Passes(all[seen_]))
            added.push_back(all[seen_]);
    if (added.empty())
        return;
    if (sortColumn_ >= 0) {
        // New rows change the order: sort again.
        beginResetModel();
        rows_.insert(rows_.end(), added.begin(), added.end());
        // Cleared so that sort below does not return early on the same column and order and leave
        // the appended rows unsorted.
        sorted_ = false;
        endResetModel();
        sort(sortColumn_, sortOrder_);
        return;
    }
    const int first = static_cast<int>(rows_.size());
    // With no sort column, the passing rows go at the end in file order.
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    rows_.insert(rows_.end(), added.begin(), added.end());
    endInsertRows();
}

bool RecordTableModel::Plain() const
{
    return sortColumn_ < 0 && filters_.empty();
}

std::size_t RecordTableModel::LineOf(int row) const
{
    const auto r = static_cast<std::size_t>(row);
    // While plain, row r is the table's r-th row of this layout; otherwise rows_ gives the line in
    // display order. row must be below rowCount().
    return Plain() ? table_.Rows(layout_)[r] : rows_[r];
}

int RecordTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // While plain, only seen_ rows are shown, even if the table already holds more, until Update
    // announces them.
    return static_cast<int>(Plain() ? seen_ : rows_.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (layout_ == RecordTable::kNotMatched)
        return 3;  // line, raw, note
    // A form's tab has the line column, one column per field, and the note column last.
    return static_cast<int>(table_.Layouts()[static_cast<std::size_t>(layout_)].fields.size()) + 2;
}

std::string RecordTableModel::CellBytes(std::size_t line, int column) const
{
    const int last = columnCount() - 1;
    if (column == 0)
        return std::to_string(line + 1);
    // The note is shown only for a line whose entry has flags set; otherwise the cell is empty.
    if (column == last)
        return table_.Entry(line).flags != 0 ? table_.Note(line) : std::string();
    if (layout_ == RecordTable::kNotMatched)
        return std::string(table_.Line(line));
    // Field columns start at 1, so column 1 reads field 0.
    return table_.Cell(line, column - 1);
}

QString VisibleText(const TextCodec& codec, std::string_view bytes, std::size_t max)
{
    // One character a byte: only what is shown is decoded.
    QString text = codec.ToQt(bytes.substr(0, max));
    // max counts bytes: a 1500-byte cell with max 1000 shows its first 1000 bytes and an ellipsis.
    if (bytes.size() > max)
        text += QChar(0x2026);
    // Control bytes become Unicode control pictures, so 0x0A shows as U+240A and DEL as U+2421,
    // and a line break stays visible inside one cell.
    for (QChar& c : text) {
        if (c.unicode() < 0x20)
            c = QChar(0x2400 + c.unicode());
        else if (c.unicode() == 0x7F)
            c = QChar(0x2421);
    }
    return text;
}

QString RecordTableModel::CellText(std::size_t line, int column) const
{
    return VisibleText(codec_, CellBytes(line, column), kShownCellMax);
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const
{
    // Rows beyond rowCount give an empty value instead of being looked up.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t line = LineOf(index.row());
    switch (role) {
    case Qt::DisplayRole: return CellText(line, index.column());
    case Qt::TextAlignmentRole: {
        // Line numbers and Number fields align right; notes, text fields and raw lines align left.
        const bool number =
            index.column() == 0 || (layout_ != RecordTable::kNotMatched && index.column() < columnCount() - 1 &&
                                    table_.Layouts()[static_cast<std::size_t>(layout_)]
                                            .fields[static_cast<std::size_t>(index.column() - 1)]
                                            .type == ColumnType::Number);
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count positions from 1, not line numbers.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == 0)
        return tr("Line");
    if (section == columnCount() - 1)
        return tr("Note");
    if (layout_ == RecordTable::kNotMatched)
        return tr("Raw");
    // Field names are the project's bytes, decoded by the codec.
    return codec_.ToQt(
        table_.Layouts()[static_cast<std::size_t>(layout_)].fields[static_cast<std::size_t>(section - 1)].name);
}

void RecordTableModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the model leaves the order as it is.
    if (column < 0 || column >= columnCount())
        return;
    if (sorted_ && column == sortColumn_ && order == sortOrder_)
        return;  // as it is
    // The lines in their present order: the table's own while plain.
    const bool plain = Plain();
    // lines and n are either the table's rows up to seen_ or rows_; every key vector below is
    // indexed by place in this list.
    const std::vector<std::uint32_t>& lines = plain ? table_.Rows(layout_) : rows_;
    const std::size_t n = plain ? seen_ : rows_.size();
    // Keys once per row: numbers (line numbers, number fields, stamps as
    // their components), else texts, by their place in the file where they
    // can be, a note by its own text.
    struct TextKey {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    const std::string_view bytes = table_.Bytes();
    // A text key stores an offset and a length into table_.Bytes() instead of a copy, so each text
    // passed here must be a view into those bytes. Notes are built strings and are kept whole in
    // noteTexts.
    const auto keyOf = [&bytes](std::string_view text) {
        return TextKey{static_cast<std::uint32_t>(text.data() - bytes.data()), static_cast<std::uint32_t>(text.size())};
    };
    const auto textOf = [&bytes](const TextKey& k) { return bytes.substr(k.offset, k.length); };
    const bool notes = column == columnCount() - 1;
    const RecordLayout* layout =
        layout_ == RecordTable::kNotMatched ? nullptr : &table_.Layouts()[static_cast<std::size_t>(layout_)];
    const RecordField* field =
        layout && column > 0 && !notes ? &layout->fields[static_cast<std::size_t>(column - 1)] : nullptr;
    // Line numbers, Number fields and stamps sort as numbers; a Number field also keeps its text
    // for values that are no number.
    const bool numeric = column == 0 || (field && (field->type == ColumnType::Number || field->IsStamp()));
    std::vector<double> numbers(numeric ? n : 0);
    std::vector<std::uint8_t> isNumber(numeric ? n : 0);
    // Texts are needed for text fields, raw lines and Number fields; prefixes only for the columns
    // sorted by text.
    std::vector<TextKey> texts((!numeric && !notes) || (field && field->type == ColumnType::Number) ? n : 0);
    std::vector<std::uint64_t> prefixes(!numeric && !notes ? n : 0);
    std::vector<std::uint32_t> prefixes2(prefixes.size());
    std::vector<std::string> noteTexts(notes ? n : 0);
    Share(n, [&](std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to; ++r) {
            const std::size_t line = lines[r];
            if (column == 0) {
                // The line number is its own key, so every row counts as a number here.
                numbers[r] = static_cast<double>(line);
                isNumber[r] = 1;
            } else if (notes) {
                noteTexts[r] = table_.Entry(line).flags != 0 ? table_.Note(line) : std::string();
            } else if (!field) {
                texts[r] = keyOf(table_.Line(line));
            } else {
                const RecordReading reading = table_.Reading(line);
                const std::string_view stored =
                    reading.spans[static_cast<std::size_t>(column - 1)].In(table_.Line(line));
                if (field->IsStamp()) {
                    numbers[r] = StampKey(ReadStamp(layout->stamp, field->stamp, stored));
                    isNumber[r] = 1;
                } else if (field->type == ColumnType::Number) {
                    const std::string_view value = FieldValue(*field, stored);
                    isNumber[r] = NumberOf(value, numbers[r]) ? 1 : 0;
                    texts[r] = keyOf(value);  // not a number: after the numbers, by its text
                } else {
                    texts[r] = keyOf(FieldValue(*field, stored));
                }
            }
        }
    });
    // A second pass, once every text key is filled, turns bytes 0 to 7 and 8 to 11 of each lowered
    // text into two numbers.
    if (!prefixes.empty())
        Share(n, [&](std::size_t from, std::size_t to) {
            for (std::size_t r = from; r < to; ++r) {
                prefixes[r] = PrefixKey<std::uint64_t>(textOf(texts[r]), 0);
                prefixes2[r] = PrefixKey<std::uint32_t>(textOf(texts[r]), 8);
            }
        });
    const auto compare = [&](std::uint32_t a, std::uint32_t b) {
        if (!prefixes.empty()) {
            // Equal prefixes fall through to the full comparison, since the texts may still differ
            // after byte 12.
            if (prefixes[a] != prefixes[b])
                return prefixes[a] < prefixes[b] ? -1 : 1;
            if (prefixes2[a] != prefixes2[b])
                return prefixes2[a] < prefixes2[b] ? -1 : 1;
        }
        if (numeric) {
            // Numbers compare before texts, so ascending puts values that are no number after all
            // numbers and descending puts them first.
            if (isNumber[a] != isNumber[b])
                return isNumber[a] ? -1 : 1;
            if (isNumber[a])
                return numbers[a] < numbers[b] ? -1 : numbers[a] > numbers[b] ? 1 : 0;
            return CompareIgnoringCase(textOf(texts[a]), textOf(texts[b]));
        }
        if (notes)
            return CompareIgnoringCase(noteTexts[a], noteTexts[b]);
        return CompareIgnoringCase(textOf(texts[a]), textOf(texts[b]));
    };
    // Rows of equal keys keep the order of the file, either way.
    std::vector<std::uint32_t> permutation(n);
    std::iota(permutation.begin(), permutation.end(), 0u);
    const bool ascending = order == Qt::AscendingOrder;
    // Ties go to the lower line in both orders, so equal keys keep file order even though
    // std::sort is not stable.
    std::sort(permutation.begin(), permutation.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = compare(a, b);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return lines[a] < lines[b];
    });
    // The permutation becomes the rows: each place takes the line of the
    // row it names.
    for (std::uint32_t& p : permutation)
        p = lines[p];
    // rows_ and the sort state change between the two signals Qt's views expect around a reorder.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    rows_.swap(permutation);
    // Once sortColumn_ is set, Plain() is false and rows_ must hold every row shown, even with no
    // filter.
    sortColumn_ = column;
    sortOrder_ = order;
    sorted_ = true;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool RecordTableModel::Passes(std::size_t line) const
{
    // A line passes when the lowered cell of each filtered column contains that filter's lowered
    // bytes; with no filters every line passes.
    for (const auto& [column, filter] : filters_)
        if (LowerCase(CellBytes(line, column)).find(filter.second) == std::string::npos)
            return false;
    return true;
}

void RecordTableModel::Refilter()
{
    beginResetModel();
    rows_.clear();
    // With no filter and no sort left, rows_ stays empty and rows are read from the table
    // directly.
    if (!Plain()) {
        const std::vector<std::uint32_t>& all = table_.Rows(layout_);
        // Only rows up to seen_ are filtered; later ones arrive through Update.
        for (std::size_t i = 0; i < seen_; ++i)
            if (Passes(all[i]))
                rows_.push_back(all[i]);
    }
    // Frees what a longer earlier list left behind.
    rows_.shrink_to_fit();
    // Marks rows_ as in file order, so the sort below does not return early.
    sorted_ = false;
    endResetModel();
    if (sortColumn_ >= 0)
        sort(sortColumn_, sortOrder_);
}

void RecordTableModel::SetFilter(int column, const QString& text)
{
    // An empty text removes the column's filter. Any other text is kept as typed, for Filter, and
    // as lowered project bytes, for Passes.
    if (text.isEmpty())
        filters_.erase(column);
    else
        filters_[column] = {text, LowerCase(codec_.FromQt(text))};
    Refilter();
}

QString RecordTableModel::Filter(int column) const
{
    const auto it = filters_.find(column);
    // A column with no filter gives an empty text.
    return it == filters_.end() ? QString() : it->second.first;
}

void RecordTableModel::ClearFilters()
{
    // The sort column stays, so Refilter sorts the full row list again.
    filters_.clear();
    Refilter();
}

}  // namespace kestrin
