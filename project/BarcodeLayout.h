#pragma once

// Where the reader's settings lie in BarcodeSettings (`Project::barcode`):
// the bits that switch a symbology on, the bits no editor changes, and the
// symbologies that carry a code ID. The editors and the project document
// both name bits from here, so they cannot disagree.

#include "project/Project.h"

#include <array>

namespace kestrin {

constexpr int kBarcodeSize = 23;

// A bit that makes the reader accept a symbology (1 = read).
struct SymbologyEnable {
    const char* name;  // as the Barcode page labels its box
    int byte;
    int bit;
    Byte Mask() const { return static_cast<Byte>(1u << bit); }
};

// The 24 symbologies with an enable bit, in the order of the Barcode
// page's boxes 101-124: byte by byte, bit 7 first.
inline constexpr std::array<SymbologyEnable, 24> kSymbologyEnables = {{
    {"Code 39", 0, 7},
    {"Italian Pharmacode", 0, 6},
    {"French Pharmacode", 0, 5},
    {"Industrial 25", 0, 4},
    {"Interleave 25", 0, 3},
    {"Matrix 25", 0, 2},
    {"Codabar", 0, 1},
    {"Code 93", 0, 0},
    {"Code 128", 1, 7},
    {"UPCE", 1, 6},
    {"UPCE Addon 2", 1, 5},
    {"UPCE Addon 5", 1, 4},
    {"EAN8", 1, 3},
    {"EAN8 Addon 2", 1, 2},
    {"EAN8 Addon 5", 1, 1},
    {"EAN13 & UPCA", 1, 0},
    {"EAN13 Addon 2", 2, 7},
    {"EAN13 Addon 5", 2, 6},
    {"MSI", 2, 5},
    {"Plessey", 2, 4},
    {"Telepen", 2, 2},
    {"RSS14 Limited", 2, 0},
    {"RSS14 Expanded", 3, 7},
    {"RSS14", 3, 6},
}};

// "Negative Barcode": byte 11, bit 4.
constexpr int kNegativeBarcodeByte = 11;
constexpr Byte kNegativeBarcodeMask = 0x10;
// Read redundancy 0..3: byte 11, bits 3..2.
constexpr int kRedundancyByte = 11;
constexpr Byte kRedundancyMask = 0x0C;
// Scan mode 0..8: byte 20, bits 7..4.
constexpr int kScanModeByte = 20;
constexpr Byte kScanModeMask = 0xF0;
// Read time-out in seconds: byte 21.
constexpr int kTimeoutByte = 21;
// EAN128 state: byte 22, bits 7..6: 1 enabled, 2 disabled (0 counts as enabled).
constexpr int kEan128Byte = 22;
constexpr Byte kEan128Mask = 0xC0;
constexpr int kEan128Enabled = 1;
constexpr int kEan128Disabled = 2;

// The bits of each byte that no editor changes: they keep what the file or
// the new-project defaults put there.
inline constexpr std::array<Byte, kBarcodeSize> kBarcodeKeptBits = {
    0x00, 0x00, 0x08, 0x00, 0x7F, 0x00, 0x00, 0x07, 0xFF, 0x00, 0x00, 0x63,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, 0x1F,
};

// The symbologies of `SystemSettings::codeIds`, in their order.
constexpr int kCodeIdCount = 15;
inline constexpr std::array<const char*, kCodeIdCount> kCodeIdSymbologies = {
    "Code 39",
    "Italian Pharmacode",
    "French Pharmacode",
    "Industrial 25",
    "Interleave 25",
    "Matrix 25",
    "Codabar",
    "Code 93",
    "Code 128",
    "UPCE",
    "EAN8",
    "EAN13",
    "UPCA",
    "MSI",
    "Plessey",
};

// The bits of `mask` in `b`, shifted down, and back; and bits set or cleared.
constexpr int FieldOf(Byte b, Byte mask)
{
    int shift = 0;
    while (mask != 0 && !(mask & (1u << shift)))
        ++shift;
    return (b & mask) >> shift;
}
constexpr void SetField(Byte& b, Byte mask, int value)
{
    int shift = 0;
    while (mask != 0 && !(mask & (1u << shift)))
        ++shift;
    b = static_cast<Byte>((b & ~mask) | ((value << shift) & mask));
}

constexpr void SetFlag(Byte& b, Byte mask, bool on)
{
    b = static_cast<Byte>(on ? b | mask : b & ~mask);
}

}  // namespace kestrin
