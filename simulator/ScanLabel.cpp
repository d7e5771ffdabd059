/*
 * Turns a scanned label into the data one form line receives, and answers which symbologies the
 * project's reader reads and how the Barcode page names them. ReadLabel runs its checks in a fixed
 * order: control characters and the check digit on the whole label, then the leading code, then
 * the partial cut, then the line's room. The first check that fails names the error screen and
 * leaves the data empty, so a label is either taken whole as cut or refused.
 */
#include "simulator/ScanLabel.h"

#include "project/BarcodeLayout.h"
#include "simulator/CheckDigit.h"

#include <algorithm>

namespace kestrin {

namespace {

constexpr int kWholeLabel = 80;  // the partial length a length of 0 stands for

bool HasControlCharacter(std::string_view label)
{
    // Bytes below space and DEL count as control characters; bytes 0x80 and above do not.
    return std::any_of(label.begin(), label.end(), [](char ch) {
        const auto byte = static_cast<unsigned char>(ch);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

const char* SymbologyName(int symbology)
{
    if (symbology >= 0 && symbology < static_cast<int>(kSymbologyEnables.size()))
        return kSymbologyEnables[static_cast<std::size_t>(symbology)].name;
    // Indexes past the table other than kEan128Symbology, and negative ones, get an empty name.
    return symbology == kEan128Symbology ? "EAN128" : "";
}

bool ReadsSymbology(const Project& project, int symbology)
{
    if (symbology == kAnySymbology)
        return true;
    if (symbology >= 0 && symbology < static_cast<int>(kSymbologyEnables.size())) {
        const SymbologyEnable& e = kSymbologyEnables[static_cast<std::size_t>(symbology)];
        return (project.barcode[e.byte] & e.Mask()) != 0;
    }
    // The Barcode page shows EAN128 enabled whenever bit 7 is clear.
    if (symbology == kEan128Symbology)
        return (project.barcode[kEan128Byte] & 0x80) == 0;
    return false;
}

ScanReading ReadLabel(const FormRecord& form, int line, std::string_view label)
{
    ScanReading reading;
    if (label.empty())
        return reading;
    if (HasControlCharacter(label) || !VerifyCheckDigit(label, form.checkDigit[line])) {
        reading.error = EntryError::WrongType;
        return reading;
    }
    if (form.leadingOn[line] != 0 && !label.starts_with(TextOf(form.leadingCode[line]))) {
        reading.error = EntryError::WrongLeadingCode;
        return reading;
    }
    std::string_view data = label;
    if (form.partialOn[line] != 0) {
        // The partial start counts from 1, and 0 is taken as 1. Start 3 with length 4 on "ABCDEFG"
        // gives "CDEF". A length past the label's end is clipped by substr, so length 0 (80) takes
        // the rest of an ordinary label.
        const std::size_t start = std::max<std::size_t>(form.partialStart[line], 1) - 1;
        const std::size_t length = form.partialLength[line] != 0 ? form.partialLength[line] : kWholeLabel;
        // A start at or past the label's end leaves nothing, and that is refused as too short
        // rather than passed on empty.
        data = start < label.size() ? label.substr(start, length) : std::string_view();
        if (data.empty()) {
            reading.error = EntryError::TooShort;
            return reading;
        }
    }
    // The line's maximum length is capped at kDataSize - 1. A label longer than either limit is
    // refused whole, never cut to fit.
    const std::size_t room = std::min<std::size_t>(form.maxLength[line], FormEntryState::kDataSize - 1);
    if (data.size() > room) {
        reading.error = EntryError::TooLong;
        return reading;
    }
    reading.data = data;
    return reading;
}

}  // namespace kestrin
