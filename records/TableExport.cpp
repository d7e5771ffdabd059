/*
 * Exports a matched RecordTable as CSV, JSON or an XLSX workbook, converting the one-byte code
 * page to UTF-8 through a 256-entry table. CsvRows and JsonRows format rows in blocks on two
 * threads through FormatRows and pass each piece to a sink. Joined collects the pieces into a
 * string, and WriteStreamed writes them to an AtomicFile that is committed only if every piece was
 * written. The workbook gets one sheet per chosen form plus a sheet for unmatched lines. It is
 * built in a temporary folder and then written over the target in one step.
 */
#include "records/TableExport.h"

#include "base/AtomicFile.h"
#include "base/FileIo.h"
#include "records/XlsxLibrary.h"
#include "text/TextCodec.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <limits>
#include <thread>

namespace kestrin {

namespace {

// Takes the formatted rows a piece at a time (it may change the piece);
// false stops the writing.
using RowSink = std::function<bool(std::string&)>;

// Each row is formatted on its own, so the rows go a block at a time, two
// blocks at once on two threads, to `sink` in file order: the memory of two
// blocks, whatever the size of the table.
template <typename Format> bool FormatRows(std::size_t lines, Format format, const RowSink& sink)
{
    // Each round takes two blocks. With 40000 lines, [0, 32768) is formatted here and [32768,
    // 40000) on the other thread, and both go to the sink in that order.
    constexpr std::size_t kBlock = 32768;
    std::string first;
    std::string second;
    for (std::size_t from = 0; from < lines; from += 2 * kBlock) {
        const std::size_t middle = std::min(lines, from + kBlock);
        const std::size_t to = std::min(lines, middle + kBlock);
        first.clear();
        second.clear();
        std::thread other;
        // No thread starts when the second block is empty, but the sink still receives the empty
        // string.
        if (middle < to)
            other = std::thread([&] { format(middle, to, second); });
        format(from, middle, first);
        if (other.joinable())
            other.join();
        // The other thread has joined before the sink runs, so the sink is only ever called on the
        // calling thread.
        if (!sink(first) || !sink(second))
            return false;
    }
    return true;
}

// The pieces `rows` gives, as one string.
template <typename Rows> std::string Joined(std::size_t estimate, Rows rows)
{
    std::string out;
    out.reserve(estimate);
    // This sink never refuses a piece, so the result of `rows` is ignored.
    rows([&out](std::string& piece) {
        out += piece;
        return true;
    });
    return out;
}

// The pieces `rows` gives, written whole or not at all.
template <typename Rows> bool WriteStreamed(const std::string& path, std::string* error, Rows rows)
{
    AtomicFile file;
    // On any failure (opening, a piece not written, or the commit), `path` is left as it was and
    // the file's error is reported. Commit is skipped after a failed write.
    if (file.Open(path) && rows([&file](std::string& piece) { return file.Write(piece); }) && file.Commit())
        return true;
    if (error)
        *error = file.Error();
    return false;
}

// Column names of the chosen layouts as headers: a name that another
// chosen layout has too gets the form's number.
std::vector<std::vector<std::string>> Headers(const RecordTable& table, const std::vector<int>& chosen,
                                              const Utf8Text& utf8)
{
    std::vector<std::vector<std::string>> headers;
    for (int k : chosen) {
        const RecordLayout& layout = table.Layouts()[static_cast<std::size_t>(k)];
        std::vector<std::string> names;
        for (const RecordField& f : layout.fields) {
            // Names are compared as stored bytes, and only the header is converted. If forms 1 and
            // 2 are both chosen and both have "Date", the headers read "Date (form 1)" and "Date
            // (form 2)". With one form chosen, no name changes.
            std::string name = utf8(f.name);
            for (int other : chosen) {
                if (other == k)
                    continue;
                const auto& fields = table.Layouts()[static_cast<std::size_t>(other)].fields;
                if (std::any_of(fields.begin(), fields.end(),
                                [&f](const RecordField& g) { return g.name == f.name; })) {
                    name += " (form " + std::to_string(layout.form) + ")";
                    break;
                }
            }
            names.push_back(name);
        }
        headers.push_back(names);
    }
    return headers;
}

void AppendQuoted(std::string& out, const Utf8Text& utf8, std::string_view bytes)
{
    // CSV quoting: each quote is doubled, and the bytes between quotes are converted to UTF-8, so
    // a"b becomes "a""b".
    out += '"';
    std::size_t start = 0;
    for (std::size_t q = bytes.find('"'); q != std::string_view::npos; q = bytes.find('"', start)) {
        utf8.Append(out, bytes.substr(start, q - start));
        out += "\"\"";
        start = q + 1;
    }
    utf8.Append(out, bytes.substr(start));
    out += '"';
}

void AppendQuotedUtf8(std::string& out, std::string_view text)
{
    out += '"';
    // The same quoting for text already in UTF-8, which is copied byte for byte.
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendJsonString(std::string& out, const Utf8Text& utf8, std::string_view bytes)
{
    out += '"';
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Bytes from 0x20 up, except quote and backslash, stay in the run that is converted below.
        // High bytes become UTF-8 there and need no escape.
        if (c >= 0x20 && c != '"' && c != '\\')
            continue;
        utf8.Append(out, bytes.substr(start, i - start));
        start = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            // The code page's C0 controls are the same code points.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        }
        }
    }
    utf8.Append(out, bytes.substr(start));
    out += '"';
}

// A number that a double holds exactly enough: at most 15 digits.
bool FitsDouble(const std::string& number)
{
    // Only digits count, not sign or point, so "-1234.5" has 5. Fifteen decimal digits always
    // survive a round trip through a double.
    return std::count_if(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }) <= 15;
}

}  // namespace

