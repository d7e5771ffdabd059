// Keys while a form is shown: typing with the line's type check, scrolling
// and continuing on extension lines, backspace, Up, Enter and the multi-tap
// letters. Opening and drawing the form is in FormScreen.cpp.

#include "simulator/Simulator.h"

#include "simulator/FaceLayout.h"
#include "simulator/PassDownRecord.h"

#include <algorithm>
#include <array>
#include <string>

namespace kestrin {

namespace {

constexpr int kMaxExtensionLines = 4;
constexpr Byte kSourceReader = 0;  // `FormRecord::inputSource`: the reader only

// What keys 1..12 type, without and with letter entry (the first letter of
// each key; more taps step through its letters).
constexpr char kKeyCharacter[13] = {0, '1', '2', '3', '4', '5', '6', '7', '8', '9', '-', '0', '.'};
constexpr char kKeyBaseLetter[13] = {0, ' ', 'A', 'D', 'G', 'J', 'M', 'P', 'T', 'W', '+', '/', '%'};

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// The type check of a typed character; extension lines take anything, as
// the terminal does.
bool Accepts(Byte type, char ch)
{
    switch (type) {
    case TypeText:
    case TypeExtension: return true;
    case TypeInteger:
    case TypeReal: return IsDigit(ch);
    case TypeLetter: return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    case TypeAuto: return IsDigit(ch) || ch == '.';
    case TypeBoolean: return std::string_view("01YNynTFtf").find(ch) != std::string_view::npos;
    default: return false;
    }
}

// The letters a key offers in turn: two for the sign keys, four on P and W.
int LettersOn(char base)
{
    switch (base) {
    case '+':
    case '/':
    case '%': return 2;
    case 'P':
    case 'W': return 4;
    default: return 3;
    }
}

char LetterAt(char base, int index)
{
    switch (base) {
    case ' ': return ' ';
    case '+': return index == 0 ? '+' : '$';
    case '/': return index == 0 ? '/' : '*';
    case '%': return index == 0 ? '%' : '#';
    default: return static_cast<char>(base + index);
    }
}

// Puts `ch` at position `at` of a line's data. The buffer ends where the
// terminal's does; a position outside it stores nothing.
void StoreAt(FormEntryState& entry, int line, int at, char ch)
{
    if (at < 0 || at >= FormEntryState::kDataSize - 1)
        return;
    std::string data(entry.Data(line));
    const auto position = static_cast<std::size_t>(at);
    if (position < data.size()) {
        data[position] = ch;
    } else {
        data.resize(position, ' ');
        data += ch;
    }
    entry.SetData(line, data);
}

// Ends a line's data at position `at` (nothing when it is shorter).
void EndAt(FormEntryState& entry, int line, int at)
{
    const std::string_view data = entry.Data(line);
    if (at >= 0 && static_cast<std::size_t>(at) < data.size())
        entry.lineData[line][at] = '\0';
}

}  // namespace

int Simulator::ActiveLine() const
{
    return std::min<int>(Form().activeLine, kLineCount - 1);
}

bool Simulator::LineAccepts(int line, char ch) const
{
    return Accepts(Form().dataType[line], ch);
}

bool Simulator::RefuseKeypadInput()
{
    if (Form().inputSource[FieldHead(ActiveLine())] != kSourceReader)
        return false;
    ShowErrorScreen(EntryError::WrongType);
    return true;
}

void Simulator::FormKey(int key)
{
    if (key >= 1 && key <= 12) {
        if (RefuseKeypadInput())
            return;
        if (screen_.alphaMode)
            TapLetter(kKeyBaseLetter[key]);
        else
            TypeChar(kKeyCharacter[key]);
        return;
    }
    switch (key) {
    case simkey::kLeftSide:
    case simkey::kRightSide: Enter(); break;
    case simkey::kUp: PreviousLine(); break;
    case simkey::kEsc: GoToTarget(Form().escTarget, false); break;
    case simkey::kBackspace: Backspace(); break;
    default:
        // ALPHA is switched by the face before the key arrives; power, FN,
        // left and right do nothing in a form.
        break;
    }
}

// ---- Multi-tap letters -----------------------------------------------------

void Simulator::TapLetter(char base)
{
    entry_.tapTicks = 0;
    // A letter still pending here came from this same key: SimKey commits
    // it when another key arrives.
    entry_.tapIndex = entry_.letterPending ? (entry_.tapIndex + 1) % LettersOn(base) : 0;
    entry_.pendingLetter = LetterAt(base, entry_.tapIndex);
    entry_.letterPending = true;
    Invalidate(face::DisplayLine(entry_.cursorRow));
}

void Simulator::CommitPendingLetter()
{
    if (!entry_.letterPending)
        return;
    entry_.letterPending = false;
    // A letter left pending when the designer put the main menu up (New,
    // Open, Edit) has no form to go to.
    if (state_ == SimState::FormEntry)
        TypeChar(entry_.pendingLetter);
}

void Simulator::MultiTapTick()
{
    if (!entry_.letterPending)
        return;
    // The seventh tick after the last tap commits the letter.
    if (entry_.tapTicks++ > 5)
        CommitPendingLetter();
}

// ---- Typing ----------------------------------------------------------------

void Simulator::ResetLine(int b)
{
    const FormRecord& form = Form();
    LayOutLineStart(b);
    entry_.cursorCol = entry_.startColumn[b];
    entry_.scrollCount[b] = 0;
    entry_.SetData(b, {});
    screen_.SetLine(b, ShownPrompt(b));
    if (entry_.signShown[b])
        DrawSignColumn(b);
    if (const char mark = static_cast<char>(form.inputMark[b]); mark != 0) {
        const int start = entry_.startColumn[b];
        const int end = start + std::min<int>(form.maxLength[b], FormWidth() - start) - 1;
        for (int c = start; c <= end; ++c)
            screen_.PutChar(b, c, mark, c == end);
    }
    Invalidate(face::DisplayLine(b));
}

void Simulator::DrawScrolledLine(int b, int offset)
{
    const FormRecord& form = Form();
    screen_.SetLine(b, ShownPrompt(b));
    // The sign column stays in front of a scrolled auto(+/-) field.
    if (entry_.signShown[b])
        DrawSignColumn(b);
    // With no column between the prompt and the cursor, the last character
    // shows on the cursor cell.
    if (offset > 0 && entry_.startColumn[b] >= CursorLimitOf(b))
        --offset;
    const std::string_view data = entry_.Data(b);
    if (offset >= 0 && static_cast<std::size_t>(offset) < data.size())
        screen_.Append(b, data.substr(static_cast<std::size_t>(offset)));
    if (const char mark = static_cast<char>(form.inputMark[b]); mark != 0)
        screen_.Append(b, std::string_view(&mark, 1));
}

void Simulator::TypeChar(char ch)
{
    FormRecord& form = Form();
    const int b = ActiveLine();
    if (!Accepts(form.dataType[b], ch)) {
        ShowErrorScreen(EntryError::WrongType);
        return;
    }
    // A field of length 0 (an extension line the layout left no room on)
    // has no character to take or to replace.
    if (form.maxLength[b] == 0)
        return;

    // The first key on a line entered holding data starts it afresh, the
    // extension lines it continues on included; keys typed after it add to
    // the field, wherever the cursor stands.
    if (entry_.restartOnKey[b] && !entry_.Data(b).empty()) {
        ResetLine(b);
        for (int e = b + 1; e < kLineCount && e <= b + kMaxExtensionLines && form.dataType[e] == TypeExtension; ++e) {
            entry_.scrollCount[e] = 0;
            entry_.cursorColumn[e] = 0;
            entry_.SetData(e, {});
            screen_.Clear(e);
        }
        if (form.inputMark[b] != 0)
            DrawInputMarks(b);
        else
            Invalidate(face::WholeDisplay());
        entry_.cursorCol = entry_.startColumn[b];
    }
    entry_.restartOnKey[b] = false;

    const int start = entry_.startColumn[b];
    const int last = start + form.maxLength[b] - 1;
    const int limit = CursorLimitOf(b);
    int& column = entry_.cursorColumn[b];
    // A full field keeps replacing its last character.
    const int over = column > last ? 1 : 0;
    StoreAt(entry_, b, column - start - over, ch);

    if (column < last) {
        if (column < limit) {
            screen_.PutChar(b, column, ch, false);
            ++column;
            ++entry_.cursorCol;
        } else if (b + 1 < kLineCount && form.dataType[b + 1] == TypeExtension) {
            // The field goes on at the start of the extension line.
            form.activeLine = static_cast<Byte>(b + 1);
            DrawForm();
            return;
        } else {
            // The input area scrolls under a cursor that stays put.
            ++column;
            ++entry_.scrollCount[b];
            DrawScrolledLine(b, entry_.scrollCount[b]);
        }
    } else {
        if (column == last) {
            ++column;
            ++entry_.scrollCount[b];
        }
        int n = screen_.Length(b);
        if (n > limit)
            n = limit;
        else if (n > last)
            n = last;
        screen_.PutChar(b, n, ch, true);
    }
    Invalidate(face::DisplayLine(b));
}

void Simulator::Backspace()
{
    FormRecord& form = Form();
    const int b = ActiveLine();
    const int start = entry_.startColumn[b];
    const int last = start + form.maxLength[b] - 1;
    const char mark = static_cast<char>(form.inputMark[b]);
    int& column = entry_.cursorColumn[b];

    // A line the cursor came back to (Up, Enter) sits at its start however
    // far it scrolled; there is nothing before the cursor to take back.
    if (entry_.scrollCount[b] > 0 && column > start) {
        --entry_.scrollCount[b];
        --column;
        EndAt(entry_, b, column - start);
        DrawScrolledLine(b, entry_.scrollCount[b]);
    } else if (column > start) {
        // In a full field the cursor stays on the last character until that
        // character is gone.
        const std::string_view data = entry_.Data(b);
        const auto under = static_cast<std::size_t>(column - start);
        if (column < last || under >= data.size()) {
            --column;
            --entry_.cursorCol;
        }
        EndAt(entry_, b, column - start);
        if (mark != 0)
            screen_.PutChar(b, column, mark, false);
        else
            screen_.Truncate(b, screen_.Length(b) - 1);
    } else {
        // At the start of an extension line: back to the end of the line above.
        if (form.dataType[b] == TypeExtension && b > 0) {
            form.activeLine = static_cast<Byte>(b - 1);
            const std::string_view above = entry_.Data(b - 1);
            if (!above.empty())
                EndAt(entry_, b - 1, static_cast<int>(above.size()) - 1);
            DrawForm();
        }
        return;
    }
    Invalidate(face::DisplayLine(b));
}

// ---- Line changes and the end of a record ----------------------------------

void Simulator::PreviousLine()
{
    FormRecord& form = Form();
    const int b = ActiveLine();
    if (b < 1)
        return;
    const int previous = PreviousInputLine(b);
    form.activeLine = static_cast<Byte>(previous);
    if (previous == b)
        return;
    entry_.cursorColumn[previous] = entry_.startColumn[previous];
    entry_.restartOnKey[previous] = !entry_.Data(previous).empty();
    DrawForm();
}

void Simulator::Enter()
{
    FormRecord& form = Form();
    const int b = ActiveLine();
    if (static_cast<int>(entry_.Data(b).size()) < form.minLength[b]) {
        ShowErrorScreen(EntryError::TooShort);
        return;
    }
    if (LookUpKey(b))
        AdvanceFrom(b);
}

void Simulator::AdvanceFrom(int b)
{
    FormRecord& form = Form();
    if (b < LastInput() - 1) {
        const int next = NextInputLine(b);
        form.activeLine = static_cast<Byte>(next);
        if (next != b) {
            entry_.cursorColumn[next] = entry_.startColumn[next];
            entry_.restartOnKey[next] = !entry_.Data(next).empty();
            DrawForm();
        }
        return;
    }
    CompleteRecord();
}

void Simulator::CompleteRecord()
{
    const FormRecord& form = Form();
    if (form.recordAction == ActionUpdateLookup || form.recordAction == ActionSaveAndUpdate)
        UpdateLookupCopy();
    ++recordCounter_;
    const bool passDown = form.recordAction == ActionPassDown;
    if (passDown || (SavesRecord(form.recordAction) && recordSink_)) {
        std::array<std::string, kLineCount> data;
        for (int i = 0; i < kLineCount; ++i)
            data[static_cast<std::size_t>(i)] = entry_.Data(i);
        const std::string record = ComposePassDownRecord(form, project_.system, data, StampTimeOf(localClock_()));
        if (passDown)
            SetPassDownBuffer(record);
        else
            recordSink_(currentIndex_ + 1, record);
    }
    GoToTarget(form.nextTarget, true);
}

}  // namespace kestrin
