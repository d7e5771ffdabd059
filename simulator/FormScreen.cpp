// Opening and drawing a form of the project, its input marks, pass-down
// lines and the error screen over it.

#include "simulator/Simulator.h"

#include "session/AppState.h"
#include "simulator/FaceLayout.h"

#include <algorithm>
#include <cstdio>

namespace kestrin {

namespace {

// Prompt group that ShowErrorScreen reads both the error text (row = error kind minus 1) and the
// press-any-key line (row kPressAnyKeyRow) from.
constexpr int kErrorGroup = 25;
constexpr int kPressAnyKeyRow = 5;
constexpr char kStars[] = "********************";
constexpr int kLargeFontLines = 4;  // a large-font form shows lines 1-4

// Counts a type as input only when its value lies between TypeText and TypeBoolean inclusive, so
// it relies on those enum values keeping that order.
bool IsInputType(Byte type)
{
    return type >= TypeText && type <= TypeBoolean;
}

}  // namespace

FormRecord& Simulator::Form()
{
    return project_.forms[currentIndex_];
}

const FormRecord& Simulator::Form() const
{
    return project_.forms[currentIndex_];
}

// Clamped to kLineCount so that loops bounded by LastInput never index the per-line arrays past
// their end.
int Simulator::LastInput() const
{
    return std::min<int>(Form().lastInputLine, kLineCount);
}

// A large-font form (font not 0) is 15 columns wide, otherwise 20.
int Simulator::FormWidth() const
{
    return Form().font != 0 ? 15 : 20;
}

int Simulator::CursorLimit() const
{
    return Form().font != 0 ? 11 : 15;
}

int Simulator::CursorLimitOf(int line) const
{
    // A prompt that reaches L would leave every typed character scrolled
    // out of sight; such a field scrolls in the columns after the prompt.
    const int start = entry_.startColumn[line];
    if (start < CursorLimit())
        return CursorLimit();
    // Example, small font (limit 15, width 20): a 10-column prompt keeps the usual limit 15, while
    // a 17-column prompt gives max(17, 19) = 19.
    return std::max(start, FormWidth() - 1);
}

std::string_view Simulator::ShownPrompt(int line) const
{
    const std::string_view prompt = TextOf(Form().prompt[line]);
    // A 22-character prompt on a large-font form shows its first 15 characters; a shorter prompt
    // is shown whole.
    return prompt.substr(0, std::min<std::size_t>(prompt.size(), static_cast<std::size_t>(FormWidth())));
}

// Total characters a pass-down value may span over its line and the extension lines below it,
// prompt included; DrawForm subtracts the prompt before cutting.
int Simulator::PassDownRoom() const
{
    return Form().font != 0 ? 60 : 160;
}

// Looks only below LastInput and returns b itself when no later input line exists, so callers see
// no move.
int Simulator::NextInputLine(int b) const
{
    const FormRecord& form = Form();
    for (int i = b + 1; i < LastInput(); ++i)
        if (IsInputType(form.dataType[i]))
            return i;
    return b;
}

int Simulator::PreviousInputLine(int b) const
{
    const FormRecord& form = Form();
    int head = b;
    // Steps back over extension lines to their head first, so moving up from a continuation line
    // skips its own field instead of landing on it.
    while (head > 0 && form.dataType[head] == TypeExtension)
        --head;
    for (int i = head - 1; i >= 0; --i)
        if (IsInputType(form.dataType[i]))
            return i;
    return b;
}

// Input starts right after the shown prompt. For TypeAuto with room for a field-width area, a sign
// column and the input, the input moves right: width 20, prompt 5, maxLength 7 gives 5+14+1 = 20
// <= 20, so input starts at 13 and the sign sits at 12.
void Simulator::LayOutLineStart(int i)
{
    const FormRecord& form = Form();
    const int w = FormWidth();
    const int p = static_cast<int>(ShownPrompt(i).size());
    entry_.startColumn[i] = entry_.cursorColumn[i] = p;
    entry_.signShown[i] = false;
    if (form.dataType[i] == TypeAuto && p + 2 * form.maxLength[i] + 1 <= w) {
        entry_.signShown[i] = true;
        entry_.startColumn[i] = entry_.cursorColumn[i] = p + form.maxLength[i] + 1;
    }
}

void Simulator::DrawSignColumn(int i)
{
    // The sign column sits just before the input area.
    const Byte field = Form().lookupField[i];
    screen_.PadTo(i, entry_.startColumn[i] - 1);
    // A '+' appears only when lookupField is in 9..24; any other value draws a blank.
    screen_.Append(i, field >= 9 && field <= 24 ? "+" : " ");
}

void Simulator::OpenForm(int formNumber)
{
    // formNumber must map into project_.forms; the index is its offset from kTargetFirstForm.
    currentIndex_ = formNumber - kTargetFirstForm;
    currentTarget_ = formNumber;
    fnPending_ = false;
    ForgetLookupMatch();
    FormRecord& form = Form();
    for (int i = 0; i < kLineCount; ++i) {
        entry_.scrollCount[i] = 0;
        screen_.Clear(i);
        entry_.SetData(i, {});
        LayOutLineStart(i);
        if (form.initialOn[i] != 0)
            entry_.SetData(i, TextOf(form.initialValue[i]));
        // Set only on lines that start out holding data, that is, those with an initial value
        // switched on.
        entry_.restartOnKey[i] = !entry_.Data(i).empty();
    }
    // NextInputLine(0) returns 0 when the form has no input line, so the active line is then 0.
    form.activeLine = static_cast<Byte>(IsInputType(form.dataType[0]) ? 0 : NextInputLine(0));
    screen_.highlightLine = 0;
    DrawForm();
}

void Simulator::PutCursorOnLine(int line)
{
    if (state_ != SimState::FormEntry || line < 0 || line >= kLineCount ||
        (Form().font != 0 && line >= kLargeFontLines))
        return;
    Form().activeLine = static_cast<Byte>(line);
    entry_.cursorColumn[line] = entry_.startColumn[line];
    DrawForm();
}

// Rebuilds the whole display from entry_ data and also puts the simulator back into form entry.
void Simulator::DrawForm()
{
    FormRecord& form = Form();
    state_ = SimState::FormEntry;
    currentTarget_ = currentIndex_ + kTargetFirstForm;
    screen_.largePitch = false;
    screen_.ClearAll();
    const int last = LastInput();
    for (int i = 0; i < kLineCount; ++i) {
        const Byte type = form.dataType[i];
        // Lines at or after LastInput are drawn only when they have a type, so trailing empty
        // lines stay blank.
        if (i >= last && type == TypeNil)
            continue;
        screen_.SetLine(i, ShownPrompt(i));
        if (type == TypeCounter) {
            char digits[8];
            // Wraps into 0..9999 even for negative counts: 12345 shows "2345", -3 gives (-3 +
            // 10000) % 10000 = 9997.
            std::snprintf(digits, sizeof digits, "%04d", ((recordCounter_ % 10000) + 10000) % 10000);
            entry_.SetData(i, digits);
        } else if (type == TypePassDown) {
            // Small font, 6-column prompt: room 154. passDown_ itself is shortened, so the cut
            // value is what later forms receive.
            const int room = std::max(0, PassDownRoom() - static_cast<int>(ShownPrompt(i).size()));
            if (static_cast<int>(passDown_.size()) > room)
                passDown_.resize(static_cast<std::size_t>(room));
            entry_.SetData(i, passDown_);
            SpreadPassDown(i);
        } else if (type == TypeAuto && i < last && entry_.signShown[i]) {
            DrawSignColumn(i);
        }
        const std::string_view data = entry_.Data(i);
        // A scroll count n above 0 shows data from index n-1; counts 0 and 1 both show from the
        // start.
        const int from = entry_.scrollCount[i] > 0 ? entry_.scrollCount[i] - 1 : 0;
        if (from < static_cast<int>(data.size()))
            screen_.Append(i, data.substr(static_cast<std::size_t>(from)));
    }
    const int active = std::min<int>(form.activeLine, kLineCount - 1);
    entry_.cursorRow = active;
    entry_.cursorCol = entry_.cursorColumn[active];
    Invalidate(face::WholeDisplay());
    DrawInputMarks(active);
}

// Fills the unused remainder of the active field with its input mark. Example: start 8, width 20,
// maxLength 10, three characters typed, no scroll: columns 11..17 get the mark.
void Simulator::DrawInputMarks(int a)
{
    const FormRecord& form = Form();
    const char mark = static_cast<char>(form.inputMark[a]);
    if (mark == 0)
        return;
    const int w = FormWidth();
    // The last mark ends the line, cutting any leftover text after it; an empty range draws
    // nothing.
    auto fill = [this](int line, int from, int to, char ch) {
        if (from > to)
            return;
        screen_.PadTo(line, from);
        for (int c = from; c <= to; ++c)
            screen_.PutChar(line, c, ch, c == to);
        Invalidate(face::DisplayLine(line));
    };

    const std::string_view data = entry_.Data(a);
    const int offset = entry_.scrollCount[a] > 0 ? entry_.scrollCount[a] - 1 : 0;
    const int shown = std::max(0, static_cast<int>(data.size()) - offset);
    const int start = entry_.startColumn[a];
    fill(a, start + shown, start + std::min<int>(w - start, form.maxLength[a]) - 1, mark);

    // Up to four extension lines below the active one are marked from their data's end to their
    // field length, capped at the form width.
    for (int e = a + 1; e < kLineCount && e <= a + 4 && form.dataType[e] == TypeExtension; ++e)
        fill(e, static_cast<int>(entry_.Data(e).size()), std::min<int>(form.maxLength[e], w) - 1, mark);
}

// Example, width 20, input start 6, 40 characters, one extension line: 14 stay on line a, 20 go
// below, the last 6 are dropped.
void Simulator::SpreadPassDown(int a)
{
    const FormRecord& form = Form();
    const int w = FormWidth();
    std::string data(entry_.Data(a));
    // Trailing blanks are dropped before spreading so they do not push text onto extension lines.
    while (!data.empty() && data.back() == ' ')
        data.pop_back();
    entry_.cursorColumn[a] = entry_.startColumn[a];
    for (int e = a + 1; e < kLineCount && form.dataType[e] == TypeExtension; ++e)
        entry_.SetData(e, {});

    const auto room = static_cast<std::size_t>(std::max(0, w - entry_.startColumn[a]));
    const auto width = static_cast<std::size_t>(w);
    int line = a;
    std::size_t cut = room;
    // Each line keeps what fits and hands the rest to the extension line below.
    while (data.size() > cut && line + 1 < kLineCount && form.dataType[line + 1] == TypeExtension) {
        entry_.SetData(line, std::string_view(data).substr(0, cut));
        data.erase(0, cut);
        ++line;
        cut = width;
    }
    if (data.size() > cut)
        data.resize(cut);
    entry_.SetData(line, data);
}

void Simulator::ShowErrorScreen(EntryError kind)
{
    // Error kinds count from 1, so kind 1 reads row 0 of the error group.
    const int row = static_cast<int>(kind) - 1;
    afterWarning_ = AfterWarning::Form;
    screen_.SetLine(4, kStars);
    screen_.SetLine(5, project_.PromptText(kErrorGroup, row));
    screen_.SetLine(6, project_.PromptText(kErrorGroup, kPressAnyKeyRow));
    screen_.SetLine(7, kStars);
    screen_.alphaMode = false;
    state_ = SimState::ErrorScreen;
    screen_.largePitch = false;
    Invalidate(face::WholeDisplay());
}

}  // namespace kestrin
