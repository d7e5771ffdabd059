/*
 * Answers questions about one lookup record or about all of a project's lookups: whether a file is
 * defined, how many fields count, how long a delimited record is, whether the key field points
 * outside the fields, and which warnings the Lookup page shows.
 */
#include "editors/LookupRules.h"

#include <algorithm>

namespace kestrin {

bool LookupDefined(const LookupRecord& lookup)
{
    return lookup.recordLength != 0 && lookup.fieldCount != 0;
}

int FieldsOf(const LookupRecord& lookup)
{
    return std::min<int>(lookup.fieldCount, 8);
}

int DelimitedRecordLength(const LookupRecord& lookup)
{
    const int fields = FieldsOf(lookup);
    // One delimiter sits between each two fields: 3 fields of 10, 20 and 5 give 2 + 35 = 37, and
    // no fields give -1.
    int length = fields - 1;
    for (int k = 0; k < fields; ++k)
        length += lookup.fieldLength[k];
    return length;
}

bool KeyFieldOutside(const LookupRecord& lookup)
{
    // keyField is zero-based, so with 3 fields a key of 3 is outside; a fieldCount of 0 never
    // reports it as outside.
    return lookup.fieldCount != 0 && lookup.keyField >= FieldsOf(lookup);
}

char CalculatorDigit(const Project& project)
{
    // A single defined file is enough to return '9'.
    for (const LookupRecord& lookup : project.lookups)
        if (LookupDefined(lookup))
            return '9';
    return '8';
}

std::vector<std::string> LookupWarnings(const LookupRecord& lookup)
{
    std::vector<std::string> warnings;
    if (KeyFieldOutside(lookup)) {
        const int fields = FieldsOf(lookup);
        warnings.push_back("The key field #" + std::to_string(lookup.keyField + 1) + " is not one of the " +
                           std::to_string(fields) + (fields == 1 ? " field" : " fields") +
                           ": the terminal cannot find records by it. Choose a key field.");
    }
    if (lookup.delimiter != 0) {
        const int length = DelimitedRecordLength(lookup);
        if (length > kLookupRecordLimit)
            warnings.push_back("The record is too long: its fields and delimiters take up to " +
                               std::to_string(length) + " bytes, and a record holds at most " +
                               std::to_string(kLookupRecordLimit) + ". Shorten the fields.");
        if (lookup.delimiter == 13)
            warnings.push_back("The delimiter 13 (Enter) ends every line of a lookup file. Choose another one.");
    }
    return warnings;
}

}  // namespace kestrin
