// Scans from the reader and the branch keys in a shown form.

#include "SimulatorFixture.h"

#include "project/BarcodeLayout.h"
#include "simulator/ScanLabel.h"

#include <QDateTime>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using namespace simkey;

// The tests press the right side key as ENTER, which commits the active line.
constexpr int kEnter = kRightSide;
// Values for FormRecord::inputSource: reader only, keypad only, or both. A reader line refuses
// keys and a keypad line refuses scans.
constexpr Byte kReader = 0;
constexpr Byte kKeypad = 1;
constexpr Byte kBoth = 2;
// Values for FormRecord::autoEnter. They decide whether a scan adds no ENTER, one after the label,
// or one before it.
constexpr Byte kNoEnter = 0;
constexpr Byte kScanThenEnter = 1;
constexpr Byte kEnterThenScan = 2;

// With the fixture's cut of characters 2..8, counted from 1, this label leaves "0063813".
const char kGoodEan[] = "4006381333931";  // EAN-13 with its check digit
const char kWrongTypeText[] = "Data type is wrong! ";

// ---- The label rules -------------------------------------------------------

struct LabelCase {
    const char* name;
    const char* label;
    // 0 skips the check digit test. The EAN rows use 3.
    int checkDigit;
    const char* leading;  // nullptr: no leading code check
    int partialStart;     // 0 with partialLength 0: no partial barcode
    // When the cut is on, 0 counts as 80, as the "partial length 0 as 80" row shows.
    int partialLength;
    // Compared with what the cut leaves, not with the raw label.
    int maxLength;
    const char* data;
    // Empty when the label is accepted. Every refused row expects empty data.
    std::optional<EntryError> error;
};

// The rows fix the order of the checks. Control characters and the check digit are tested on the
// whole label, then the leading code, then the cut, then the length of the cut result.
TEST(ScanLabel, VerifyThenLeadingCodeThenCut)
{
    // 200 characters are refused even with a line length of 255, so an entry has its own limit
    // below the line's.
    const std::string longLabel(200, '7');
    // Worked cut: "partial to the end" starts at character 10 of "4006381333931" and asks for 20.
    // It gets only the four left, "3931". Start 0 acts as 1, so length 4 gives "4006".
    const LabelCase cases[] = {
        {"a plain label", "ABC-12", 0, nullptr, 0, 0, 20, "ABC-12", {}},
        {"nothing read", "", 3, "40", 2, 7, 20, "", {}},
        {"a tab", "AB\tC", 0, nullptr, 0, 0, 20, "", EntryError::WrongType},
        {"a carriage return at the end", "ABC\r", 0, nullptr, 0, 0, 20, "", EntryError::WrongType},
        {"DEL", "AB\x7F", 0, nullptr, 0, 0, 20, "", EntryError::WrongType},
        {"a good EAN-13", kGoodEan, 3, nullptr, 0, 0, 20, kGoodEan, {}},
        {"a wrong check digit", "4006381333932", 3, nullptr, 0, 0, 20, "", EntryError::WrongType},
        {"the leading code", kGoodEan, 0, "400", 0, 0, 20, kGoodEan, {}},
        {"another leading code", "5901234123457", 3, "400", 0, 0, 20, "", EntryError::WrongLeadingCode},
        // The check digit is verified first, on the whole label.
        {"wrong check and leading code", "5901234123450", 3, "400", 0, 0, 20, "", EntryError::WrongType},
        {"partial 2..8", kGoodEan, 3, "4", 2, 7, 20, "0063813", {}},
        {"partial to the end", kGoodEan, 0, nullptr, 10, 20, 20, "3931", {}},
        {"partial start 0 as 1", kGoodEan, 0, nullptr, 0, 4, 20, "4006", {}},
        {"partial length 0 as 80", kGoodEan, 0, nullptr, 12, 0, 20, "31", {}},
        {"partial beyond the label", "12345", 0, nullptr, 6, 3, 20, "", EntryError::TooShort},
        {"longer than the line", kGoodEan, 0, nullptr, 0, 0, 12, "", EntryError::TooLong},
        // The length counts what the cut leaves.
        {"cut to fit the line", kGoodEan, 3, nullptr, 2, 7, 7, "0063813", {}},
        {"more than an entry holds", longLabel.c_str(), 0, nullptr, 0, 0, 255, "", EntryError::TooLong},
    };
    // A fresh FormRecord for each row, so no setting leaks from one case into the next.
    for (const LabelCase& c : cases) {
        FormRecord form{};
        form.maxLength[2] = static_cast<Byte>(c.maxLength);
        form.checkDigit[2] = static_cast<Byte>(c.checkDigit);
        if (c.leading) {
            form.leadingOn[2] = 1;
            SetText(form.leadingCode[2], c.leading);
        }
        // The cut is turned on when either field is nonzero. A row with start 0 and length 4 still
        // cuts.
        if (c.partialStart != 0 || c.partialLength != 0) {
            form.partialOn[2] = 1;
            form.partialStart[2] = static_cast<Byte>(c.partialStart);
            form.partialLength[2] = static_cast<Byte>(c.partialLength);
        }
        const ScanReading reading = ReadLabel(form, 2, c.label);
        EXPECT_EQ(reading.data, c.data) << c.name;
        EXPECT_EQ(reading.error, c.error) << c.name;
    }
}