Utf8Text::Utf8Text(const TextCodec& codec)
{
    // The code pages are of one byte a character: all 256 at once.
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[static_cast<std::size_t>(b)] = static_cast<char>(b);
    // All 256 bytes are decoded in one call. When that gives exactly 256 UTF-16 units, byte b is
    // unit b. Otherwise each byte is decoded alone, so a byte that maps to more or fewer units
    // still gets its own string.
    const QString decoded = codec.ToQt(all);
    for (int b = 0; b < 256; ++b) {
        const QString one =
            decoded.size() == 256 ? QString(decoded.at(b)) : codec.ToQt(all.substr(static_cast<std::size_t>(b), 1));
        table_[static_cast<std::size_t>(b)] = one.toUtf8().toStdString();
    }
}

void Utf8Text::Append(std::string& out, std::string_view bytes) const
{
    // Runs of ASCII go as they are, the rest byte by byte.
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // NUL goes through the table like a high byte instead of being copied in an ASCII run.
        if (b < 0x80 && b != 0)
            continue;
        out.append(bytes.data() + start, i - start);
        out += table_[b];
        start = i + 1;
    }
    out.append(bytes.data() + start, bytes.size() - start);
}

std::string Utf8Text::operator()(std::string_view bytes) const
{
    std::string out;
    out.reserve(bytes.size());
    Append(out, bytes);
    return out;
}

std::vector<int> ChosenLayouts(const RecordTable& table, TableChoice choice)
{
    std::vector<int> chosen;
    for (std::size_t k = 0; k < table.Layouts().size(); ++k) {
        const RecordLayout& layout = table.Layouts()[k];
        // With a form given, every layout of that form is chosen, rows or not. With form 0, every
        // layout that has collected rows is chosen, so Collect must have run. The result is in
        // layout order.
        if (choice.form != 0 ? layout.form == choice.form : !table.Rows(static_cast<int>(k)).empty())
            chosen.push_back(static_cast<int>(k));
    }
    return chosen;
}

