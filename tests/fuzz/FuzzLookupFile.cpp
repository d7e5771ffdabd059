// A lookup file of any bytes read by a lookup layout of any bytes, with any
// bad-format action: every record held fits the layout, is found by its key
// (the first of its key), changes keep it so, and the records written as a
// file read back the same.
//
// The input: the first 24 bytes of a LookupRecord (its layout and
// actions), then the file; what is missing counts as zero.

#include "FuzzCheck.h"
#include "simulator/LookupData.h"

#include <cstdint>
#include <cstring>

using namespace kestrin;

namespace {

constexpr std::size_t kLayoutBytes = 24;

void CheckRecords(const LookupData& data)
{
    const LookupLayout& layout = data.Layout();
    for (std::size_t i = 0; i < data.Size(); ++i) {
        const std::string_view record = data.Record(i);
        FUZZ_CHECK(RecordFault(layout, record).empty());
        for (int k = 0; k < layout.fieldCount; ++k) {
            const std::string_view field = data.Field(i, k);
            FUZZ_CHECK(field.data() >= record.data() && field.data() + field.size() <= record.data() + record.size());
        }
        const std::optional<std::size_t> found = data.Find(data.Key(i));
        FUZZ_CHECK(found && *found <= i && data.Key(*found) == data.Key(i));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    LookupRecord record{};
    std::memcpy(&record, bytes, std::min(size, kLayoutBytes));
    const std::size_t head = std::min(size, kLayoutBytes);
    const std::string file(reinterpret_cast<const char*>(bytes) + head, size - head);
    const LookupLayout layout = LookupLayout::Of(record);

    LookupData::ReadReport report;
    LookupData data(file, layout, record.badFormatAction, &report);
    FUZZ_CHECK((report.badLines == 0) == (report.firstBadLine == 0));
    FUZZ_CHECK(report.badLines == 0 || !report.firstFault.empty());
    if (record.badFormatAction == BadFormatReformat)
        FUZZ_CHECK(data.Size() == report.lines);
    else if (record.badFormatAction == BadFormatSkip)
        FUZZ_CHECK(data.Size() + report.badLines == report.lines);
    else if (report.stopped)
        FUZZ_CHECK(report.badLines == 1 && data.Size() == report.firstBadLine - 1);
    else
        FUZZ_CHECK(report.badLines == 0 && data.Size() == report.lines);
    if (!layout.Usable())
        return 0;
    CheckRecords(data);

    // Changes from the file's own bytes: a field of each record, a key.
    for (std::size_t i = 0; i < data.Size() && i < 8; ++i)
        data.SetField(i, static_cast<int>(i) % 8, file.substr(i, 3));
    data.Insert(file.substr(0, 5));
    CheckRecords(data);

    const LookupData again(data.FileBytes(), layout, BadFormatStop);
    FUZZ_CHECK(again.Size() == data.Size());
    for (std::size_t i = 0; i < data.Size(); ++i)
        FUZZ_CHECK(again.Record(i) == data.Record(i));
    return 0;
}
