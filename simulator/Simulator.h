#pragma once

#include "project/Project.h"
#include "simulator/ClockText.h"
#include "simulator/LcdScreen.h"
#include "simulator/LookupFiles.h"

#include <QDateTime>
#include <QRect>

#include <functional>
#include <optional>
#include <string>

namespace kestrin {

struct AppState;
class Prompter;
class SimulatorHost;

// Screens of the simulated terminal, by the codes the firmware uses.
enum class SimState {
    MainMenu = 10,
    DesignedMenu = 100,
    FormEntry = 110,
    Utilities = 200,
    ProgramSettings = 300,
    Connecting = 500,
    ErrorScreen = 999,
};

// Key numbers of the face (1..23) that the screens treat specially, and the
// command codes other parts of the designer send.
namespace simkey {
constexpr int kAlpha = 13;
constexpr int kPower = 14;
constexpr int kFn = 15;
constexpr int kLeftSide = 16;  // both side keys act as Enter
constexpr int kRightSide = 17;
constexpr int kLeft = 18;
constexpr int kUp = 19;
constexpr int kRight = 20;
constexpr int kEsc = 21;
constexpr int kDown = 22;
constexpr int kBackspace = 23;
constexpr int kZero = 11;

constexpr int kShowMainMenu = 51;  // the project changed: back to the main menu
constexpr int kShowConnecting = 52;
constexpr int kShowUtilities = 53;
constexpr int kLastCommand = 57;  // 54..57 do nothing
}  // namespace simkey

// The prompt groups whose rows the system screens show.
constexpr int kMainMenuGroup = 2;
constexpr int kUtilitiesGroup = 3;
constexpr int kSettingsGroup = 8;
constexpr int kConnectingGroup = 23;

// A scan whose symbology the reader did not name.
constexpr int kAnySymbology = -1;

// Error kinds of the error screen (rows of the "Error Messages " prompts).
enum class EntryError { WrongType = 1, TooShort = 2, TooLong = 3, WrongLeadingCode = 4, NotFound = 5 };

// The entry state of the form on the display, one set per line where it says
// so. Opening a form fills it; typing, backspace, Enter and the multi-tap
// letters work on it.
struct FormEntryState {
    static constexpr int kDataSize = 161;  // 160 characters and the NUL

    char lineData[kLineCount][kDataSize]{};
    int startColumn[kLineCount]{};   // display column where the input area begins
    int cursorColumn[kLineCount]{};  // absolute display column of the line's cursor
    int scrollCount[kLineCount]{};   // scroll steps of the input area
    bool signShown[kLineCount]{};    // auto(+/-) line with a sign column
    // The line was entered holding data (an initial value, or a line the
    // cursor came back to): the first key typed there starts it afresh.
    bool restartOnKey[kLineCount]{};
    int cursorRow = 0;  // where the cursor block is drawn
    int cursorCol = 0;
    // Multi-tap letters: the letter under the cursor waits for more taps of
    // the same key until another key or the seventh timer tick commits it.
    bool letterPending = false;
    char pendingLetter = 0;
    int tapIndex = 0;
    int tapTicks = 0;

    std::string_view Data(int line) const;
    void SetData(int line, std::string_view text);  // cut to 160 characters
};

// The terminal's firmware at the level of screens and keys: the system main
// menu, Utilities, Program Settings, the connecting screen, the project's
// menus and forms, and the error screen. Everything comes in through SimKey;
// the display model is read by the face window, which paints it.
//
// Form data entry lives in FormEntry.cpp (keys, typing, backspace, Enter,
// multi-tap letters) and FormScreen.cpp (opening and drawing a form); the
// whole entry state is FormEntryState (Entry()), the passed-down record the
// pass-down buffer.
class Simulator {
public:
    static constexpr int kPassDownCapacity = 404;  // the 405-byte buffer less its NUL

    // The local time that stamps a passed-down record.
    using LocalClock = std::function<QDateTime()>;
    // Where the record of a completed form that saves its record goes: the
    // form (1..10) and the record as the terminal composes it.
    using RecordSink = std::function<void(int form, const std::string& record)>;

    Simulator(AppState& state, Prompter& prompter, SimulatorHost* host = nullptr);
    // A second simulator that runs `project` (a draft of the project, for a
    // preview) with the texts, messages and clock of `running`; no host. The
    // state of `running` stays its own.
    Simulator(const Simulator& running, Project& project);

    void SetHost(SimulatorHost* host) { host_ = host; }
    // Tests and the screenshot tool fix the stamp's time; by default it is
    // the computer's local time.
    void SetLocalClock(LocalClock clock);
    // None by default: the record counter alone counts the records.
    void SetRecordSink(RecordSink sink) { recordSink_ = std::move(sink); }

