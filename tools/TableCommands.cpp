/*
 * Provides the table command, which matches the lines of a data file to the record layouts of a
 * project's forms. RunTable takes the output options, --form and --force off the arguments and
 * refuses existing outputs. It then opens the project, collects its layouts and reads the data
 * file into a RecordTable that matches every line. The table is printed with PrintTable or handed
 * to each chosen writer. Flagged lines and the count of unmatched lines are then reported on
 * stderr and decide the exit status.
 */
#include "base/FileIo.h"
#include "records/RecordTable.h"
#include "records/TableExport.h"
#include "session/AppState.h"
#include "tools/ToolCommands.h"
#include "tools/ToolStart.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace kestrin::tool {

namespace {

int RunTable(const QStringList& input);

const ToolCommand kTable{
    "table",
    "table PROJECT.KPR DATA.TXT [--csv OUT.csv] [--xlsx OUT.xlsx] [--json OUT.json] [--form N] [--force] "
    "[--program-folder DIR]",
    "Reads the records of DATA.TXT (as Receive Data stores them) into the fields\n"
    "of the forms of PROJECT.KPR: each line goes to the one form whose record\n"
    "layout it fits. Without an OUT it prints the table, a block per form and\n"
    "one for the lines not matched. --csv, --xlsx and --json write it instead:\n"
    "  CSV   a header row \"Form\", the columns of each form found, \"Raw\"; a row\n"
    "        per line, \"Raw\" holding a line that is not matched;\n"
    "  XLSX  a sheet per form found and a sheet \"Not matched\";\n"
    "  JSON  an array with an object per line: \"form\", its columns, \"raw\".\n"
    "--form N keeps form N's rows and columns only (and the lines not matched).\n"
    "An existing OUT is refused unless --force. Exit status: 0 every line\n"
    "matched, 1 some line is not (every output still holds it) or input\n"
    "refused, 2 usage error.\n",
    RunTable};

// How many lines the messages on stderr name.
constexpr std::size_t kNamedLines = 5;
// The widest column the printed table shows whole.
constexpr std::size_t kColumnMax = 40;

// A cell as the printed table shows it: control characters visible, so a
// data file cannot steer the terminal it is printed on, and cut to the
// column's widest.
std::u32string Printable(const std::string& utf8)
{
    const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    std::u32string out;
    for (char32_t c : text.toStdU32String()) {
        // C0 controls, DEL and C1 controls become \xNN text: a tab prints as the four characters
        // \x09, and the largest such value, 0x9F, still fits the eight-byte buffer.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            for (const char* p = escape; *p; ++p)
                out += static_cast<char32_t>(*p);
        } else {
            out += c;
        }
        // Checked after every character, so a cell of exactly 40 stays whole and a 41st character
        // cuts it to 39 plus an ellipsis, again 40 wide.
        if (out.size() > kColumnMax) {
            out.resize(kColumnMax - 1);
            out += U'\u2026';
            break;
        }
    }
    return out;
}

std::string Utf8Of(const std::u32string& text)
{
    return QString::fromStdU32String(text).toUtf8().toStdString();
}

// Rows of cells printed in columns as wide as their widest cell.
void PrintBlock(const std::string& title, const std::vector<std::vector<std::u32string>>& rows)
{
    std::fputs((title + "\n").c_str(), stdout);
    // Column widths are the longest cell of each column, in code points, over all rows; rows may
    // have different lengths.
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths.resize(std::max(widths.size(), row.size()));
            widths[c] = std::max(widths[c], row[c].size());
        }
    for (const auto& row : rows) {
        std::u32string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Each column but the last is padded to its width plus two spaces: cells "Line","Name"
            // over "12","Bob" print "Line  Name" and "12    Bob".
            if (c + 1 < row.size())
                line.append(widths[c] - row[c].size() + 2, U' ');
        }
        // Padding left before empty cells at the row's end is trimmed away.
        while (!line.empty() && line.back() == U' ')
            line.pop_back();
        std::fputs((Utf8Of(line) + "\n").c_str(), stdout);
    }
}

void PrintTable(const RecordTable& table, const TextCodec& codec, TableChoice choice)
{
    const Utf8Text utf8(codec);
    for (int k : ChosenLayouts(table, choice)) {
        const RecordLayout& layout = table.Layouts()[static_cast<std::size_t>(k)];
        const auto& lines = table.Rows(k);
        // Each form block starts with a header row of "Line" and the field names; each matched
        // line follows with its 1-based number, so index 0 prints as 1.
        std::vector<std::vector<std::u32string>> rows(1);
        rows[0].push_back(U"Line");
        for (const RecordField& f : layout.fields)
            rows[0].push_back(Printable(utf8(f.name)));
        for (std::uint32_t line : lines) {
            std::vector<std::u32string> row{Printable(std::to_string(line + 1))};
            for (std::size_t f = 0; f < layout.fields.size(); ++f)
                row.push_back(Printable(utf8(table.Cell(line, static_cast<int>(f)))));
            rows.push_back(std::move(row));
        }
        PrintBlock("form " + std::to_string(layout.form) + ": " + std::to_string(lines.size()) +
                       (lines.size() == 1 ? " record" : " records"),
                   rows);
        std::fputs("\n", stdout);
    }
    // The block of lines not matched is printed even when it is empty.
    const auto& lines = table.Rows(RecordTable::kNotMatched);
    std::vector<std::vector<std::u32string>> rows{{U"Line", U"Raw", U"Note"}};
    for (std::uint32_t line : lines)
        rows.push_back({Printable(std::to_string(line + 1)), Printable(utf8(table.Line(line))),
                        Printable(utf8(table.Note(line)))});
    PrintBlock("not matched: " + std::to_string(lines.size()) + (lines.size() == 1 ? " line" : " lines"), rows);
}

