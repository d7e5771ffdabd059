// Scans and branch keys while a form is shown: a scan reaches the field at
// the cursor through the line's input source, the label rules of
// ScanLabel.h and its auto ENTER setting; FN with 1..4 opens the form's
// branch targets.

#include "simulator/ScanLabel.h"
#include "simulator/Simulator.h"

namespace kestrin {

namespace {

// `FormRecord::inputSource`
constexpr Byte kSourceKeypad = 1;
// `FormRecord::autoEnter`: the reader adds ENTER after the data, or before it.
constexpr Byte kScanThenEnter = 1;
constexpr Byte kEnterThenScan = 2;

}  // namespace

int Simulator::FieldHead(int line) const
{
    const FormRecord& form = Form();
    while (line > 0 && form.dataType[line] == TypeExtension)
        --line;
    return line;
}

void Simulator::Scan(std::string_view barcode, int symbology)
{
    if (state_ != SimState::FormEntry || !ReadsSymbology(project_, symbology))
        return;
    fnPending_ = false;
    lastKey_ = 0;  // no key of the terminal's was pressed
    CommitPendingLetter();
    // The reader sent nothing, or the letter just taken was refused.
    if (barcode.empty() || state_ != SimState::FormEntry)
        return;

    const Byte autoEnter = Form().autoEnter[FieldHead(ActiveLine())];
    if (autoEnter == kEnterThenScan) {
        Enter();
        // The ENTER ended the form (or its line was short): the data has
        // no line to go to, unless the next record of a form is open.
        if (state_ != SimState::FormEntry)
            return;
    }
    const int head = FieldHead(ActiveLine());
    if (Form().inputSource[head] == kSourceKeypad) {
        ShowErrorScreen(EntryError::WrongType);
        return;
    }
    const ScanReading reading = ReadLabel(Form(), head, barcode);
    if (reading.error) {
        ShowErrorScreen(*reading.error);
        return;
    }
    for (const char ch : reading.data) {
        if (!LineAccepts(head, ch)) {
            ShowErrorScreen(EntryError::WrongType);
            return;
        }
    }
    EnterScannedData(reading.data, autoEnter == kScanThenEnter);
}

void Simulator::EnterScannedData(std::string_view data, bool enter)
{
    FormRecord& form = Form();
    const int head = FieldHead(ActiveLine());
    if (head != ActiveLine()) {
        form.activeLine = static_cast<Byte>(head);
        entry_.cursorColumn[head] = entry_.startColumn[head];
        DrawForm();
    }
    // The label replaces what the field held: its first character starts
    // the field afresh, as the first key on a line holding data does.
    entry_.restartOnKey[head] = true;
    for (const char ch : data)
        TypeChar(ch);
    if (enter && state_ == SimState::FormEntry)
        Enter();
}

bool Simulator::BranchKey(int key)
{
    if (key < 1 || key > 4)
        return false;
    const int target = Form().branchTarget[key - 1];
    // 0 disables the key; anything but a form leads nowhere.
    if (target >= kTargetFirstForm && target < kTargetFirstForm + kFormCount)
        GoToTarget(target, true);
    return true;
}

}  // namespace kestrin
