#pragma once

// The table of records written out for other programs: CSV, JSON and XLSX.
// Texts are the terminal's bytes decoded from the code page the designer
// shows them in, written as UTF-8. Every line of the data file is kept: a
// line that fits no form alone keeps its raw text.
//
// - CSV (RFC 4180, CR LF): one header row, "Form", the columns of each form
//   found in form order (a name that two forms use gets " (form N)"), then
//   "Raw"; a row fills its form's columns and leaves the others empty; "Raw"
//   holds the line of a line not matched. Numbers and stamps unquoted (stamps
//   in ISO form), texts quoted.
// - JSON: an array of one object per line in file order: "form" (a number,
//   or null), a key per column of its form, "raw" (the line as received),
//   and "note" where something stands out about the line.
// - XLSX: a sheet per form found, named after it ("Form 1"), and a sheet
//   "Not matched"; numbers as numbers, stamps as date and time cells, texts
//   as texts.

#include "records/RecordTable.h"

#include <array>
#include <string>
#include <string_view>

namespace kestrin {

class TextCodec;

// The terminal's bytes as UTF-8, by a table made once from the codec.
class Utf8Text {
public:
    explicit Utf8Text(const TextCodec& codec);
    void Append(std::string& out, std::string_view bytes) const;
    std::string operator()(std::string_view bytes) const;

private:
    std::array<std::string, 256> table_;
};

// What an export holds: every form found (0), or form `form` alone; the
// lines that are not matched always.
struct TableChoice {
    int form = 0;

    bool Takes(const RecordLayout& layout) const { return form == 0 || layout.form == form; }
};

std::string TableCsv(const RecordTable& table, const TextCodec& codec, TableChoice choice = {});
std::string TableJson(const RecordTable& table, const TextCodec& codec, TableChoice choice = {});

// Each writes the whole file through a temporary file that takes the place
// of `path` once complete; on failure the old file is whole and `error`
// holds the system's reason.
bool WriteTableCsv(const RecordTable& table, const TextCodec& codec, const std::string& path, TableChoice choice,
                   std::string* error);
bool WriteTableJson(const RecordTable& table, const TextCodec& codec, const std::string& path, TableChoice choice,
                    std::string* error);
bool WriteTableXlsx(const RecordTable& table, const TextCodec& codec, const std::string& path, TableChoice choice,
                    std::string* error);

// The forms found in the table (layouts with rows) that `choice` takes, as
// indexes into its layouts.
std::vector<int> ChosenLayouts(const RecordTable& table, TableChoice choice);

}  // namespace kestrin
