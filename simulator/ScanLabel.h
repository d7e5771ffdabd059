#pragma once

// What the reader makes of a label for one form line, before the data
// reaches the line: the check digit is verified on the whole label, then
// the leading code is checked, then the partial barcode is cut out.

#include "project/Project.h"
#include "simulator/Simulator.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// The symbologies a scan can name: the indexes of kSymbologyEnables, and
// EAN128 after them (its switch is a two-bit state of its own).
constexpr int kEan128Symbology = 24;
constexpr int kScanSymbologies = 25;

// The name of symbology `symbology` as the Barcode page labels it.
const char* SymbologyName(int symbology);
// Whether the project's reader reads `symbology`; a scan that names none
// (kAnySymbology) is read.
bool ReadsSymbology(const Project& project, int symbology);

struct ScanReading {
    std::string data;                 // what the line receives
    std::optional<EntryError> error;  // the error screen that refuses the label
};

// The reading of `label` for line `line` of `form`. An empty label gives no
// data and no error (the reader sent nothing). A label with a control
// character, or whose check digit is wrong, gives "Data type is wrong!"; a
// label without the leading code "Wrong leading code!"; a cut that leaves
// nothing "Data is too short!"; data longer than the line takes "Data is
// too long!".
ScanReading ReadLabel(const FormRecord& form, int line, std::string_view label);

}  // namespace kestrin
