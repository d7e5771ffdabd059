#pragma once

#include "project/BarcodeLayout.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// One control of a symbology's parameter dialog and the bits it owns. A
// check box owns one bit (`on` = the bit); a radio button is checked when
// the bits `test` of its byte equal those of `on`, and when chosen writes
// `on` into `mask`. Radios that share byte and mask form one group.
struct SymbologyControl {
    enum class Kind { Group, Check, Radio };

    int id;
    Kind kind;
    const char* text;  // English label; "&&" shows one ampersand
    int byte = -1;     // -1 for a group box
    Byte mask = 0;
    Byte on = 0;
    Byte test = 0;  // 0: the whole mask
    int group = 0;  // the group box it sits in, 0 for none

    Byte TestMask() const { return test != 0 ? test : mask; }
};

// The "Length Qualification" of the dialogs that check a barcode's length:
// the mode bit (bit 7, 1 = maximum and minimum) and the upper length (bits
// 6..0) in `byte`, the lower length in the byte after it. The two radios
// are controls of the dialog that own the mode bit.
struct LengthQualification {
    int byte;
    int fixedRadio;   // "Fixed Length"
    int maxMinRadio;  // "Max / Min Length"
    int group;        // the group box of the radios, labels and boxes
    int relabelSlot;  // "Max Length :", "Min Length :", "Fixed Length 1:", "Fixed Length 2:"

    static constexpr int kUpperLabel = 501;
    static constexpr int kLowerLabel = 502;
    static constexpr int kUpperBox = 301;
    static constexpr int kLowerBox = 302;
    static constexpr int kMaxUpper = 127;
};

// One parameter dialog: opened by the Barcode page's button `button`, its
// controls in the order of its language slots, which follow the caption's.
struct SymbologyDialogSpec {
    int button;
    const char* name;  // "Code39Dlg"
    const char* caption;
    int captionSlot;
    std::vector<SymbologyControl> controls;
    std::optional<LengthQualification> lengths;
    // Whether the length boxes take only digits from the keys. MSI's take
    // any characters, which its length rule turns into a number.
    bool digitLengths = true;

    const SymbologyControl* Control(int id) const;
};

// The 17 parameter dialogs, in the order of their buttons 201-217.
std::span<const SymbologyDialogSpec> SymbologyDialogs();
const SymbologyDialogSpec* SymbologyDialogFor(int button);

// The labels of the two length boxes in a mode, without a language.
struct LengthLabels {
    const char* upper;
    const char* lower;
};
LengthLabels LengthLabelsFor(bool maxMin);

// The English label as a user reads it: "&&" is one ampersand.
std::string PlainLabel(std::string_view label);

// A parameter dialog while it is open: which controls are checked and the
// working length values. Nothing reaches the project until Commit.
class SymbologyWork {
public:
    SymbologyWork(const SymbologyDialogSpec& dialogSpec, const Byte* barcode);

    const SymbologyDialogSpec& Spec() const { return dialogSpec_; }
    bool Checked(int id) const;
    // A click on a check box flips it; returns its new state.
    bool Toggle(int id);
    // A click on a radio button checks it and clears the rest of its group.
    void Select(int id);

    // Length qualification (only for the dialogs that have one).
    bool MaxMin() const;
    int Upper() const { return upper_; }
    int Lower() const { return lower_; }
    // The numbers the boxes show when the dialog opens.
    std::string UpperText() const { return std::to_string(upper_); }
    std::string LowerText() const { return std::to_string(lower_); }
    // The boxes' texts changed: the working values follow; returns the text
    // the box must show instead, if any ("127" or "1" for what is not a
    // number).
    std::optional<std::string> TypeUpper(std::string_view typed);
    std::optional<std::string> TypeLower(std::string_view typed);
    // The two lengths as OK stores them: upper 1..127, lower 1..upper.
    std::pair<int, int> CorrectedLengths() const;

    // OK: every control into its bits, the lengths corrected; all other
    // bits of `barcode` stay as they are.
    void Commit(Byte* barcode) const;

private:
    const SymbologyDialogSpec& dialogSpec_;
    std::map<int, bool> checked_;
    int upper_ = 0;
    int lower_ = 0;
};

}  // namespace kestrin