namespace {

// The CSV file, a piece at a time to `sink`: the header row, then the rows.
bool CsvRows(const RecordTable& table, const TextCodec& codec, TableChoice choice, const RowSink& sink)
{
    const Utf8Text utf8(codec);
    const std::vector<int> chosen = ChosenLayouts(table, choice);
    const std::vector<std::vector<std::string>> headers = Headers(table, chosen, utf8);
    // Where each chosen layout's columns start, after "Form".
    std::vector<int> firstColumn(table.Layouts().size(), -1);
    // Column 0 is "Form". `columns` counts it and every chosen field column, so after the loop it
    // is also Raw's index.
    int columns = 1;
    std::string out = "\"Form\"";
    for (std::size_t c = 0; c < chosen.size(); ++c) {
        firstColumn[static_cast<std::size_t>(chosen[c])] = columns;
        for (const std::string& name : headers[c]) {
            out += ',';
            AppendQuotedUtf8(out, name);
            ++columns;
        }
    }
    out += ",\"Raw\"\r\n";
    if (!sink(out))
        return false;

    // Made once for each layout: its stamp fields' ISO forms, what a row
    // holds before its fields (the form, the columns of the forms before it)
    // and after them (the columns of the forms after it, "Raw" and the line
    // end).
    std::vector<std::vector<IsoRecipe>> iso;
    std::vector<std::string> before;
    std::vector<std::string> after;
    for (std::size_t k = 0; k < table.Layouts().size(); ++k) {
        const RecordLayout& layout = table.Layouts()[k];
        iso.emplace_back();
        for (const RecordField& field : layout.fields)
            iso.back().emplace_back(layout.stamp, field.stamp);
        const int first = firstColumn[k];
        if (first < 0) {
            before.emplace_back();  // not chosen
            after.emplace_back();
            continue;
        }
        // Worked case: two chosen layouts of 3 and 2 fields give columns 6 and first columns 1 and
        // 4. The first form's rows start with its number alone. The second's start with its number
        // and three commas, leaving the first form's columns empty.
        before.push_back(std::to_string(layout.form) + std::string(static_cast<std::size_t>(first - 1), ','));
        // Commas after the fields fill the later forms' columns and the empty Raw: 6 - 1 - 3 + 1 =
        // 3 for the first layout, 6 - 4 - 2 + 1 = 1 for the second.
        const int following = columns - first - static_cast<int>(layout.fields.size()) + 1;
        after.push_back(std::string(static_cast<std::size_t>(following), ',') + "\r\n");
    }
    return FormatRows(
        table.LineCount(),
        [&](std::size_t from, std::size_t to, std::string& rows) {
            for (std::size_t i = from; i < to; ++i) {
                const int k = table.LayoutOf(i);
                // An unmatched line is always written, whatever was chosen, with every field
                // column empty and the quoted line under Raw.
                if (k < 0) {
                    rows.append(static_cast<std::size_t>(columns), ',');
                    AppendQuoted(rows, utf8, table.Line(i));
                    rows += "\r\n";
                    continue;
                }
                const auto layoutIndex = static_cast<std::size_t>(k);
                if (firstColumn[layoutIndex] < 0)
                    continue;  // a form not chosen
                const RecordLayout& layout = table.Layouts()[layoutIndex];
                const std::string_view line = table.Line(i);
                const bool kept = table.KeepsReadings();
                // With kept readings, each field's span is fetched on its own and no whole reading
                // is built.
                const RecordReading r = kept ? RecordReading{} : table.Reading(i);
                rows += before[layoutIndex];
                for (std::size_t f = 0; f < layout.fields.size(); ++f) {
                    rows += ',';
                    const RecordField& field = layout.fields[f];
                    const std::string_view stored = (kept ? table.Span(i, static_cast<int>(f)) : r.spans[f]).In(line);
                    if (field.type == ColumnType::Number) {
                        const std::string_view value = FieldValue(field, stored);
                        // A number that AppendNumberText cannot write goes as quoted text. An
                        // empty value leaves the cell empty.
                        if (!AppendNumberText(rows, value) && !value.empty())
                            AppendQuoted(rows, utf8, value);
                    } else if (field.IsStamp()) {
                        // A stamp with no ISO form goes as stored, quoted, unless it is empty.
                        if (!iso[layoutIndex][f].Append(rows, stored) && !stored.empty())
                            AppendQuoted(rows, utf8, stored);
                    } else {
                        AppendQuoted(rows, utf8, FieldValue(field, stored));
                    }
                }
                rows += after[layoutIndex];
            }
        },
        sink);
}

// The JSON document, a piece at a time to `sink`.
bool JsonRows(const RecordTable& table, const TextCodec& codec, TableChoice choice, const RowSink& sink)
{
    const Utf8Text utf8(codec);
    // takes marks chosen layouts by index. Lines of other layouts are skipped, and unmatched lines
    // are kept.
    std::vector<bool> takes(table.Layouts().size());
    for (int k : ChosenLayouts(table, choice))
        takes[static_cast<std::size_t>(k)] = true;
    std::vector<std::vector<std::string>> keys;
    for (const RecordLayout& layout : table.Layouts()) {
        std::vector<std::string> names;
        for (const RecordField& f : layout.fields) {
            std::string key;
            // Keys are escaped once per layout, not on every row.
            AppendJsonString(key, utf8, f.name);
            names.push_back(key);
        }
        keys.push_back(names);
    }

    // Each row starts with the comma after the one before; the first one's
    // is the array's bracket.
    bool first = true;
    // Only the first non-empty piece has its leading comma turned into the opening bracket.
    // FormatRows calls this sink only on the calling thread, so `first` needs no guard.
    const RowSink rowsOut = [&](std::string& piece) {
        if (first && !piece.empty()) {
            piece[0] = '[';
            first = false;
        }
        return sink(piece);
    };
    const bool written = FormatRows(
        table.LineCount(),
        [&](std::size_t from, std::size_t to, std::string& out) {
            for (std::size_t i = from; i < to; ++i) {
                const TableLine& e = table.Entry(i);
                if (e.layout >= 0 && !takes[static_cast<std::size_t>(e.layout)])
                    continue;
                const std::string_view line = table.Line(i);
                // Every row begins with a comma and a newline, so two rows give "[\n{...},\n{...}"
                // before the closing bracket.
                out += ",\n{\"form\":";
                // An unmatched line gets form null and only the raw key, plus note if flagged.
                if (e.layout < 0) {
                    out += "null";
                } else {
                    const RecordLayout& layout = table.Layouts()[static_cast<std::size_t>(e.layout)];
                    const RecordReading r = table.Reading(i);
                    out += std::to_string(layout.form);
                    for (std::size_t f = 0; f < layout.fields.size(); ++f) {
                        const RecordField& field = layout.fields[f];
                        const std::string_view stored = r.spans[f].In(line);
                        out += ',';
                        out += keys[static_cast<std::size_t>(e.layout)][f];
                        out += ':';
                        if (field.type == ColumnType::Number) {
                            const std::string_view value = FieldValue(field, stored);
                            // A number NumberText can write goes bare, an empty value becomes
                            // null, and any other value becomes a string.
                            const std::string number = NumberText(value);
                            if (!number.empty())
                                out += number;
                            else if (value.empty())
                                out += "null";
                            else
                                AppendJsonString(out, utf8, value);
                        } else {
                            AppendJsonString(out, utf8, CellText(layout, field, stored));
                        }
                    }
                }
                out += ",\"raw\":";
                AppendJsonString(out, utf8, line);
                // note is added only on flagged lines. For lines not matched or marked, Note runs
                // the matcher again.
                if (e.flags != 0) {
                    out += ",\"note\":";
                    AppendJsonString(out, utf8, table.Note(i));
                }
                out += '}';
            }
        },
        rowsOut);
    // With no row written, the output is "[]\n". Otherwise the closing bracket follows the last
    // row on a line of its own.
    std::string end = first ? "[]\n" : "\n]\n";
    return written && sink(end);
}

}  // namespace