TEST(ScanLabel, TheReaderReadsTheEnabledSymbologies)
{
    Project project{};
    // ean.byte and ean.Mask() locate this symbology's enable bit in project.barcode.
    const SymbologyEnable& ean = kSymbologyEnables[15];
    ASSERT_STREQ(SymbologyName(15), "EAN13 & UPCA");
    // A new Project has this symbology off.
    EXPECT_FALSE(ReadsSymbology(project, 15));
    project.barcode[ean.byte] |= ean.Mask();
    EXPECT_TRUE(ReadsSymbology(project, 15));
    EXPECT_TRUE(ReadsSymbology(project, kAnySymbology));
    // EAN128 counts as enabled while bit 7 of its state is clear.
    EXPECT_TRUE(ReadsSymbology(project, kEan128Symbology));
    // Setting bit 7 of its state turns EAN128 off. The rest of that byte is zero here.
    project.barcode[kEan128Byte] = 0x80;
    EXPECT_FALSE(ReadsSymbology(project, kEan128Symbology));
    // kScanSymbologies and a negative id are refused.
    EXPECT_FALSE(ReadsSymbology(project, kScanSymbologies));
    EXPECT_FALSE(ReadsSymbology(project, -2));
}

// ---- Scans in a form -------------------------------------------------------

// Form 1: "Item:" takes EAN labels from the reader (check digit MOD 10
// 3-1, characters 2..8), "Qty:" takes keys only.
class ScanEntry : public test::SimulatorFixture {
protected:
    // Form 1 with a reader line and a keypad line. The record sink keeps every saved record as a
    // (form, text) pair so a test can compare the whole list. The fixed local clock keeps
    // clock-fed output the same on every run.
    ScanEntry()
    {
        FormRecord& f = FormAt(1);
        SetLine(f, 0, TypeText, "Item:", 10);
        f.inputSource[0] = kReader;
        // Check digit setting 3 and a cut from character 2, 7 long, as the comment above the class
        // gives.
        f.checkDigit[0] = 3;
        f.partialOn[0] = 1;
        f.partialStart[0] = 2;
        f.partialLength[0] = 7;
        SetLine(f, 1, TypeInteger, "Qty:", 5);
        f.inputSource[1] = kKeypad;
        f.nextTarget = 1;
        sim.SetRecordSink([this](int form, const std::string& record) { saved.emplace_back(form, record); });
        sim.SetLocalClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 30, 59)); });
    }

    // Key 1 on the main menu opens form 1.
    void Run() { sim.SimKey(1); }
    // The line's stored data. Line() gives the painted screen row with its prompt.
    std::string Data(int line) const { return std::string(sim.Entry().Data(line)); }
    // The cursor line is kept in the form record, not in the entry state.
    int Active() { return FormAt(1).activeLine; }

    std::vector<std::pair<int, std::string>> saved;
};

