// A data file of any bytes, read against a form of any layout: every line
// is kept and found again, each reading lies within its line and composes
// back to it, and the exports take every line.
//
// The input: a FormRecord (1215 bytes), the two field separators, then the
// data file; what is missing counts as zero.

#include "FuzzCheck.h"
#include "records/RecordTable.h"
#include "records/TableExport.h"
#include "text/TextCodec.h"

#include <cstdint>
#include <cstring>

using namespace kestrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Project project{};
    const std::size_t formSize = std::min(size, sizeof(FormRecord));
    std::memcpy(&project.forms[0], data, formSize);
    project.forms[0].recordAction = ActionSave;
    if (size > sizeof(FormRecord))
        project.system.delimiter1 = data[sizeof(FormRecord)];
    if (size > sizeof(FormRecord) + 1)
        project.system.delimiter2 = data[sizeof(FormRecord) + 1];
    // A second form that a plain record of two fields fits.
    project.forms[1].dataType[0] = TypeText;
    project.forms[1].dataType[1] = TypeInteger;
    const std::size_t head = std::min(size, sizeof(FormRecord) + 2);
    const std::string bytes(reinterpret_cast<const char*>(data) + head, size - head);

    RecordTable table(bytes, RecordLayoutsOf(project));
    table.MatchAll(1);
    FUZZ_CHECK(table.MatchedCount() + table.NotMatchedCount() == table.LineCount());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < table.LineCount(); ++i) {
        const std::string_view line = table.Line(i);
        kept += line.size();
        const char* all = table.Bytes().data();
        FUZZ_CHECK(line.data() >= all && line.data() + line.size() <= all + bytes.size());
        const TableLine& e = table.Entry(i);
        FUZZ_CHECK((e.layout >= 0) != ((e.flags & kLineNotMatched) != 0));
        if (e.flags != 0)
            FUZZ_CHECK(!table.Note(i).empty());
        if (e.layout < 0)
            continue;
        const RecordLayout& layout = table.Layouts()[static_cast<std::size_t>(e.layout)];
        const RecordReading r = table.Reading(i);
        FUZZ_CHECK(r.fit == RecordReading::Fit::One);
        std::vector<std::string> values;
        for (std::size_t f = 0; f < layout.fields.size(); ++f) {
            FUZZ_CHECK(r.spans[f].start + r.spans[f].length <= line.size());
            values.emplace_back(FieldValue(layout.fields[f], r.spans[f].In(line)));
            table.Cell(i, static_cast<int>(f));
        }
        // Without stamps a reading composes back to its line.
        if (!r.cut && layout.stamp.position == 0)
            FUZZ_CHECK(ComposeRecord(layout, values, {}) == line);
    }
    FUZZ_CHECK(kept <= bytes.size());
    const TextCodec codec;
    FUZZ_CHECK(!TableCsv(table, codec).empty());
    FUZZ_CHECK(!TableJson(table, codec).empty());
    return 0;
}