std::string TableCsv(const RecordTable& table, const TextCodec& codec, TableChoice choice)
{
    // The reservation guesses the output at twice the input bytes for CSV and three times for
    // JSON.
    return Joined(table.Bytes().size() * 2, [&](const RowSink& sink) { return CsvRows(table, codec, choice, sink); });
}

std::string TableJson(const RecordTable& table, const TextCodec& codec, TableChoice choice)
{
    return Joined(table.Bytes().size() * 3, [&](const RowSink& sink) { return JsonRows(table, codec, choice, sink); });
}

bool WriteTableCsv(const RecordTable& table, const TextCodec& codec, const std::string& path, TableChoice choice,
                   std::string* error)
{
    return WriteStreamed(path, error, [&](const RowSink& sink) { return CsvRows(table, codec, choice, sink); });
}

bool WriteTableJson(const RecordTable& table, const TextCodec& codec, const std::string& path, TableChoice choice,
                    std::string* error)
{
    return WriteStreamed(path, error, [&](const RowSink& sink) { return JsonRows(table, codec, choice, sink); });
}

namespace {

// Excel's limits: rows of a sheet, characters of a cell.
constexpr lxw_row_t kSheetRows = 1048576;
constexpr std::size_t kCellChars = 32767;

class Workbook {
public:
    Workbook(const XlsxLibrary& x, const std::string& path) : x_(x)
    {
        lxw_workbook_options options{};
        // In constant-memory mode each finished row goes to a temporary file, so each sheet's rows
        // must be written in increasing order. The loop below writes them in file order.
        options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
        tmpdir_ = QDir::tempPath().toStdString();
        // options points into tmpdir_, so the member must outlive workbook creation.
        options.tmpdir = tmpdir_.data();
        options.use_zip64 = LXW_TRUE;
        book_ = x_.workbookNewOpt(path.c_str(), &options);
        // On failure no formats are made, and Ok() reports false.
        if (!book_)
            return;
        bold_ = x_.workbookAddFormat(book_);
        x_.formatSetBold(bold_);
        date_ = x_.workbookAddFormat(book_);
        x_.formatSetNumFormat(date_, "yyyy-mm-dd");
        time_ = x_.workbookAddFormat(book_);
        x_.formatSetNumFormat(time_, "hh:mm:ss");
        dateTime_ = x_.workbookAddFormat(book_);
        x_.formatSetNumFormat(dateTime_, "yyyy-mm-dd hh:mm:ss");
    }
    ~Workbook()
    {
        // This closes only when Close was not called, since Close sets book_ to null.
        if (book_)
            x_.workbookClose(book_);
    }

