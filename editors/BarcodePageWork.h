#pragma once

#include "editors/FormPageRules.h"
#include "project/BarcodeLayout.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// The lists of the Barcode page (position = stored value).
std::vector<ListItem> ScanModeItems();    // 401: "Auto Off" .. "Aiming"
std::vector<ListItem> RedundancyItems();  // 402: "None" .. "Three times"

// A number the user typed where the system wants an unsigned number:
// leading blanks, then digits only. Values above `cap` come back as `cap`
// + 1, so very long digit runs cannot overflow. None for anything else.
std::optional<int> ReadUnsigned(std::string_view typed, int cap);

// The read time-out as typed: 1..255, never empty. `shown` is the text the
// box must show instead of the typed one ("" -> "1", "300" -> "255",
// "07" -> "7"), if any.
struct TimeoutEntry {
    int value = 1;
    std::optional<std::string> shown;
    bool operator==(const TimeoutEntry&) const = default;
};
TimeoutEntry ReadTimeout(std::string_view typed);

// The Barcode page's working state: scan mode, redundancy, time-out and its
// 26 boxes, taken from the project when the page is first shown. Commit
// writes only these bits; the parameter dialogs and the kept bits are left
// as they are in the project at that moment.
class BarcodePageWork {
public:
    // Boxes 101-124 are the symbologies of kSymbologyEnables, then these.
    static constexpr int kBoxCount = 26;
    static constexpr int kEan128Box = 24;    // 125 "EAN128"
    static constexpr int kNegativeBox = 25;  // 126 "Negative Barcode"

    // The label of box `box` (0..25).
    static const char* BoxName(int box);

    void Load(const Project& project);

    // 0..15 as stored; the list shows nothing for a value it does not hold.
    int ScanMode() const { return scanMode_; }
    void SetScanMode(int mode) { scanMode_ = mode; }
    int Redundancy() const { return redundancy_; }
    void SetRedundancy(int redundancy) { redundancy_ = redundancy; }

    int Timeout() const { return timeout_; }
    // The time-out box's text changed; returns the text it must show
    // instead, if any. The stored time-out passes this rule when loaded.
    std::optional<std::string> TypeTimeout(std::string_view typed);

    bool BoxChecked(int box) const { return boxes_[static_cast<std::size_t>(box)]; }
    bool ToggleBox(int box);

    // The sheet's OK. EAN128 is stored as 1 (checked) or 2.
    void Commit(Project& project) const;

private:
    int scanMode_ = 0;
    int redundancy_ = 0;
    int timeout_ = 1;
    std::array<bool, kBoxCount> boxes_{};
};

}  // namespace kestrin