    // The single entry for input: face keys 1..23 and command codes 51..57.
    void SimKey(int key);
    // The single entry for a scan: `barcode` as the reader decoded it, and
    // its symbology (ScanLabel.h) or kAnySymbology. Only a form line that
    // takes the reader's input receives it (ScanEntry.cpp); elsewhere, and
    // for a symbology the reader does not read, nothing happens.
    void Scan(std::string_view barcode, int symbology = kAnySymbology);

    // Back to the system main menu; `fullRedraw` repaints the whole display,
    // otherwise only the menu lines (an arrow move).
    void ShowMainMenu(bool fullRedraw);

    // The screen that form or menu `target` (1..20) opens with when the
    // application runs: the project prepared for the run, a menu with its
    // first item selected, a form with nothing typed yet.
    void ShowEntryScreen(int target);
    // The form on the display with its cursor at the start of `line`, as
    // when the cursor comes to that line: the form is drawn again, with the
    // line's input marks. Nothing changes outside a form, or for a line the
    // form does not show (5-8 with the large font).
    void PutCursorOnLine(int line);

    // The period of the face window's timer.
    static constexpr int kTickMs = 100;

    // The face window's 100 ms timer: the clock line of the main menu and the
    // end of a multi-tap letter. The clock strip is repainted only when its
    // text changes: twice a second, as the colon blinks. `ticks` ticks at
    // once (`now` is the last one's time) are those a window that slept
    // through the ticks that change nothing gives when it wakes.
    void Tick(const QDateTime& now, int ticks = 1);
    // Whether ticks change anything: on the main menu (its clock) or while a
    // letter is pending. Elsewhere the timer may sleep.
    bool WantsTicks() const { return state_ == SimState::MainMenu || entry_.letterPending; }
    // Which of the coming ticks first changes what the display shows (1 the
    // next one, which falls at `nextTick`, the others 100 ms apart): the
    // colon's blink, a new minute or day on the clock, the end of a pending
    // letter. 0 when no tick changes anything.
    int TicksUntilChange(const QDateTime& nextTick) const;

    // The ALPHA key: letter entry on or off while a form is shown (elsewhere
    // nothing changes); returns whether letter entry is on.
    bool ToggleLetterEntry();

    // What a character typed on the PC keyboard enters in letter entry: a
    // letter as its capital, or space, + $ / * % #, the characters the
    // keys' multi-tap offers; 0 for anything else.
    static char PcLetter(char typed);
    // A PC letter in letter entry: taken at once, as the multi-tap would
    // take it after its last press (a pending letter is committed first).
    // Returns false, changing nothing, outside letter entry in a form.
    bool EnterPcLetter(char typed);

    const LcdScreen& Screen() const { return screen_; }
    SimState State() const { return state_; }
    int CurrentTarget() const { return currentTarget_; }
    int CurrentIndex() const { return currentIndex_; }
    int UtilityCount() const { return utilityCount_; }
    // Set after the Edit sheet was applied: 8 with lookup file 1, else 7.
    void SetUtilityCount(int count) { utilityCount_ = count == 8 ? 8 : 7; }
    int RecordCounter() const { return recordCounter_; }
    void SetRecordCounter(int count) { recordCounter_ = count; }
    int LastKey() const { return lastKey_; }
    // FN was pressed in a form and waits for a branch key 1..4.
    bool FnPending() const { return fnPending_; }
    const FormEntryState& Entry() const { return entry_; }
    const std::string& PassDownBuffer() const { return passDown_; }
    void SetPassDownBuffer(std::string_view record);
    // What the display shows at the start, for pictures made ahead of it:
    // the main menu's rows (any of them may lie under the bar), and every
    // character its clock can show (digits, signs, the months' names).
    std::string MainMenuText() const;
    std::string ClockCharacters() const;
    // The clock line as the last tick composed it (empty before the first).
    const std::string& ClockLine() const { return clockLine_; }
    // The same with its colon always shown: what the clock says, for
    // assistive tools that should not hear it blink.
    const std::string& SteadyClockLine() const { return steadyClockLine_; }

    // A data-entry error over the form on the display; any key returns to
    // the form as it was.
    void ShowErrorScreen(EntryError kind);

    // The copies of the project's lookup files that forms look keys up in
    // (FormLookup.cpp); the PC files come from the host.
    LookupFiles& Lookups() { return lookups_; }
    const LookupFiles& Lookups() const { return lookups_; }

private:
    // System screens.
    void ShowConnecting();
    void ShowUtilities();
    void ShowProgramSettings();
    void NoExecutableProgram();
    void MainMenuKey(int key);
    void MainMenuItem(int item);
    void ConnectingKey(int key);
    void UtilitiesKey(int key);
    void ProgramSettingsKey(int key);

    // The project's menus.
    void ShowMenu(int target);
    void OpenMenu(int target, bool reset);
    void DesignedMenuKey(int key);
    void ChooseItem(int item);

    // Where a menu item, ESC or the end of a form leads; a menu opened by
    // ESC keeps its selected item.
    void GoToTarget(int target, bool resetMenu);

