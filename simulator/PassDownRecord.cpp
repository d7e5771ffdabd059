#include "simulator/PassDownRecord.h"

#include <QDateTime>

#include <cstdio>

namespace kestrin {

namespace {

void AppendSeparators(std::string& record, const SystemSettings& system)
{
    if (system.delimiter1 != 0)
        record += static_cast<char>(system.delimiter1);
    if (system.delimiter2 != 0)
        record += static_cast<char>(system.delimiter2);
}

void AppendNumber(std::string& record, int value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, value);
    record += text;
}

// Codes end at their first 0 or at the field's end.
template <std::size_t N>
std::string_view CodesOf(const char (&codes)[N])
{
    return TextOf(codes);
}

// Entered data is a NUL-terminated text, as the entry state keeps it.
std::string_view DataOf(const std::string& entered)
{
    return entered.c_str();
}

} // namespace

StampTime StampTimeOf(const QDateTime& local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

void AppendTimeStamp(std::string& record, const FormRecord& form, const SystemSettings& system, const StampTime& now)
{
    if (!record.empty())
        AppendSeparators(record, system);

    enum Component { Year, Month, Day };
    Component order[3];
    bool hasDate = true;
    switch (form.dateStyle) {
    case 0: order[0] = Year, order[1] = Month, order[2] = Day; break;
    case 1: order[0] = Month, order[1] = Day, order[2] = Year; break;
    case 2: order[0] = Day, order[1] = Month, order[2] = Year; break;
    default: hasDate = false; break;
    }
    if (hasDate) {
        bool earlier = false;
        for (Component c : order) {
            const bool on = c == Year ? form.stampYear != 0 : c == Month ? form.stampMonth != 0 : form.stampDay != 0;
            if (!on)
                continue;
            if (earlier && form.dateSeparatorOn != 0)
                record += TextOf(form.dateSeparator);
            if (c == Year && form.yearDigits == 0)
                AppendNumber(record, now.year, 4);
            else if (c == Year)
                AppendNumber(record, now.year % 100, 2);
            else
                AppendNumber(record, c == Month ? now.month : now.day, 2);
            earlier = true;
        }
    }

    if (!record.empty() && form.stampSplit != 0)
        AppendSeparators(record, system);

    const bool separate = form.timeSeparatorOn != 0;
    if (form.stampHour != 0)
        AppendNumber(record, now.hour, 2);
    if (form.stampMinute != 0) {
        if (separate && form.stampHour != 0)
            record += TextOf(form.timeSeparator);
        AppendNumber(record, now.minute, 2);
    }
    if (form.stampSecond != 0) {
        if (separate && (form.stampHour != 0 || form.stampMinute != 0))
            record += TextOf(form.timeSeparator);
        AppendNumber(record, now.second, 2);
    }
}

std::string ComposePassDownRecord(const FormRecord& form, const SystemSettings& system,
                                  const std::array<std::string, kLineCount>& lineData, const StampTime& now)
{
    std::string record;
    if (form.stampPosition == 1)
        AppendTimeStamp(record, form, system, now);

    const int lines = form.font != 0 ? 4 : 8;
    for (int j = 0; j < lines; ++j) {
        const int t = form.dataType[j];
        if (t == TypeNil || t >= TypePrompt || (t == TypeLookup && form.initialOn[j] == 0))
            continue;

        std::string data(t == TypeFixed ? TextOf(form.prompt[j]) : DataOf(lineData[static_cast<std::size_t>(j)]));
        for (int e = j + 1; e < kLineCount && e <= j + 4 && form.dataType[e] == TypeExtension; ++e)
            data += DataOf(lineData[static_cast<std::size_t>(e)]);

        if (!record.empty())
            AppendSeparators(record, system);
        if (form.prefixOn[j] != 0)
            record += CodesOf(form.prefixCode[j]);
        if (form.fixedLengthOn[j] != 0) {
            const std::size_t n = form.fixedLength[j];
            const std::size_t d = data.size();
            if (d < n) {
                switch (form.alignment[j]) {
                case 1: record.append(n - d, ' ').append(data); break;
                case 2: record.append(data).append(n - d, '0'); break;
                case 3: record.append(n - d, '0').append(data); break;
                default: record.append(data).append(n - d, ' '); break;
                }
            } else {
                record += std::string_view(data).substr(0, n);
            }
        } else {
            record += data;
        }
        if (form.suffixOn[j] != 0)
            record += CodesOf(form.suffixCode[j]);
    }

    if (form.stampPosition == 2)
        AppendTimeStamp(record, form, system, now);

    // Eight fields with fixed lengths up to 255 and their codes can exceed
    // the terminal's record buffer; the record stops where the buffer ends.
    if (record.size() > kPassDownRecordMax)
        record.resize(kPassDownRecordMax);
    return record;
}

} // namespace kestrin