TEST_F(ScanEntry, AGoodLabelFillsTheLineAndEntersIt)
{
    // With stampPosition 0 the saved record holds only the two fields, joined by a comma.
    FormAt(1).stampPosition = 0;
    Run();
    sim.Scan(kGoodEan);
    EXPECT_EQ(sim.State(), SimState::FormEntry);
    // The check digit passes and the cut keeps characters 2..8.
    EXPECT_EQ(Data(0), "0063813");
    EXPECT_EQ(Line(0), "Item:0063813");
    EXPECT_EQ(Active(), 1);  // "Scan+ENTER", the default
    // Types 42 on the Qty line and enters it, which completes and saves the record.
    Keys({4, 2, kEnter});
    EXPECT_EQ(saved, (std::vector<std::pair<int, std::string>>{{1, "0063813,42"}}));
}

TEST_F(ScanEntry, RefusedInputShowsTheErrorScreenAndLeavesTheForm)
{
    Run();
    sim.Scan(kGoodEan);
    ASSERT_EQ(Active(), 1);
    Keys({kUp});
    ASSERT_EQ(Active(), 0);

    struct Refusal {
        const char* name;
        std::function<void()> input;
        const char* message;
    };
    const Refusal refusals[] = {
        {"a key on a reader line", [this] { Keys({5}); }, kWrongTypeText},
        {"a PC letter on a reader line",
         [this] {
             // Letter entry is switched on so the keypad sends a letter, which a reader line
             // refuses just as it refuses a digit.
             sim.ToggleLetterEntry();
             sim.EnterPcLetter('a');
         },
         kWrongTypeText},
        {"a wrong check digit", [this] { sim.Scan("4006381333932"); }, kWrongTypeText},
        {"a control character", [this] { sim.Scan("400638133393\n"); }, kWrongTypeText},
        {"a cut longer than the line",
         [this] {
             // Line length 5 makes the 7-character cut too long. The old length is restored so
             // later rows see the fixture's form.
             FormAt(1).maxLength[0] = 5;
             sim.Scan(kGoodEan);
             FormAt(1).maxLength[0] = 10;
         },
         "Data is too long!   "},
        {"a label longer than any line",
         [this] {
             // Check digit and cut are turned off so the 1000 nines reach the length check whole.
             // Both are put back afterwards.
             FormAt(1).checkDigit[0] = 0;
             FormAt(1).partialOn[0] = 0;
             sim.Scan(std::string(1000, '9'));
             FormAt(1).checkDigit[0] = 3;
             FormAt(1).partialOn[0] = 1;
         },
         "Data is too long!   "},
        {"a label without the leading code",
         [this] {
             // The label starts with "4", so leading code "5" fails. The check is turned off again
             // afterwards.
             FormAt(1).leadingOn[0] = 1;
             SetText(FormAt(1).leadingCode[0], "5");
             sim.Scan(kGoodEan);
             FormAt(1).leadingOn[0] = 0;
         },
         "Wrong leading code! "},
    };
    for (const Refusal& r : refusals) {
        r.input();
        EXPECT_EQ(sim.State(), SimState::ErrorScreen) << r.name;
        EXPECT_EQ(Line(5), r.message) << r.name;
        EXPECT_EQ(Line(6), "Press any key...    ") << r.name;
        Keys({kFn});  // any key goes back to the form as it was
        EXPECT_EQ(sim.State(), SimState::FormEntry) << r.name;
        // FN used to dismiss the error must not linger as a branch prefix.
        EXPECT_FALSE(sim.FnPending()) << r.name;
        // A refused input never changes what the line held.
        EXPECT_EQ(Data(0), "0063813") << r.name;
        EXPECT_EQ(Active(), 0) << r.name;
    }

    // The keypad line refuses a scan and takes keys.
    sim.Scan(kGoodEan);
    ASSERT_EQ(Active(), 1);
    sim.Scan("123");
    EXPECT_EQ(sim.State(), SimState::ErrorScreen);
    EXPECT_EQ(Line(5), kWrongTypeText);
    // ESC dismisses the error, and the 7 then lands on the Qty line.
    Keys({kEsc, 7});
    EXPECT_EQ(Data(1), "7");
}

