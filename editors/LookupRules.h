#pragma once

#include "project/Project.h"

#include <string>
#include <vector>

namespace kestrin {

// The longest record a lookup file may have: `recordLength` is one byte.
constexpr int kLookupRecordLimit = 255;

// A lookup file is defined when it has a member length and fields.
bool LookupDefined(const LookupRecord& lookup);

// The fields a record really has: `fieldCount`, at most the eight the
// record can describe.
int FieldsOf(const LookupRecord& lookup);

// Length of a delimited record: its field lengths and a delimiter between
// each two fields, not yet cut to a byte (-1 without fields).
int DelimitedRecordLength(const LookupRecord& lookup);

// Whether the key field names no field of the record.
bool KeyFieldOutside(const LookupRecord& lookup);

// The digit of the calculator entry in the terminal's utility menu: "9"
// when some lookup file is defined (its loading takes an entry), else "8".
char CalculatorDigit(const Project& project);

// What the Lookup page warns about on the lookup it shows: a key field that
// is not one of the fields, delimited records longer than a record holds,
// the delimiter 13 (which ends every line). Empty when all is well.
std::vector<std::string> LookupWarnings(const LookupRecord& lookup);

}  // namespace kestrin