// An output path paired with the writer that fills it; all three writers share this signature.
struct Output {
    QString path;
    bool (*write)(const RecordTable&, const TextCodec&, const std::string&, TableChoice, std::string*);
};

int RunTable(const QStringList& input)
{
    QStringList args = input;
    auto state = std::make_unique<AppState>();
    int exitCode = kExitOk;
    if (!StartState(*state, args, kTable, exitCode))
        return exitCode;
    std::vector<Output> outputs;
    // Each option is taken once, from its first occurrence; the outputs are written later in the
    // order CSV, XLSX, JSON.
    for (const auto& [option, write] :
         {std::pair{QStringLiteral("--csv"), &WriteTableCsv}, std::pair{QStringLiteral("--xlsx"), &WriteTableXlsx},
          std::pair{QStringLiteral("--json"), &WriteTableJson}}) {
        QString path;
        if (TakeOption(args, option, path))
            outputs.push_back({path, write});
    }
    QString formText;
    TableChoice choice;
    // A --form that is not a number from 1 to kFormCount is a usage error.
    if (TakeOption(args, QStringLiteral("--form"), formText)) {
        bool ok = false;
        choice.form = formText.toInt(&ok);
        if (!ok || choice.form < 1 || choice.form > kFormCount)
            return Usage(kTable, "--form takes a form number 1 to 10");
    }
    const bool force = TakeFlag(args, QStringLiteral("--force"));
    if (args.size() != 2)
        return Usage(kTable, "PROJECT.KPR and DATA.TXT expected");
    // Existing outputs are refused before the project or data is read, so such a refusal writes
    // nothing.
    for (const Output& out : outputs)
        if (!force && PathExists(Local(out.path))) {
            PrintErr(QStringLiteral("kestrin-tool table: %1 exists; --force replaces it\n").arg(out.path));
            return kExitRefused;
        }

    ProjectReadResult read;
    if (!OpenInto(*state, args.at(0), read))
        return kExitRefused;
    std::vector<RecordLayout> layouts = RecordLayoutsOf(state->project);
    // The chosen form must have a layout among those RecordLayoutsOf gives for the project.
    if (choice.form != 0 && std::none_of(layouts.begin(), layouts.end(),
                                         [&choice](const RecordLayout& l) { return l.form == choice.form; })) {
        PrintErr(QStringLiteral("kestrin-tool table: form %1 of %2 makes no records with fields\n")
                     .arg(choice.form)
                     .arg(args.at(0)));
        return kExitRefused;
    }
    std::string bytes;
    std::string failed;
    std::string reason;
    // On failure ReadDataFiles names the file and the reason, printed after the catalogue's
    // message text.
    if (!ReadDataFiles({Local(args.at(1))}, bytes, failed, reason)) {
        PrintErr(FileMessageToQt(state->codec.ToQt(state->catalogue.Message(1161)), failed, reason, DecodeFileName) +
                 QLatin1Char('\n'));
        return kExitRefused;
    }
    RecordTable table(std::move(bytes), std::move(layouts));
    table.KeepReadings();
    table.MatchAll(2);

    // A note about the data file as a whole goes to stderr.
    if (!table.FileNote().empty())
        PrintErr(
            QStringLiteral("kestrin-tool table: %1: %2\n").arg(args.at(1), QString::fromStdString(table.FileNote())));
    if (outputs.empty())
        PrintTable(table, state->codec, choice);
    for (const Output& out : outputs) {
        std::string error;
        // The first writer that fails ends the command with kExitRefused, and the outputs after it
        // are not written.
        if (!out.write(table, state->codec, Local(out.path), choice, &error)) {
            PrintErr(FileMessageToQt(state->codec.ToQt(state->catalogue.Message(1170)), Local(out.path), error,
                                     DecodeFileName) +
                     QLatin1Char('\n'));
            return kExitRefused;
        }
    }

    // What stands out, line by line, the first few of each kind.
    const Utf8Text utf8(state->codec);
    // named counts the messages printed, at most kNamedLines; marked counts every line with any
    // flag set.
    std::size_t named = 0;
    std::size_t marked = 0;
    for (std::size_t i = 0; i < table.LineCount(); ++i) {
        const TableLine& e = table.Entry(i);
        if (e.flags == 0)
            continue;
        ++marked;
        if (named++ < kNamedLines)
            PrintErr(QStringLiteral("%1:%2: %3\n")
                         .arg(args.at(1))
                         .arg(i + 1)
                         .arg(QString::fromStdString(Utf8Of(Printable(utf8(table.Note(i)))))));
    }
    const std::size_t unmatched = table.NotMatchedCount();
    // With every line matched the status is 0; a total is printed only when more lines were
    // flagged than named, so 8 flagged gives five named lines and "8 lines stand out in all".
    if (unmatched == 0) {
        if (marked > kNamedLines)
            PrintErr(QStringLiteral("kestrin-tool table: %1 lines stand out in all\n").arg(marked));
        return kExitOk;
    }
    // Any unmatched line makes the status kExitRefused, whether the table was printed or written.
    PrintErr(QStringLiteral("kestrin-tool table: %1 of %2 lines fit no form alone; %3 them with their raw text\n")
                 .arg(unmatched)
                 .arg(table.LineCount())
                 .arg(outputs.empty() ? QStringLiteral("the table shows") : QStringLiteral("the output keeps")));
    return kExitRefused;
}

}  // namespace

std::vector<ToolCommand> TableCommands()
{
    return {kTable};
}

}  // namespace kestrin::tool