// A scanned label must also pass the line's data type check, here Integer.
TEST_F(ScanEntry, TheLineTypeChecksScannedCharacters)
{
    FormRecord& f = FormAt(1);
    f.dataType[0] = TypeInteger;
    // Check digit and cut are off, so only the type decides.
    f.checkDigit[0] = 0;
    f.partialOn[0] = 0;
    Run();
    sim.Scan("12A4");
    EXPECT_EQ(sim.State(), SimState::ErrorScreen);
    EXPECT_EQ(Line(5), kWrongTypeText);
    Keys({kEnter});
    EXPECT_EQ(Data(0), "");
    sim.Scan("1234");
    EXPECT_EQ(Data(0), "1234");
}

TEST_F(ScanEntry, NothingHappensWithoutAFormLineOrALabel)
{
    // On the main menu a scan changes nothing.
    sim.Scan(kGoodEan);
    EXPECT_EQ(sim.State(), SimState::MainMenu);
    // A scan on the main menu paints nothing.
    EXPECT_TRUE(host.invalidated.empty());
    Run();
    host.invalidated.clear();
    // An empty label neither moves the cursor nor repaints.
    sim.Scan("");
    EXPECT_EQ(Active(), 0);
    EXPECT_TRUE(host.invalidated.empty());
    // A symbology the reader does not read: no scan at all.
    const SymbologyEnable& ean = kSymbologyEnables[15];
    // Clears only symbology 15's enable bit.
    state.project.barcode[ean.byte] &= static_cast<Byte>(~ean.Mask());
    // With the symbology off, the scan is dropped before any line rule runs.
    sim.Scan(kGoodEan, 15);
    EXPECT_EQ(Data(0), "");
    EXPECT_TRUE(host.invalidated.empty());
    state.project.barcode[ean.byte] |= ean.Mask();
    sim.Scan(kGoodEan, 15);
    EXPECT_EQ(Data(0), "0063813");
}

struct AutoEnterCase {
    const char* name;
    Byte autoEnter;
    int active;  // the line the cursor is on after the scan
    const char* line0;
    const char* line1;
};

TEST_F(ScanEntry, AutoEnterPutsEnterAfterOrBeforeTheLabel)
{
    // Both lines take keys and labels; "12" is typed on line 0 first.
    const AutoEnterCase cases[] = {
        {"No: the label only", kNoEnter, 0, "0063813", ""},
        {"Scan+ENTER: the label, then ENTER", kScanThenEnter, 1, "0063813", ""},
        // ENTER first enters "12"; the label lands on line 1 (the line
        // reached reads it with its own rules, and no second ENTER).
        {"ENTER+Scan: ENTER, then the label", kEnterThenScan, 1, "12", "4006381333931"},
    };
    for (const AutoEnterCase& c : cases) {
        FormRecord& f = FormAt(1);
        f.autoEnter[0] = c.autoEnter;
        f.inputSource[0] = kBoth;
        f.inputSource[1] = kBoth;
        SetLine(f, 1, TypeText, "Ref:", 20);
        f.autoEnter[1] = kScanThenEnter;
        // The ESC at the end of each case leaves the form, so Run opens it afresh with empty
        // lines.
        Run();
        Keys({1, 2});
        sim.Scan(kGoodEan);
        EXPECT_EQ(sim.State(), SimState::FormEntry) << c.name;
        EXPECT_EQ(Active(), c.active) << c.name;
        EXPECT_EQ(Data(0), c.line0) << c.name;
        EXPECT_EQ(Data(1), c.line1) << c.name;
        Keys({kEsc});
    }
}

