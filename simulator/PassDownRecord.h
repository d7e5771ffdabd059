#pragma once

#include "project/Project.h"

#include <array>
#include <string>
#include <string_view>

class QDateTime;

namespace kestrin {

// A local date and time as the stamp writes it; the caller reads the clock.
struct StampTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
StampTime StampTimeOf(const QDateTime& local);

// The record buffer holds 405 bytes with its terminating NUL.
constexpr std::size_t kPassDownBufferSize = 405;
constexpr std::size_t kPassDownRecordMax = kPassDownBufferSize - 1;

// The record that a completed form passes down: the data of its lines joined
// by the field separators of `system`, each with its fixed length, prefix and
// suffix codes, and the date and time stamp where the form asks for one.
// `lineData` holds what was entered on each of the 8 lines (an extension
// line's data joins the field it continues). The record is cut at 404 bytes.
std::string ComposePassDownRecord(const FormRecord& form, const SystemSettings& system,
                                  const std::array<std::string, kLineCount>& lineData, const StampTime& now);

// The date and time stamp alone, appended to `record` as the composition
// does it (separators first when the record holds data).
void AppendTimeStamp(std::string& record, const FormRecord& form, const SystemSettings& system, const StampTime& now);

} // namespace kestrin
