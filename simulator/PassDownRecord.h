#pragma once

#include "project/Project.h"
#include "simulator/RecordLayout.h"

#include <array>
#include <string>

class QDateTime;

namespace kestrin {

StampTime StampTimeOf(const QDateTime& local);

// The record that a completed form passes down (or saves): the data of its
// lines joined by the field separators of `system`, each with its fixed
// length, prefix and suffix codes, and the date and time stamp where the form
// asks for one, as the form's record layout (RecordLayout.h) says.
// `lineData` holds what was entered on each of the 8 lines (an extension
// line's data joins the field it continues). The record is cut at 404 bytes.
std::string ComposePassDownRecord(const FormRecord& form, const SystemSettings& system,
                                  const std::array<std::string, kLineCount>& lineData, const StampTime& now);

}  // namespace kestrin
