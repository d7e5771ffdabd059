/*
 * Holds the Barcode page's settings between loading them from project.barcode and committing them
 * back. They are read and written as masked fields and flags at the byte positions BarcodeLayout
 * gives. A typed time-out goes through ReadTimeout, which clamps it to 1..255 and gives the text
 * the box must show.
 */
#include "editors/BarcodePageWork.h"

namespace kestrin {

namespace {

// Ids run from firstText to firstText+count-1, and each item's position is its stored value:
// Run(1461, 9) gives 1461..1469 for values 0..8.
std::vector<ListItem> Run(int firstText, int count)
{
    std::vector<ListItem> items;
    for (int id = firstText; id < firstText + count; ++id)
        items.push_back({id});
    return items;
}

bool BitSet(const Byte* barcode, int byte, Byte mask)
{
    return (barcode[byte] & mask) != 0;
}

}  // namespace

std::vector<ListItem> ScanModeItems()
{
    return Run(1461, 9);
}
std::vector<ListItem> RedundancyItems()
{
    return Run(1481, 4);
}

std::optional<int> ReadUnsigned(std::string_view typed, int cap)
{
    std::size_t at = 0;
    while (at < typed.size() && typed[at] == ' ')
        ++at;
    if (at == typed.size())
        return std::nullopt;
    int value = 0;
    for (; at < typed.size(); ++at) {
        const char c = typed[at];
        if (c < '0' || c > '9')
            return std::nullopt;
        // Once value passes cap, later digits are still checked but no longer added, so the value
        // stays at most cap*10+9. With cap 255, "99999" stops at 999 and returns 256.
        if (value <= cap)
            value = value * 10 + (c - '0');
    }
    return value > cap ? cap + 1 : value;
}

TimeoutEntry ReadTimeout(std::string_view typed)
{
    constexpr int kMax = 255;
    TimeoutEntry entry;
    const std::optional<int> number = ReadUnsigned(typed, kMax);
    // "0" and "abc" give 1; "300" comes back from ReadUnsigned as 256 and gives 255.
    entry.value = !number || *number < 1 ? 1 : (*number > kMax ? kMax : *number);
    // The box always ends showing the number itself: no empty box, no
    // leading zeros.
    const std::string text = std::to_string(entry.value);
    // " 7" and "07" both differ from "7", so the box is told to show "7".
    if (text != typed)
        entry.shown = text;
    return entry;
}

const char* BarcodePageWork::BoxName(int box)
{
    if (box == kEan128Box)
        return "EAN128";
    if (box == kNegativeBox)
        return "Negative Barcode";
    return kSymbologyEnables[static_cast<std::size_t>(box)].name;
}

void BarcodePageWork::Load(const Project& project)
{
    const Byte* b = project.barcode;
    scanMode_ = FieldOf(b[kScanModeByte], kScanModeMask);
    redundancy_ = FieldOf(b[kRedundancyByte], kRedundancyMask);
    // The stored byte goes through the typed-text rule, so a stored 0 loads as 1.
    timeout_ = ReadTimeout(std::to_string(b[kTimeoutByte])).value;
    for (std::size_t k = 0; k < kSymbologyEnables.size(); ++k)
        boxes_[k] = BitSet(b, kSymbologyEnables[k].byte, kSymbologyEnables[k].Mask());
    // Any field value below kEan128Disabled counts as checked.
    boxes_[kEan128Box] = FieldOf(b[kEan128Byte], kEan128Mask) < kEan128Disabled;
    boxes_[kNegativeBox] = BitSet(b, kNegativeBarcodeByte, kNegativeBarcodeMask);
}

std::optional<std::string> BarcodePageWork::TypeTimeout(std::string_view typed)
{
    TimeoutEntry entry = ReadTimeout(typed);
    timeout_ = entry.value;
    return std::move(entry.shown);
}

bool BarcodePageWork::ToggleBox(int box)
{
    // Nothing checks the range; `box` must be 0..25.
    auto& checked = boxes_[static_cast<std::size_t>(box)];
    checked = !checked;
    return checked;
}

void BarcodePageWork::Commit(Project& project) const
{
    Byte* b = project.barcode;
    SetField(b[kScanModeByte], kScanModeMask, scanMode_);
    SetField(b[kRedundancyByte], kRedundancyMask, redundancy_);
    // timeout_ is always 1..255 here, so the cast to Byte keeps it whole.
    b[kTimeoutByte] = static_cast<Byte>(timeout_);
    for (std::size_t k = 0; k < kSymbologyEnables.size(); ++k)
        SetFlag(b[kSymbologyEnables[k].byte], kSymbologyEnables[k].Mask(), boxes_[k]);
    SetField(b[kEan128Byte], kEan128Mask, boxes_[kEan128Box] ? kEan128Enabled : kEan128Disabled);
    SetFlag(b[kNegativeBarcodeByte], kNegativeBarcodeMask, boxes_[kNegativeBox]);
}

}  // namespace kestrin