    bool Ok() const { return book_ != nullptr && error_ == LXW_NO_ERROR; }
    lxw_error Close()
    {
        const lxw_error closed = x_.workbookClose(book_);
        book_ = nullptr;
        // The first error met while writing cells outranks the result of closing.
        return error_ != LXW_NO_ERROR ? error_ : closed;
    }
    lxw_error Error() const { return error_; }

    // A sheet with a header row; a sheet that is full continues on another,
    // "Form 1 (2)".
    struct Sheet {
        std::string name;
        std::vector<std::string> header;
        lxw_worksheet* sheet = nullptr;
        lxw_row_t row = 0;
        int part = 0;
    };

    Sheet AddSheet(const std::string& name, const std::vector<std::string>& header)
    {
        Sheet s{name, header};
        Start(s);
        return s;
    }

    // The next row's number in `s`.
    lxw_row_t NextRow(Sheet& s)
    {
        // Row 0 holds the header, so each part holds 1048575 records. The row after that starts
        // the next part.
        if (s.row == kSheetRows)
            Start(s);
        return s.row++;
    }

    void Text(Sheet& s, lxw_row_t row, int col, const std::string& utf8)
    {
        // An empty text writes no cell at all.
        if (utf8.empty())
            return;
        Check(x_.worksheetWriteString(s.sheet, row, static_cast<lxw_col_t>(col), CellString(utf8).c_str(), nullptr));
    }
    void Number(Sheet& s, lxw_row_t row, int col, double value)
    {
        Check(x_.worksheetWriteNumber(s.sheet, row, static_cast<lxw_col_t>(col), value, nullptr));
    }
    // A stamp as a date, a time, or both; false when it is neither whole.
    bool Stamp(Sheet& s, lxw_row_t row, int col, const StampValue& v)
    {
        // A time needs hour and minute. A missing second counts as 0.
        const bool time = v.hour >= 0 && v.minute >= 0;
        const double seconds = v.second >= 0 ? v.second : 0;
        // A full date from 1900 on is written as a date, with the time included when there is one.
        if (v.HasFullDate() && v.year >= 1900) {
            lxw_datetime dt{v.year, v.month, v.day, time ? v.hour : 0, time ? v.minute : 0, time ? seconds : 0};
            Check(x_.worksheetWriteDatetime(s.sheet, row, static_cast<lxw_col_t>(col), &dt, time ? dateTime_ : date_));
            return true;
        }
        // A time with no date part at all becomes a fraction of a day: 12:30:00 is 45000 / 86400 =
        // 0.5208333.
        if (time && v.year < 0 && v.month < 0 && v.day < 0) {
            Check(x_.worksheetWriteNumber(s.sheet, row, static_cast<lxw_col_t>(col),
                                          (v.hour * 3600 + v.minute * 60 + seconds) / 86400.0, time_));
            return true;
        }
        // Anything else, such as a partial date or one before 1900, is left to the caller to write
        // as text.
        return false;
    }

private:
    void Start(Sheet& s)
    {
        ++s.part;
        // The first part takes the name as given, and later ones add their number: "Form 1", then
        // "Form 1 (2)".
        std::string name = s.part == 1 ? s.name : s.name + " (" + std::to_string(s.part) + ")";
        s.sheet = x_.workbookAddWorksheet(book_, name.c_str());
        s.row = 0;
        // A sheet that could not be added is recorded as an error, which ends the writing loop
        // through Ok(). No header is written.
        if (!s.sheet) {
            error_ = LXW_ERROR_MEMORY_MALLOC_FAILED;
            return;
        }
        for (std::size_t c = 0; c < s.header.size(); ++c)
            Check(
                x_.worksheetWriteString(s.sheet, 0, static_cast<lxw_col_t>(c), CellString(s.header[c]).c_str(), bold_));
        s.row = 1;
    }