    // Forms (FormScreen.cpp).
    void OpenForm(int form);  // 1..10
    void DrawForm();
    void DrawInputMarks(int line);
    void SpreadPassDown(int line);
    int NextInputLine(int b) const;
    int PreviousInputLine(int b) const;
    FormRecord& Form();
    const FormRecord& Form() const;
    int LastInput() const;    // the form's lastInputLine, at most 8
    int FormWidth() const;    // W: 15 large, 20 small
    int CursorLimit() const;  // L: 11 large, 15 small
    // The column where typing on `line` starts to scroll: L, or for an input
    // area that begins at L or beyond, the last column of the form (the
    // area's own start when the prompt leaves no column before it).
    int CursorLimitOf(int line) const;
    // The prompt as the form shows it: at most W characters.
    std::string_view ShownPrompt(int line) const;
    int PassDownRoom() const;  // P: 60 large, 160 small

    // The steps that opening a form and resetting a line share: where the
    // input area starts (after the prompt, or after an auto(+/-) line's
    // sign column), and that column drawn.
    void LayOutLineStart(int line);
    void DrawSignColumn(int line);

    // Form data entry (FormEntry.cpp).
    void FormKey(int key);
    void TapLetter(char base);
    void CommitPendingLetter();
    void MultiTapTick();
    void TypeChar(char ch);
    void Backspace();
    void Enter();
    void PreviousLine();
    void ResetLine(int line);
    // After Enter on line b: the next input line, or the record complete.
    void AdvanceFrom(int b);
    void CompleteRecord();
    // Prompt, sign column and the data from `offset` on (plus one mark when
    // the line has one): a scrolled line redrawn after a step.
    void DrawScrolledLine(int line, int offset);
    int ActiveLine() const;
    // A line that takes only the reader refuses what the keypad types,
    // with the error screen; returns whether it did.
    bool RefuseKeypadInput();
    // Whether a key may type `ch` on `line` (the line's type check).
    bool LineAccepts(int line, char ch) const;
    // The line whose field `line` belongs to: itself, or for an extension
    // line the input line it continues.
    int FieldHead(int line) const;

    // Scans (ScanEntry.cpp): the field at the cursor takes `data` in place
    // of what it held, as if typed, and with `enter` ENTER follows.
    void EnterScannedData(std::string_view data, bool enter);
    // FN was pressed in a form: the next key 1..4 is a branch key.
    bool BranchKey(int key);

    // Lookups (FormLookup.cpp). The form's lookup file (0..2) when its
    // layout gives keys, else -1; the line whose data is the key, or -1.
    int FormLookupIndex() const;
    int KeyLine() const;
    // A line's data with that of its extension lines.
    std::string FieldData(int line) const;
    // The copy of `lookup`, read as needed; what went wrong is told.
    LookupData* ReadyLookup(int lookup);
    // Enter on line b: when it is the key line, its key looked up. Whether
    // Enter goes on to the next line now.
    bool LookUpKey(int b);
    void TakeMatch(int lookup, std::size_t record, std::string_view key);
    void FillLookupLines(const LookupData& data, std::size_t record);
    void ClearLookupLines();
    void ForgetLookupMatch();
    // "Insert to lookup file": the key into the copy, once the user agrees.
    void OfferInsert(int lookup, const std::string& key);
    // The record complete with "update lookup" or "save & update".
    void UpdateLookupCopy();
    // What a key press on the error screen leads to after a lookup warning.
    enum class AfterWarning { Form, StayOnKey, GoOn, InsertThenGoOn, ClearForm };
    void ShowLookupWarning(AfterWarning after, int line);
    void LeaveErrorScreen();

    void Invalidate(const QRect& area);
    void SetPromptLines(int group, int rows);
    // The clock line at a local time with the blink counter at `blink`.
    std::string ClockLineAt(QDate date, QTime time, int blink) const;

    AppState& app_;
    Project& project_;
    Prompter& prompter_;
    SimulatorHost* host_;

    LcdScreen screen_;
    SimState state_ = SimState::MainMenu;
    int currentTarget_ = 0;
    int currentIndex_ = 0;
    int utilityCount_ = 7;
    int recordCounter_ = 0;
    int lastKey_ = 0;
    bool fnPending_ = false;
    FormEntryState entry_;
    std::string passDown_;
    LocalClock localClock_;
    RecordSink recordSink_;
    int blink_ = 0;
    LookupFiles lookups_;
    std::string lookupsProject_;  // the project file the copies belong to
    int matchedLookup_ = -1;      // the record the key line found, in this form
    std::optional<std::size_t> matchedRecord_;
    std::string matchedKey_;
    AfterWarning afterWarning_ = AfterWarning::Form;
    int warningLine_ = 0;
    std::string warningKey_;
    std::string clockLine_;
    std::string steadyClockLine_;
};

}  // namespace kestrin
