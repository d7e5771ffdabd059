/*
 * Gathers what a completed form passes down, one text per field of the form's record layout, and
 * leaves joining and stamping to ComposeRecord. StampTimeOf turns a local Qt date-time into the
 * stamp's numbers.
 */
#include "simulator/PassDownRecord.h"

#include <QDateTime>

namespace kestrin {

namespace {

// Entered data is a NUL-terminated text, as the entry state keeps it.
std::string_view DataOf(const std::string& entered)
{
    // The view ends at the first NUL, so anything stored after it is dropped.
    return entered.c_str();
}

}  // namespace

StampTime StampTimeOf(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

std::string ComposePassDownRecord(const FormRecord& form, const SystemSettings& system,
                                  const std::array<std::string, kLineCount>& lineData, const StampTime& now)
{
    const RecordLayout layout = RecordLayoutOf(form, system);
    std::vector<std::string> fieldData(layout.fields.size());
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const RecordField& f = layout.fields[i];
        // A stamp field keeps an empty entry, so indexes still match layout.fields. ComposeRecord
        // writes its stamp from `now`.
        if (f.IsStamp())
            continue;
        const auto j = static_cast<std::size_t>(f.line);
        // A fixed line starts with its prompt text. Any extension lines then append their entered
        // data after it.
        std::string data(f.dataType == TypeFixed ? TextOf(form.prompt[j]) : DataOf(lineData[j]));
        for (int e = 1; e <= f.extensionLines; ++e)
            data += DataOf(lineData[j + static_cast<std::size_t>(e)]);
        fieldData[i] = std::move(data);
    }
    return ComposeRecord(layout, fieldData, now);
}

}  // namespace kestrin