    // A cell holds no NUL (it shows as the symbol for it) and at most
    // 32767 characters.
    static std::string CellString(const std::string& utf8)
    {
        std::string out;
        std::size_t chars = 0;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            // Characters are counted at their lead bytes, skipping 10xxxxxx continuation bytes, so
            // the cut falls before the 32768th character and never inside one.
            if ((c & 0xC0) != 0x80 && ++chars > kCellChars)
                break;
            if (c == 0)
                out += "\xE2\x90\x80";  // U+2400
            else
                out += utf8[i];
        }
        return out;
    }

    void Check(lxw_error e)
    {
        // Only the first error is kept.
        if (e != LXW_NO_ERROR && error_ == LXW_NO_ERROR)
            error_ = e;
    }

    const XlsxLibrary& x_;
    lxw_workbook* book_ = nullptr;
    std::string tmpdir_;
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* time_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    lxw_error error_ = LXW_NO_ERROR;
};

}  // namespace

bool WriteTableXlsx(const RecordTable& table, const TextCodec& codec, const std::string& path, TableChoice choice,
                    std::string* error)
{
    // Stores the reason for the caller and returns false, so each failure is a single return.
    const auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The workbook is made in a folder of its own, then written over `path`
    // in one step like every other file.
    QTemporaryDir folder;
    if (!folder.isValid())
        return fail("no temporary folder: " + folder.errorString().toStdString());
    const std::string made = EncodeFileName(QDir(folder.path()).filePath(QStringLiteral("table.xlsx")));
    const Utf8Text utf8(codec);
    const std::vector<int> chosen = ChosenLayouts(table, choice);
    std::string why;
    // The spreadsheet library is loaded at run time, and the export fails with its reason when it
    // cannot be.
    const XlsxLibrary* x = OpenXlsxLibrary(&why);
    if (!x)
        return fail("the spreadsheet library could not be loaded: " + why);
    {
        Workbook book(*x, made);
        if (!book.Ok())
            return fail("the spreadsheet could not be started");
        // Both vectors are indexed by layout. Only chosen layouts get a sheet, added in layout
        // order, and "Not matched" is added after them.
        std::vector<Workbook::Sheet> sheets(table.Layouts().size());
        std::vector<bool> takes(table.Layouts().size());
        for (std::size_t c = 0; c < chosen.size(); ++c) {
            const auto k = static_cast<std::size_t>(chosen[c]);
            // A sheet of its own: the names as they are.
            sheets[k] = book.AddSheet("Form " + std::to_string(table.Layouts()[k].form),
                                      Headers(table, {chosen[c]}, utf8).front());
            takes[k] = true;
        }
        Workbook::Sheet unmatched = book.AddSheet("Not matched", {"Line", "Raw", "Note"});
        // The loop stops at the first error that a cell write or a new sheet records.
        for (std::size_t i = 0; i < table.LineCount() && book.Ok(); ++i) {
            const TableLine& e = table.Entry(i);
            if (e.layout < 0) {
                const lxw_row_t row = book.NextRow(unmatched);
                // Lines are numbered from 1.
                book.Number(unmatched, row, 0, static_cast<double>(i + 1));
                // One character a byte: the part a cell holds is decoded.
                book.Text(unmatched, row, 1, utf8(table.Line(i).substr(0, kCellChars + 1)));
                book.Text(unmatched, row, 2, utf8(table.Note(i)));
                continue;
            }
            const auto k = static_cast<std::size_t>(e.layout);
            if (!takes[k])
                continue;
            const RecordLayout& layout = table.Layouts()[k];
            const RecordReading r = table.Reading(i);
            const std::string_view line = table.Line(i);
            Workbook::Sheet& sheet = sheets[k];
            const lxw_row_t row = book.NextRow(sheet);
            for (std::size_t f = 0; f < layout.fields.size(); ++f) {
                const RecordField& field = layout.fields[f];
                const std::string_view stored = r.spans[f].In(line);
                const int col = static_cast<int>(f);
                if (field.type == ColumnType::Number) {
                    const std::string_view value = FieldValue(field, stored);
                    const std::string number = NumberText(value);
                    // Numbers with more than 15 digits, or that from_chars cannot read in fixed
                    // form, go as text so no digit is lost.
                    double cell = 0;
                    // from_chars reads the point whatever the locale (the
                    // designer runs under the user's, where it may be a comma).
                    if (!number.empty() && FitsDouble(number) &&
                        std::from_chars(number.data(), number.data() + number.size(), cell, std::chars_format::fixed)
                                .ec == std::errc())
                        book.Number(sheet, row, col, cell);
                    else
                        book.Text(sheet, row, col, utf8(value));
                } else if (field.IsStamp()) {
                    // A stamp that is neither a whole date nor a time goes as its cell text, in
                    // ISO form where it has one.
                    if (!book.Stamp(sheet, row, col, ReadStamp(layout.stamp, field.stamp, stored)))
                        book.Text(sheet, row, col, utf8(CellText(layout, field, stored)));
                } else {
                    book.Text(sheet, row, col, utf8(FieldValue(field, stored)));
                }
            }
        }
        // Close writes the file and nulls book_, so the destructor at the end of the scope does
        // nothing more.
        const lxw_error closed = book.Close();
        if (closed != LXW_NO_ERROR)
            return fail(std::string("the spreadsheet could not be written: ") + x->strError(closed));
    }
    std::string bytes;
    std::string reason;
    // The finished workbook is read back whole, with no size limit, and written over `path` in one
    // step.
    if (!ReadRegularFile(made, std::numeric_limits<qint64>::max(), bytes, &reason))
        return fail(reason);
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace kestrin
