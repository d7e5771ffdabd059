// The rules of the Barcode page, the symbology parameter dialogs and the
// Code ID dialog, without widgets.

#include "editors/BarcodePageWork.h"
#include "editors/CodeIdWork.h"
#include "editors/SymbologyDialogs.h"
#include "project/ProjectJsonFields.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {
namespace {

// Each test gets its own project, built from the English default texts, so no test sees another's
// edits.
class BarcodeWorkTest : public ::testing::Test {
protected:
    test::EnglishTexts texts;
    std::unique_ptr<Project> project = test::NewProject(texts.defaults);
};

// ReadTimeout clamps typed text to 1..255. Empty, zero or non-numeric text gives 1, and an
// overflowing number gives 255. shown is the text to put back in the edit, nullopt when the typed
// text is already the value's own spelling: "07" gives 7 and shows "7", "7" stays as typed.
TEST(BarcodeTimeout, AlwaysANumberFromOneTo255)
{
    struct Case {
        const char* typed;
        int value;
        const char* shown;  // nullptr: the text stays
    };
    const Case cases[] = {
        {"", 1, "1"},          {"0", 1, "1"},       {"00", 1, "1"},      {"abc", 1, "1"},
        {"12a", 1, "1"},       {"7", 7, nullptr},   {"07", 7, "7"},      {"007", 7, "7"},
        {"255", 255, nullptr}, {"256", 255, "255"}, {"300", 255, "255"}, {"99999999999999999999", 255, "255"},
        {" 9", 9, "9"},
    };
    for (const Case& c : cases) {
        const TimeoutEntry entry = ReadTimeout(c.typed);
        EXPECT_EQ(entry.value, c.value) << c.typed;
        EXPECT_EQ(entry.shown, c.shown ? std::optional<std::string>(c.shown) : std::nullopt) << c.typed;
    }
}

// The EAN128 setting lives in bits 7..6 of byte 22, and the low bits 0x25 must survive. Stored 0
// or 1 show checked, and Commit writes 1 for checked, 2 for unchecked. For stored 3: 0xE5 loads
// unchecked, commits as 0xA5, then toggled commits as 0x65.
TEST_F(BarcodeWorkTest, Ean128ShowsCheckedBelowTwoAndStoresOneOrTwo)
{
    for (int stored : {0, 1, 2, 3}) {
        project->barcode[22] = static_cast<Byte>(stored << 6 | 0x25);
        BarcodePageWork work;
        work.Load(*project);
        EXPECT_EQ(work.BoxChecked(BarcodePageWork::kEan128Box), stored < 2) << stored;
        work.Commit(*project);
        // Committing without a toggle still rewrites 0 as 1 and 3 as 2.
        EXPECT_EQ(project->barcode[22], (stored < 2 ? 1 : 2) << 6 | 0x25) << stored;
        work.ToggleBox(BarcodePageWork::kEan128Box);
        work.Commit(*project);
        EXPECT_EQ(project->barcode[22], (stored < 2 ? 2 : 1) << 6 | 0x25) << stored;
    }
}

TEST_F(BarcodeWorkTest, PageCommitKeepsWhatADialogStoredMeanwhile)
{
    // With every byte 0xA5, any bit the page rewrites from its own stale copy would show up.
    std::memset(project->barcode, 0xA5, sizeof project->barcode);
    BarcodePageWork work;
    work.Load(*project);
    // A parameter dialog commits while the page is open: its bits are the
    // project's now, and the page's OK must not put the old ones back.
    SymbologyWork code39(*SymbologyDialogFor(201), project->barcode);
    code39.Toggle(101);
    code39.Toggle(104);
    // The dialog commits into the project after the page has loaded, so the page's copy of byte 5
    // is now out of date.
    code39.Commit(project->barcode);
    const Byte byte5 = project->barcode[5];
    EXPECT_NE(byte5, 0xA5);
    work.ToggleBox(0);  // Code 39 off
    work.SetScanMode(3);
    work.Commit(*project);
    EXPECT_EQ(project->barcode[5], byte5);
    // Box 0 is bit 7 of byte 0, so only that bit clears.
    EXPECT_EQ(project->barcode[0], 0xA5 & 0x7F);
    // Scan mode is the high nibble of byte 20: 3 replaces 0xA, and the low nibble 5 stays, giving
    // 0x35.
    EXPECT_EQ(project->barcode[20], 0x35);
    EXPECT_EQ(project->barcode[21], 0xA5);
}

// Load reads a scan mode the list cannot show, and Commit writes it back unchanged instead of
// clamping it.
TEST_F(BarcodeWorkTest, OutOfRangeListValuesSurviveThePage)
{
    project->barcode[20] = 0xF3;  // scan mode 15: no entry of the list
    BarcodePageWork work;
    work.Load(*project);
    EXPECT_EQ(work.ScanMode(), 15);
    work.Commit(*project);
    EXPECT_EQ(project->barcode[20], 0xF3);
}

// Who may change each bit: the page, one control group of one dialog, or
// nobody (kept). Every bit has exactly one owner, and every field of the
// project document lies within one owner, so the editors and the document
// describe the same bits.
struct Owner {
    // Index into the barcode bytes.
    int byte;
    // The bits of that byte this owner may change.
    Byte mask;
    // Label for failure messages. Its prefix ("page: " or a dialog name) is also what the
    // duplicate check in Owners matches on.
    std::string who;
};

// Collects the owners in order: page enables, the page's own fields, each dialog's non-group
// controls and length bytes, then the kept bits. A control is skipped when an entry of the same
// dialog already has its byte and mask.
std::vector<Owner> Owners()
{
    std::vector<Owner> owners;
    for (const SymbologyEnable& e : kSymbologyEnables)
        owners.push_back({e.byte, e.Mask(), std::string("page: ") + e.name});
    owners.push_back({kNegativeBarcodeByte, kNegativeBarcodeMask, "page: negative"});
    owners.push_back({kRedundancyByte, kRedundancyMask, "page: redundancy"});
    owners.push_back({kScanModeByte, kScanModeMask, "page: scan mode"});
    owners.push_back({kTimeoutByte, 0xFF, "page: time-out"});
    owners.push_back({kEan128Byte, kEan128Mask, "page: EAN128"});
    for (const SymbologyDialogSpec& d : SymbologyDialogs()) {
        for (const SymbologyControl& c : d.controls) {
            if (c.kind == SymbologyControl::Kind::Group)
                continue;
            // Controls of one dialog on the same byte and mask are listed once. A dialog control
            // on bits the page owns is still added, so the overlap check reports it.
            bool known = false;
            for (const Owner& o : owners)
                known = known || (o.byte == c.byte && o.mask == c.mask && o.who.rfind(d.name, 0) == 0);
            if (!known)
                owners.push_back({c.byte, c.mask, std::string(d.name) + " " + std::to_string(c.id)});
        }
        if (d.lengths) {
            // Only the low seven bits of the upper byte are the length. Bit 7 is the max/min mode
            // flag (the 0x80 in the length tests).
            owners.push_back({d.lengths->byte, 0x7F, std::string(d.name) + " upper length"});
            owners.push_back({d.lengths->byte + 1, 0xFF, std::string(d.name) + " lower length"});
        }
    }
    // kBarcodeKeptBits marks the bits no editor writes.
    for (int b = 0; b < kBarcodeSize; ++b)
        if (kBarcodeKeptBits[static_cast<std::size_t>(b)] != 0)
            owners.push_back({b, kBarcodeKeptBits[static_cast<std::size_t>(b)], "kept"});
    return owners;
}

TEST(BarcodeBits, EveryBitHasOneOwnerAndTheDocumentAgrees)
{
    const std::vector<Owner> owners = Owners();
    for (int b = 0; b < kBarcodeSize; ++b) {
        Byte seen = 0;
        for (const Owner& o : owners) {
            if (o.byte != b)
                continue;
            // A bit already claimed by an earlier owner of this byte means two editors share it.
            EXPECT_EQ(seen & o.mask, 0) << "byte " << b << ": " << o.who << " shares a bit";
            seen |= o.mask;
        }
        // All eight bits of every byte must belong to someone.
        EXPECT_EQ(seen, 0xFF) << "byte " << b << " has bits nobody owns";
    }

    // Field offsets count from the start of Project, so this turns them into barcode byte indices.
    constexpr int kBarcode = offsetof(Project, barcode);
    std::array<Byte, kBarcodeSize> documented{};
    for (const json::Field& f : json::ProjectLayout().fields) {
        if (f.key.rfind("barcode.", 0) != 0)
            continue;
        const int b = f.offset - kBarcode;
        ASSERT_TRUE(b >= 0 && b < kBarcodeSize) << f.key;
        documented[static_cast<std::size_t>(b)] |= f.mask;
        int within = 0;
        for (const Owner& o : owners)
            within += o.byte == b && (f.mask & ~o.mask) == 0;
        EXPECT_EQ(within, 1) << f.key << " spans the bits of several editors";
    }
    // The document must also describe every bit of every byte.
    for (int b = 0; b < kBarcodeSize; ++b)
        EXPECT_EQ(documented[static_cast<std::size_t>(b)], 0xFF) << "byte " << b;
}

TEST(BarcodeDialogs, SeventeenDialogsWithTheirSlots)
{
    // The dialogs are numbered by button from 201, in list order. SymbologyDialogFor returns the
    // element of the same list, hence the address check.
    ASSERT_EQ(SymbologyDialogs().size(), 17u);
    int button = 201;
    for (const SymbologyDialogSpec& d : SymbologyDialogs()) {
        EXPECT_EQ(d.button, button++) << d.name;
        EXPECT_EQ(SymbologyDialogFor(d.button), &d);
    }
    // The language slots follow the caption's without a gap up to the
    // relabel slots of the length texts.
    const struct {
        int button;
        int lastSlot;
    } lasts[] = {{201, 365}, {204, 400}, {207, 457}, {208, 482}, {212, 527}, {213, 543}, {217, 582}};
    for (const auto& l : lasts) {
        const SymbologyDialogSpec& d = *SymbologyDialogFor(l.button);
        EXPECT_EQ(d.captionSlot + static_cast<int>(d.controls.size()), l.lastSlot) << d.name;
        if (d.lengths) {
            // Where a dialog has lengths, the relabel slot comes right after the last language
            // slot.
            EXPECT_EQ(d.lengths->relabelSlot, l.lastSlot + 1) << d.name;
        }
    }
}

// The length qualification of Interleave 25 (bytes 14, 15) and MSI (18, 19).
TEST_F(BarcodeWorkTest, LengthsAreCorrectedAtOkInBothModes)
{
    struct Case {
        const char* upper;
        const char* lower;
        const char* upperShown;
        const char* lowerShown;
        int storedUpper;
        int storedLower;
    };
    // Upper is clamped to 1..127, with empty or non-numeric text giving 127. Lower is clamped to
    // 1..upper, with empty or non-numeric giving 1. "10","14" stores 10,10, and "20","0" stores
    // 20,1. Non-numeric text is rewritten as typed, while empty text stays until OK.
    const Case cases[] = {
        {"0", "5", nullptr, nullptr, 1, 1},         {"20", "50", nullptr, nullptr, 20, 20},
        {"20", "0", nullptr, nullptr, 20, 1},       {"14", "10", nullptr, nullptr, 14, 10},
        {"10", "14", nullptr, nullptr, 10, 10},     {"200", "300", nullptr, nullptr, 127, 127},
        {"abc", "xyz", "127", "1", 127, 1},         {"", "", nullptr, nullptr, 127, 1},
        {"127", "127", nullptr, nullptr, 127, 127},
    };
    for (int button : {205, 208}) {
        const SymbologyDialogSpec& dialogSpec = *SymbologyDialogFor(button);
        const int byte = dialogSpec.lengths->byte;
        for (bool maxMin : {false, true}) {
            for (const Case& c : cases) {
                std::unique_ptr<Project> p = test::NewProject(texts.defaults);
                SymbologyWork work(dialogSpec, p->barcode);
                work.Select(maxMin ? dialogSpec.lengths->maxMinRadio : dialogSpec.lengths->fixedRadio);
                EXPECT_EQ(work.MaxMin(), maxMin);
                const auto upperShown = work.TypeUpper(c.upper);
                const auto lowerShown = work.TypeLower(c.lower);
                EXPECT_EQ(upperShown, c.upperShown ? std::optional<std::string>(c.upperShown) : std::nullopt)
                    << dialogSpec.name << c.upper;
                EXPECT_EQ(lowerShown, c.lowerShown ? std::optional<std::string>(c.lowerShown) : std::nullopt)
                    << dialogSpec.name << c.lower;
                // Commit may touch only the two length bytes; every other byte is compared against
                // this copy.
                Byte before[kBarcodeSize];
                std::memcpy(before, p->barcode, sizeof before);
                work.Commit(p->barcode);
                // Max/min mode adds bit 7 to the upper byte.
                EXPECT_EQ(p->barcode[byte], (maxMin ? 0x80 : 0) | c.storedUpper)
                    << dialogSpec.name << c.upper << c.lower;
                EXPECT_EQ(p->barcode[byte + 1], c.storedLower) << dialogSpec.name << c.upper << c.lower;
                for (int b = 0; b < kBarcodeSize; ++b) {
                    if (b != byte && b != byte + 1) {
                        EXPECT_EQ(p->barcode[b], before[b]) << dialogSpec.name << " byte " << b;
                    }
                }
            }
        }
    }
}

TEST_F(BarcodeWorkTest, SwitchingTheModeKeepsTheNumbers)
{
    const SymbologyDialogSpec& dialogSpec = *SymbologyDialogFor(204);
    // 0x80 | 30 is max/min mode with upper 30. Switching to fixed keeps 30 and 6, and Commit
    // clears bit 7.
    project->barcode[12] = 0x80 | 30;
    project->barcode[13] = 6;
    SymbologyWork work(dialogSpec, project->barcode);
    EXPECT_TRUE(work.MaxMin());
    EXPECT_EQ(work.UpperText(), "30");
    EXPECT_EQ(work.LowerText(), "6");
    work.Select(dialogSpec.lengths->fixedRadio);
    EXPECT_FALSE(work.MaxMin());
    EXPECT_EQ(work.Upper(), 30);
    EXPECT_EQ(work.Lower(), 6);
    work.Commit(project->barcode);
    EXPECT_EQ(project->barcode[12], 30);
    EXPECT_EQ(project->barcode[13], 6);
    EXPECT_STREQ(LengthLabelsFor(true).upper, "Max Length :");
    EXPECT_STREQ(LengthLabelsFor(false).lower, "Fixed Length 2:");
}

// Radio 151 is None and 152..155 are the four types. Commit rewrites only bits 5..3 and keeps the
// rest under 0xC7: from 0x97, radio 153 gives 0x87 | 0x18 = 0x9F.
TEST_F(BarcodeWorkTest, CodabarNoneAndTheFourTypes)
{
    const SymbologyDialogSpec& dialogSpec = *SymbologyDialogFor(207);
    const struct {
        int radio;
        Byte bits;  // bits 5..3 of byte 7
    } cases[] = {{151, 0x00}, {152, 0x08}, {153, 0x18}, {154, 0x28}, {155, 0x38}};
    for (const auto& c : cases) {
        for (Byte start : {Byte{0x00}, Byte{0xFF}, Byte{0x97}}) {
            project->barcode[7] = start;
            SymbologyWork work(dialogSpec, project->barcode);
            work.Select(c.radio);
            work.Commit(project->barcode);
            EXPECT_EQ(project->barcode[7], (start & 0xC7) | c.bits) << c.radio << " from " << int(start);
            // A fresh dialog on the committed byte must show the same radio.
            SymbologyWork reopened(dialogSpec, project->barcode);
            EXPECT_TRUE(reopened.Checked(c.radio)) << c.radio;
        }
    }
    // Without the transmit bit the dialog shows "None", whatever the type bits hold.
    project->barcode[7] = 0x20;
    // 0x20 has type bits but not 0x08, which every type value carries, so None is shown.
    EXPECT_TRUE(SymbologyWork(dialogSpec, project->barcode).Checked(151));
}

// Byte 2 bit 1 decides the radio: clear shows 152, and selecting 151 sets it (0x00 to 0x02). From
// 0xFF, selecting 152 clears only that bit, giving 0xFD.
TEST_F(BarcodeWorkTest, TelepenOriginalIsTheSetBit)
{
    const SymbologyDialogSpec& dialogSpec = *SymbologyDialogFor(213);
    project->barcode[2] = 0x00;
    SymbologyWork work(dialogSpec, project->barcode);
    EXPECT_TRUE(work.Checked(152));
    EXPECT_FALSE(work.Checked(151));
    work.Select(151);
    work.Commit(project->barcode);
    EXPECT_EQ(project->barcode[2], 0x02);
    project->barcode[2] = 0xFF;
    SymbologyWork aim(dialogSpec, project->barcode);
    aim.Select(152);
    aim.Commit(project->barcode);
    EXPECT_EQ(project->barcode[2], 0xFD);
}

TEST_F(BarcodeWorkTest, ARadioGroupWithNothingCheckedKeepsItsValue)
{
    // MSI verification 3 and an Interleave pattern of 3 have no radio.
    project->barcode[9] = 0xF0;
    project->barcode[6] = 0x0C;
    SymbologyWork msi(*SymbologyDialogFor(208), project->barcode);
    for (int id = 151; id <= 153; ++id)
        EXPECT_FALSE(msi.Checked(id));
    msi.Commit(project->barcode);
    EXPECT_EQ(project->barcode[9], 0xF0);
    SymbologyWork interleave(*SymbologyDialogFor(205), project->barcode);
    interleave.Commit(project->barcode);
    // Committing with no radio checked leaves the pattern bits at 3. Only a selection rewrites
    // them: 152 gives 0x04.
    EXPECT_EQ(project->barcode[6] & 0x0C, 0x0C);
    interleave.Select(152);
    interleave.Commit(project->barcode);
    EXPECT_EQ(project->barcode[6] & 0x0C, 0x04);
}

TEST_F(BarcodeWorkTest, KeptBitsSurviveEveryEditorOnAllOnes)
{
    // All ones, so any editor that cleared a kept bit shows up in the final check.
    std::memset(project->barcode, 0xFF, sizeof project->barcode);
    BarcodePageWork page;
    page.Load(*project);
    for (const SymbologyDialogSpec& d : SymbologyDialogs()) {
        SymbologyWork work(d, project->barcode);
        // Only check boxes are toggled; radio groups are left as loaded.
        for (const SymbologyControl& c : d.controls)
            if (c.kind == SymbologyControl::Kind::Check)
                work.Toggle(c.id);
        work.Commit(project->barcode);
    }
    for (int k = 0; k < BarcodePageWork::kBoxCount; ++k)
        page.ToggleBox(k);
    page.Commit(*project);
    for (int b = 0; b < kBarcodeSize; ++b) {
        const Byte kept = kBarcodeKeptBits[static_cast<std::size_t>(b)];
        EXPECT_EQ(project->barcode[b] & kept, kept) << "byte " << b;
    }
}

TEST_F(BarcodeWorkTest, CodeIdPresetsClearAndCommit)
{
    CodeIdWork work;
    work.Load(project->system);
    EXPECT_FALSE(work.on);
    work.ApplyPreset(4);
    // Text prints each code character after a space, so "FF" shows as " F F".
    EXPECT_EQ(std::string(work.codes[10], 2), "FF");
    EXPECT_EQ(work.Text(10), " F F");
    // A one-character code is padded with NUL, which Text leaves out (" Q" for slot 14).
    EXPECT_EQ(std::string(work.codes[0], 2), std::string("M\0", 2));
    EXPECT_EQ(work.Text(14), " Q");
    work.ApplyPreset(2);
    // One character per code ID, the second byte always NUL.
    const char set2[] = "CCCHIGNLKEBAAVW";
    for (int k = 0; k < kCodeIdCount; ++k) {
        EXPECT_EQ(work.codes[k][0], set2[k]) << k;
        EXPECT_EQ(work.codes[k][1], 0) << k;
    }
    work.on = true;
    work.Commit(project->system);
    // The on flag is stored as 1.
    EXPECT_EQ(project->system.codeIdOn, 1);
    EXPECT_EQ(project->system.codeIds[11][0], 'A');
    EXPECT_EQ(project->system.modemSpeed, 0);  // the byte after the code IDs

    work.Clear();
    EXPECT_EQ(work.Text(0), "");
    work.Commit(project->system);
    const char zeros[30] = {};
    // After Clear, all thirty code ID bytes (two per code) are zero.
    EXPECT_EQ(std::memcmp(project->system.codeIds, zeros, sizeof zeros), 0);
}

}  // namespace
}  // namespace kestrin
