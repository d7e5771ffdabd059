/*
 * Describes the barcode parameter dialogs as data: each control of a dialog is tied to a byte of
 * the barcode settings block, a mask in that byte and the bits it stands for. BuildDialogs makes
 * the table once, SymbologyDialogs hands it out and SymbologyDialogFor finds a dialog by the
 * button that opens it. SymbologyWork reads a block into per-control checked states and length
 * values, and lets the dialog toggle checks, select radios and type lengths. Commit then writes
 * those states and the corrected lengths back. Outside the controls' masks and the length bytes,
 * the block's bits are left as they were.
 */
#include "editors/SymbologyDialogs.h"

#include "editors/BarcodePageWork.h"

#include <algorithm>

namespace kestrin {

namespace {

using Kind = SymbologyControl::Kind;

// Bit n as a one-byte mask, so Bit(5) is 0x20.
constexpr Byte Bit(int n)
{
    return static_cast<Byte>(1u << n);
}

// A check box owns one bit and is on when that bit is set, so its mask and its on value are the
// same bit.
SymbologyControl Check(int id, const char* text, int byte, int bit)
{
    return {id, Kind::Check, text, byte, Bit(bit), Bit(bit)};
}

// A group box only frames radios: it has no byte, and SymbologyWork skips it.
SymbologyControl Group(int id, const char* text)
{
    return {id, Kind::Group, text};
}

// A radio of a field `mask` in `byte` that stands for `value`.
SymbologyControl Radio(int id, const char* text, int byte, Byte mask, int value, int group = 0)
{
    SymbologyControl c{id, Kind::Radio, text, byte, mask};
    SetField(c.on, mask, value);
    // Which radios exclude each other is decided in SameGroup by byte and mask, not by this group
    // id.
    c.group = group;
    return c;
}

// The three "2 of 5" dialogs: start/stop pattern, two checksum options and
// the length qualification.
SymbologyDialogSpec TwoOfFive(int button, const char* name, const char* caption, int firstSlot, int patternByte,
                              Byte patternMask, int checksumByte, int verifyBit, int lengthByte)
{
    // Verify uses verifyBit and Transmit uses the bit just below it, so Industrial 25 uses bits 7
    // and 6 of byte 6.
    SymbologyDialogSpec d{button, name, caption, firstSlot, {}, std::nullopt};
    d.controls = {
        Group(901, "Start/Stop Selection"),
        Radio(151, "Industrial 25", patternByte, patternMask, 0, 901),
        Radio(152, "Interleave 25", patternByte, patternMask, 1, 901),
        Radio(153, "Matrix 25", patternByte, patternMask, 2, 901),
        Check(101, "Verify Checksum", checksumByte, verifyBit),
        Check(102, "Transmit Checksum", checksumByte, verifyBit - 1),
        Group(902, "Length Qualification"),
        Radio(154, "Fixed Length", lengthByte, 0x80, 0, 902),
        Radio(155, "Max / Min Length", lengthByte, 0x80, 1, 902),
    };
    // Bit 7 of lengthByte is the mode: the Fixed radio clears it and the Max/Min radio sets it.
    // The low bits of that byte hold the upper length, and the byte after it holds the lower
    // length.
    d.lengths = LengthQualification{lengthByte, 154, 155, 902, firstSlot + 10};
    return d;
}

std::vector<SymbologyDialogSpec> BuildDialogs()
{
    std::vector<SymbologyDialogSpec> d;
    d.push_back({201,
                 "Code39Dlg",
                 "Code 39 Parameters",
                 361,
                 {Check(101, "Transmit Start/Stop", 5, 7), Check(102, "Verify Checksum", 5, 6),
                  Check(103, "Transmit Checksum", 5, 5), Check(104, "Code 39 Full ASCII", 5, 4)},
                 std::nullopt});
    d.push_back({202,
                 "ItalyPharmaDlg",
                 "Italian Pharmacode Parameters",
                 371,
                 {Check(101, "Transmit Checksum", 5, 3)},
                 std::nullopt});
    d.push_back({203,
                 "FrenchPharmaDlg",
                 "French Pharmacode Parameters",
                 381,
                 {Check(101, "Transmit Checksum", 5, 2)},
                 std::nullopt});
    // The three 2 of 5 dialogs keep their patterns in different fields (byte 6 masks 0x03 and
    // 0x0C, byte 7 mask 0xC0), so each dialog's radios change only its own field.
    d.push_back(TwoOfFive(204, "Industrial25Dlg", "Industrial 25 Parameters", 391, 6, 0x03, 6, 7, 12));
    d.push_back(TwoOfFive(205, "Interleave25Dlg", "Interleave 25 Parameters", 411, 6, 0x0C, 5, 1, 14));
    d.push_back(TwoOfFive(206, "Matrix25Dlg", "Matrix 25 Parameters", 431, 7, 0xC0, 6, 5, 16));

    // "None" is a clear transmit bit (3); the types set it with bits 5..4.
    SymbologyDialogSpec codabar{
        207, "CodabarDlg", "Codabar Parameters", 451, {Group(901, "Start/Stop Character")}, std::nullopt};
    SymbologyControl none = Radio(151, "None", 7, 0x38, 0, 901);
    // test narrows what is compared when the block is read, so None shows as checked whenever bit
    // 3 is clear, whatever bits 5..4 hold. Commit still writes the whole 0x38 field.
    none.test = 0x08;
    codabar.controls.push_back(none);
    const char* const types[] = {"abcd / abcd", "abcd / tn*e", "ABCD / ABCD", "ABCD / TN*E"};
    // Type t stores (t << 1) | 1 in the field: the low 1 is the transmit bit and t sits in the two
    // bits above it, so t = 2 gives 5.
    for (int t = 0; t < 4; ++t)
        codabar.controls.push_back(Radio(152 + t, types[t], 7, 0x38, (t << 1) | 1, 901));
    d.push_back(codabar);

    SymbologyDialogSpec msi{208, "MSIDlg", "MSI Parameters", 471, {}, std::nullopt};
    msi.controls = {
        Group(901, "Checksum Verification"),
        Radio(151, "Single Modulo 10", 9, 0xC0, 0, 901),
        Radio(152, "Double Modulo 10", 9, 0xC0, 1, 901),
        Radio(153, "Modulo 11 && 10", 9, 0xC0, 2, 901),
        Group(902, "Checksum Transmission"),
        Radio(154, "Last digit not transmitted", 9, 0x30, 0, 902),
        Radio(155, "Transmitted", 9, 0x30, 1, 902),
        Radio(156, "Last 2 digits not transmitted", 9, 0x30, 2, 902),
        Group(903, "Length Qualification"),
        Radio(157, "Fixed Length", 18, 0x80, 0, 903),
        Radio(158, "Max / Min Length", 18, 0x80, 1, 903),
    };
    // MSI keeps its lengths in byte 18 and the byte after it.
    msi.lengths = LengthQualification{18, 157, 158, 903, 483};
    msi.digitLengths = false;
    d.push_back(msi);

    d.push_back({209,
                 "PlesseyDlg",
                 "Plessey Parameters",
                 491,
                 {Check(101, "Convert to UK Plessey", 9, 2), Check(102, "Transmit Checksum", 9, 3)},
                 std::nullopt});
    d.push_back({210,
                 "UPCEDlg",
                 "UPCE Parameters",
                 501,
                 {Check(101, "Convert to UPCA", 9, 1), Check(102, "Transmit System Number", 10, 1),
                  Check(103, "Transmit Checksum", 10, 5)},
                 std::nullopt});
    d.push_back({211,
                 "EAN8Dlg",
                 "EAN 8 Parameters",
                 511,
                 {Check(101, "Convert to EAN13", 11, 7), Check(102, "Transmit Checksum", 10, 3)},
                 std::nullopt});
    d.push_back({212,
                 "EAN13Dlg",
                 "EAN 13 and UPCA Parameters",
                 521,
                 {Check(101, "ISBN Conversion", 10, 7), Check(102, "ISSN Conversion", 10, 6),
                  Check(103, "Transmit Checksum", 10, 2), Check(104, "Transmit UPCA System Number", 10, 0),
                  Check(105, "Transmit UPCA Checksum", 10, 4), Check(106, "Convert UPCA to EAN 13", 9, 0)},
                 std::nullopt});
    // Telepen's two radios share bit 1 of byte 2 and have no group box: set means Original, clear
    // means AIM.
    d.push_back(
        {213,
         "TelepenDlg",
         "Telepen Parameters",
         541,
         {Radio(151, "Original Telepen  (Numeric)", 2, 0x02, 1), Radio(152, "AIM Telepen  (Full ASCII)", 2, 0x02, 0)},
         std::nullopt});
    // The RSS14 dialogs differ only in which three adjacent bits of byte 3 they use, counting down
    // from high: bits 5..3 for RSS14 and bits 2..0 for Limited.
    const auto rss = [](int button, const char* name, const char* caption, int slot, int high) {
        return SymbologyDialogSpec{button,
                                   name,
                                   caption,
                                   slot,
                                   {Check(101, "Transmit Code ID", 3, high),
                                    Check(102, "Transmit Application ID", 3, high - 1),
                                    Check(103, "Transmit Check Digit", 3, high - 2)},
                                   std::nullopt};
    };
    d.push_back(rss(214, "RSS14Dlg", "RSS14 Parameters", 551, 5));
    d.push_back(rss(215, "RSS14LimitedDlg", "RSS14 Limited Parameters", 561, 2));
    d.push_back({216,
                 "RSS14ExpandedDlg",
                 "RSS14 Expanded Parameters",
                 571,
                 {Check(101, "Transmit Code ID", 4, 7)},
                 std::nullopt});
    d.push_back({217, "EAN128Dlg", "EAN128 Parameters", 581, {Check(101, "Transmit Code ID", 22, 5)}, std::nullopt});
    return d;
}

// Radios exclude each other when they share byte and mask; Codabar's five radios, for example, all
// use byte 7 with mask 0x38.
bool SameGroup(const SymbologyControl& a, const SymbologyControl& b)
{
    return a.kind == Kind::Radio && b.kind == Kind::Radio && a.byte == b.byte && a.mask == b.mask;
}

}  // namespace

const SymbologyControl* SymbologyDialogSpec::Control(int id) const
{
    for (const SymbologyControl& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::span<const SymbologyDialogSpec> SymbologyDialogs()
{
    // Built once on first use; later calls view the same vector, so the pointers that
    // SymbologyDialogFor and Control return stay valid while the program runs.
    static const std::vector<SymbologyDialogSpec> dialogs = BuildDialogs();
    return dialogs;
}

const SymbologyDialogSpec* SymbologyDialogFor(int button)
{
    // Returns nullptr for a button that opens no dialog.
    for (const SymbologyDialogSpec& d : SymbologyDialogs())
        if (d.button == button)
            return &d;
    return nullptr;
}

LengthLabels LengthLabelsFor(bool maxMin)
{
    // The same two boxes read as upper and lower lengths in Max/Min mode and as two fixed lengths
    // otherwise.
    return maxMin ? LengthLabels{"Max Length :", "Min Length :"} : LengthLabels{"Fixed Length 1:", "Fixed Length 2:"};
}

std::string PlainLabel(std::string_view label)
{
    std::string plain;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // A doubled "&&" becomes one "&", so "Modulo 11 && 10" reads "Modulo 11 & 10"; a single
        // '&' is kept as it is.
        if (label[i] == '&' && i + 1 < label.size() && label[i + 1] == '&')
            ++i;
        plain += label[i];
    }
    return plain;
}

SymbologyWork::SymbologyWork(const SymbologyDialogSpec& dialogSpec, const Byte* barcode) : dialogSpec_(dialogSpec)
{
    for (const SymbologyControl& c : dialogSpec.controls) {
        if (c.kind == Kind::Group)
            continue;
        const Byte test = c.TestMask();
        // A control is checked when the bits it tests equal its own value. A stored field value
        // that no radio stands for leaves the whole group unchecked.
        checked_[c.id] = (barcode[c.byte] & test) == (c.on & test);
    }
    if (dialogSpec.lengths) {
        // Bit 7 of the length byte belongs to the mode radios, so only the low seven bits are the
        // upper length.
        upper_ = barcode[dialogSpec.lengths->byte] & 0x7F;
        lower_ = barcode[dialogSpec.lengths->byte + 1];
    }
}

bool SymbologyWork::Checked(int id) const
{
    const auto it = checked_.find(id);
    // Unknown ids and group boxes read as unchecked.
    return it != checked_.end() && it->second;
}

bool SymbologyWork::Toggle(int id)
{
    const SymbologyControl* c = dialogSpec_.Control(id);
    // Only check boxes toggle; any other id returns its current state unchanged.
    if (!c || c->kind != Kind::Check)
        return Checked(id);
    return checked_[id] = !checked_[id];
}

void SymbologyWork::Select(int id)
{
    const SymbologyControl* chosen = dialogSpec_.Control(id);
    if (!chosen || chosen->kind != Kind::Radio)
        return;
    // Checks the chosen radio and clears every radio on the same byte and mask.
    for (const SymbologyControl& c : dialogSpec_.controls)
        if (SameGroup(c, *chosen))
            checked_[c.id] = c.id == id;
}

bool SymbologyWork::MaxMin() const
{
    // False for dialogs without length qualification.
    return dialogSpec_.lengths && Checked(dialogSpec_.lengths->maxMinRadio);
}

std::optional<std::string> SymbologyWork::TypeUpper(std::string_view typed)
{
    constexpr int kMax = LengthQualification::kMaxUpper;
    const std::optional<int> number = ReadUnsigned(typed, kMax);
    // Unreadable text sets kMax and rewrites the box to it. An empty box also means kMax, but the
    // box stays empty.
    upper_ = number ? std::min(*number, kMax) : kMax;
    if (!number && !typed.empty())
        return std::to_string(kMax);
    return std::nullopt;
}

std::optional<std::string> SymbologyWork::TypeLower(std::string_view typed)
{
    // As typed: OK brings it under the upper value. Anything above the
    // largest upper value is corrected alike, so it is kept just above.
    const std::optional<int> number = ReadUnsigned(typed, LengthQualification::kMaxUpper);
    // Empty or unreadable text means 1, but only non-empty unreadable text rewrites the box to
    // "1".
    lower_ = number ? *number : 1;
    if (!number && !typed.empty())
        return std::string("1");
    return std::nullopt;
}

std::pair<int, int> SymbologyWork::CorrectedLengths() const
{
    // Example: upper 0 with lower 5 gives 1 and 1; upper 30 with lower 40 gives 30 and 30; a lower
    // of 0 becomes 1.
    int upper = std::min(upper_, static_cast<int>(LengthQualification::kMaxUpper));
    if (upper == 0)
        upper = 1;
    int lower = lower_;
    if (lower > upper)
        lower = upper;
    else if (lower == 0)
        lower = 1;
    return {upper, lower};
}

void SymbologyWork::Commit(Byte* barcode) const
{
    // A radio group in which nothing is checked (a stored value that no
    // radio stands for) keeps its bits.
    for (const SymbologyControl& c : dialogSpec_.controls) {
        if (c.kind == Kind::Check)
            SetFlag(barcode[c.byte], c.mask, Checked(c.id));
        else if (c.kind == Kind::Radio && Checked(c.id))
            barcode[c.byte] = static_cast<Byte>((barcode[c.byte] & ~c.mask) | c.on);
    }
    if (dialogSpec_.lengths) {
        const auto [upper, lower] = CorrectedLengths();
        Byte& mode = barcode[dialogSpec_.lengths->byte];
        // Runs after the controls loop, so the mode bit kept here is the one the Fixed or Max/Min
        // radio just wrote; the upper length is ORed in beside it.
        mode = static_cast<Byte>((mode & 0x80) | upper);
        barcode[dialogSpec_.lengths->byte + 1] = static_cast<Byte>(lower);
    }
}

}  // namespace kestrin