TEST_F(ScanEntry, AScanLandsAsTheSameKeysWould)
{
    // A long field over two extension lines: the scanned label is stored
    // and shown exactly as typing its characters leaves it.
    FormRecord& f = FormAt(1);
    // One 45-character field spread over two extension lines of 35 and 20.
    SetLine(f, 0, TypeInteger, "Code:", 45);
    f.inputSource[0] = kBoth;
    f.checkDigit[0] = 0;
    f.partialOn[0] = 0;
    f.autoEnter[0] = kNoEnter;
    SetLine(f, 1, TypeExtension, "", 35);  // as the Form page chains them
    SetLine(f, 2, TypeExtension, "", 20);
    SetLine(f, 3, TypeInteger, "Qty:", 5);
    const std::string label = "123456789012345678901234567890123456789";
    std::vector<int> keys;
    // Digits map to their key numbers. '0' maps to kZero.
    for (const char ch : label)
        keys.push_back(ch == '0' ? kZero : ch - '0');

    Run();
    for (const int k : keys)
        sim.SimKey(k);
    // A copy of the entry state after typing, kept for comparison after the scan.
    const FormEntryState typed = sim.Entry();
    std::vector<std::string> typedLines;
    for (int i = 0; i < kLineCount; ++i)
        typedLines.push_back(Line(i));
    const int typedActive = Active();

    // Leaves and reopens the form, then types "99" so the scan has to replace existing data.
    Keys({kEsc});
    Run();
    Keys({9, 9});  // replaced by the label
    sim.Scan(label);
    // The cursor ends on the same line, row and column as after typing.
    EXPECT_EQ(Active(), typedActive);
    for (int i = 0; i < kLineCount; ++i) {
        EXPECT_EQ(Data(i), typed.Data(i)) << i;
        EXPECT_EQ(Line(i), typedLines[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(sim.Entry().cursorCol, typed.cursorCol);
    EXPECT_EQ(sim.Entry().cursorRow, typed.cursorRow);
}

// ---- Branch keys ------------------------------------------------------------

TEST_F(ScanEntry, FnWithOneToFourOpensTheBranchTargets)
{
    FormRecord& f = FormAt(1);
    f.branchTarget[0] = 2;
    f.branchTarget[1] = 0;   // disabled
    f.branchTarget[2] = 12;  // not a form: leads nowhere
    f.branchTarget[3] = 3;
    SetLine(FormAt(2), 0, TypeText, "Two:", 5);
    SetLine(FormAt(3), 0, TypeText, "Three:", 5);
    f.inputSource[0] = kBoth;

    Run();
    // FN+2 meets the disabled target and FN+3 the target that is not a form. Both stay on form 1
    // and type nothing.
    for (const int key : {2, 3}) {
        Keys({kFn});
        EXPECT_TRUE(sim.FnPending());
        Keys({key});
        EXPECT_FALSE(sim.FnPending());
        EXPECT_EQ(sim.CurrentTarget(), 1) << key;
        EXPECT_EQ(Data(0), "") << "FN+" << key << " types nothing";
    }
    // FN and another key is that key alone.
    Keys({kFn, 5});
    // Key 5 has no branch, so FN+5 types a 5.
    EXPECT_EQ(Data(0), "5");
    // FN+1 follows branchTarget[0] to form 2.
    Keys({kFn, 1});
    EXPECT_EQ(sim.CurrentTarget(), 2);
    EXPECT_EQ(Line(0), "Two:");
    // Each form has its own keys: form 2 has none.
    Keys({kFn, 4});
    // Form 2 has no branch targets set, so FN+4 stays there and types nothing.
    EXPECT_EQ(sim.CurrentTarget(), 2);
    EXPECT_EQ(Data(0), "");

    Keys({kEsc});
    Run();
    // The typed 7 is dropped when FN+4 opens form 3. No record is saved.
    Keys({7, kFn, 4});
    EXPECT_EQ(sim.CurrentTarget(), 3);
    EXPECT_EQ(Data(0), "");  // a form opened afresh
    EXPECT_TRUE(saved.empty());
}

TEST_F(ScanEntry, FnOutsideAFormIsNoBranch)
{
    FormAt(1).branchTarget[0] = 2;
    SetLine(FormAt(2), 0, TypeText, "Two:", 5);
    Keys({kFn});
    // Outside a form FN is not kept pending, so the next key acts as a main menu key.
    EXPECT_FALSE(sim.FnPending());
    Keys({1});  // the main menu's item 1: form 1
    EXPECT_EQ(sim.CurrentTarget(), 1);
}

}  // namespace
}  // namespace kestrin
