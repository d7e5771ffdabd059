/*
 * Drives the simulated terminal. Keys arrive at SimKey, which routes them by state_ to the system
 * screens (main menu, connecting, utilities, program settings), the project's designed menus, form
 * entry or the error screen. Each Show method fills the LCD lines, sets state_ and the pitch, and
 * asks the host to redraw. GoToTarget maps a target code to the main menu, a form or a menu. Tick
 * and TicksUntilChange advance the main menu's clock line and the multi-tap letter timer; the host
 * is called only when one is set.
 */
#include "simulator/Simulator.h"

#include "base/Prompter.h"
#include "session/AppState.h"
#include "simulator/FaceLayout.h"
#include "simulator/ProjectPreparation.h"
#include "simulator/SimulatorHost.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <utility>

namespace kestrin {

namespace {

constexpr int kMainMenuItems = 3;
constexpr int kSettingsFirstItem = 2;  // line 1 of Program Settings is its title
constexpr int kSettingsLastItem = 8;

constexpr int kNewCommand = 1010;

}  // namespace

std::string_view FormEntryState::Data(int line) const
{
    return TextOf(lineData[line], kDataSize);
}

void FormEntryState::SetData(int line, std::string_view text)
{
    SetText(lineData[line], text);
}

Simulator::Simulator(AppState& state, Prompter& prompter, SimulatorHost* host)
    : app_(state), project_(state.project), prompter_(prompter), host_(host)
{
    // An empty clock makes SetLocalClock install the system's current date and time.
    SetLocalClock({});
}

// A second simulator on another project that shares the running one's app state, prompter and
// clock but has no host, so its redraw requests and posted commands go nowhere.
Simulator::Simulator(const Simulator& running, Project& project)
    : app_(running.app_), project_(project), prompter_(running.prompter_), host_(nullptr),
      localClock_(running.localClock_)
{
}

void Simulator::SetLocalClock(LocalClock clock)
{
    localClock_ = clock ? std::move(clock) : LocalClock([] { return QDateTime::currentDateTime(); });
}

void Simulator::SetPassDownBuffer(std::string_view record)
{
    // Records longer than kPassDownCapacity are cut to their first kPassDownCapacity bytes;
    // shorter ones are kept whole.
    passDown_.assign(record.substr(0, std::min<std::size_t>(record.size(), kPassDownCapacity)));
}

void Simulator::Invalidate(const QRect& area)
{
    if (host_)
        host_->InvalidateDisplay(area);
}

void Simulator::SetPromptLines(int group, int rows)
{
    screen_.ClearAll();
    // Lines beyond `rows` stay blank after ClearAll, and rows past the screen's line count are
    // ignored.
    for (int r = 0; r < rows && r < LcdScreen::kLines; ++r)
        screen_.SetLine(r, project_.PromptText(group, r));
}

void Simulator::SimKey(int key)
{
    // A pending multi-tap letter is committed when a different key arrives; the same key again
    // keeps cycling it, which is why lastKey_ is recorded only after this check.
    if (entry_.letterPending && key != lastKey_)
        CommitPendingLetter();
    lastKey_ = key;

    // Codes 51..kLastCommand are commands, not terminal keys: they switch screens whatever the
    // current state, and unknown ones are dropped.
    if (key > 50 && key <= simkey::kLastCommand) {
        switch (key) {
        case simkey::kShowMainMenu:
            screen_.highlightLine = 1;
            ShowMainMenu(true);
            break;
        case simkey::kShowConnecting: ShowConnecting(); break;
        case simkey::kShowUtilities:
            screen_.highlightLine = 1;
            ShowUtilities();
            break;
        default: break;
        }
        return;
    }

    switch (state_) {
    case SimState::MainMenu: MainMenuKey(key); break;
    case SimState::Connecting: ConnectingKey(key); break;
    case SimState::Utilities: UtilitiesKey(key); break;
    case SimState::ProgramSettings: ProgramSettingsKey(key); break;
    case SimState::DesignedMenu: DesignedMenuKey(key); break;
    case SimState::FormEntry:
        // FN and a key 1..4 is a branch key; FN and any other key is that key.
        if (fnPending_) {
            fnPending_ = false;
            if (BranchKey(key))
                break;
        }
        if (key == simkey::kFn)
            fnPending_ = true;
        else if (key != simkey::kDown)
            FormKey(key);
        break;
    case SimState::ErrorScreen:
        // Any key goes back to the form with what was entered.
        fnPending_ = false;
        LeaveErrorScreen();
        break;
    }
}

bool Simulator::ToggleLetterEntry()
{
    // Letter mode can be switched only on a form; elsewhere the call just reports the current
    // mode.
    if (state_ == SimState::FormEntry)
        screen_.alphaMode = !screen_.alphaMode;
    return screen_.alphaMode;
}

char Simulator::PcLetter(char typed)
{
    if (typed >= 'a' && typed <= 'z')
        return static_cast<char>(typed - 'a' + 'A');
    if ((typed >= 'A' && typed <= 'Z') || std::string_view(" +$/*%#").find(typed) != std::string_view::npos)
        return typed;
    return 0;
}

bool Simulator::EnterPcLetter(char typed)
{
    const char letter = PcLetter(typed);
    // False leaves the PC key to the caller; true means the key was consumed, even when the letter
    // is then not typed.
    if (letter == 0 || state_ != SimState::FormEntry || !screen_.alphaMode)
        return false;
    CommitPendingLetter();
    lastKey_ = 0;  // no key of the terminal's was pressed
    fnPending_ = false;
    // Committing the pending letter can leave form entry (a refused letter opens the error
    // screen), so the state is checked again.
    if (state_ == SimState::FormEntry && !RefuseKeypadInput())
        TypeChar(letter);
    return true;
}

void Simulator::ShowEntryScreen(int target)
{
    PrepareProjectForRun(project_);
    GoToTarget(target, true);
}

std::string Simulator::ClockLineAt(QDate date, QTime time, int blink) const
{
    ClockText clock;
    clock.month = date.month();
    clock.day = date.day();
    clock.hour = time.hour();
    clock.minute = time.minute();
    clock.blink = blink;
    // The record counter shows only when the project does not write separate files (separateFiles
    // 0).
    clock.showCounter = project_.system.separateFiles == 0;
    clock.recordCounter = recordCounter_;
    clock.czech = IsCzechLanguage(app_.preferences.languageName);
    return clock.Text();
}

void Simulator::Tick(const QDateTime& now, int ticks)
{
    // The ticks before the last change nothing that shows but the counters.
    for (int i = 1; i < ticks; ++i) {
        // blink_ cycles 0..9. The in-between ticks still advance it and the multi-tap timer, so a
        // batch of ticks ends in the same phase that single ticks would reach.
        blink_ = (blink_ + 1) % 10;
        MultiTapTick();
    }
    blink_ = (blink_ + 1) % 10;
    if (state_ == SimState::MainMenu) {
        const QDate date = now.date();
        const QTime time = now.time();
        std::string text = ClockLineAt(date, time, blink_);
        // steadyClockLine_ holds the clock text at blink phase 0 beside the blinking clockLine_.
        // The host is asked to redraw only when the blinking text changes.
        steadyClockLine_ = ClockLineAt(date, time, 0);
        if (text != clockLine_) {
            clockLine_ = std::move(text);
            Invalidate(face::ClockLine());
        }
    }
    MultiTapTick();
}

int Simulator::TicksUntilChange(const QDateTime& nextTick) const
{
    int ticks = 0;
    // For example, tapTicks 4 gives 3 ticks until the letter commits. At 6 or more it is 1, so a
    // pending letter never yields 0, which means no change is foreseen.
    if (entry_.letterPending)  // the seventh tick after the last tap commits it
        ticks = std::max(1, 7 - entry_.tapTicks);
    if (state_ == SimState::MainMenu) {
        // The colon changes within five ticks, so the clock's next change
        // is among them. The local time is read once: a later tick that
        // passes midnight shows another day (and minute) anyway.
        const QDate date = nextTick.date();
        const QTime time = nextTick.time();
        // Tries the next five ticks and stops early once a nearer letter commit is known. Tick n
        // lies n-1 tick periods after nextTick with blink phase blink_+n, and a time that wraps
        // past midnight is dated the next day. If no tick differs, ticks keeps its value (0 with
        // no pending letter).
        for (int n = 1; n <= 5 && (ticks == 0 || n < ticks); ++n) {
            const QTime later = time.addMSecs(kTickMs * (n - 1));
            if (ClockLineAt(later < time ? date.addDays(1) : date, later, (blink_ + n) % 10) != clockLine_) {
                ticks = n;
                break;
            }
        }
    }
    return ticks;
}

std::string Simulator::MainMenuText() const
{
    std::string text;
    // Joins the four main-menu prompt rows without separators.
    for (int row = 0; row < 4; ++row)
        text += project_.PromptText(kMainMenuGroup, row);
    return text;
}

std::string Simulator::ClockCharacters() const
{
    // Every character the clock line can show: the digits, comma, colon and each month
    // abbreviation in the current language.
    std::string characters = "0123456789,:";
    const bool czech = IsCzechLanguage(app_.preferences.languageName);
    for (int month = 1; month <= 12; ++month)
        characters += MonthAbbreviation(month, czech);
    return characters;
}

// ---- System screens --------------------------------------------------------

void Simulator::ShowMainMenu(bool fullRedraw)
{
    SetPromptLines(kMainMenuGroup, 4);
    state_ = SimState::MainMenu;
    currentTarget_ = 0;
    screen_.alphaMode = false;
    screen_.largePitch = true;
    Invalidate(fullRedraw ? face::WholeDisplay() : face::MenuLines());
}

void Simulator::ShowConnecting()
{
    SetPromptLines(kConnectingGroup, 4);
    state_ = SimState::Connecting;
    screen_.alphaMode = false;
    screen_.largePitch = true;
    Invalidate(face::WholeDisplay());
}

void Simulator::ShowUtilities()
{
    // Shows utilityCount_ rows, the same count that bounds the highlight in UtilitiesKey.
    SetPromptLines(kUtilitiesGroup, utilityCount_);
    state_ = SimState::Utilities;
    screen_.alphaMode = false;
    screen_.largePitch = false;
    Invalidate(face::WholeDisplay());
}

void Simulator::ShowProgramSettings()
{
    SetPromptLines(kSettingsGroup, 8);
    state_ = SimState::ProgramSettings;
    screen_.alphaMode = false;
    screen_.largePitch = false;
    Invalidate(face::WholeDisplay());
}

void Simulator::NoExecutableProgram()
{
    TextCatalogue& texts = app_.catalogue;
    prompter_.Message(texts.Caption(1125), texts.Message(1133), Prompter::Icon::Warning);
    // Without a host the warning is still shown, but no command is posted.
    if (host_) {
        host_->PostCommand(kNewCommand);
        host_->EndKeyPress();
    }
}

void Simulator::MainMenuItem(int item)
{
    switch (item) {
    case 1: {
        PrepareProjectForRun(project_);
        lookups_.AskAgain();
        // With startFrom 0 the run begins at form 1, which needs a last input line; otherwise it
        // begins at the first menu, which needs an item. If either is missing, the no-program
        // warning is shown.
        if (project_.system.startFrom == 0) {
            if (project_.forms[0].lastInputLine != 0) {
                OpenForm(1);
                return;
            }
        } else if (project_.menus[0].itemCount != 0) {
            OpenMenu(kTargetFirstMenu, true);
            return;
        }
        NoExecutableProgram();
        return;
    }
    case 2:
        // highlightLine is set before each screen is shown, and each way back to a screen picks
        // the row that leads to it: Esc from Connecting highlights row 2, Esc from Utilities row
        // 3.
        screen_.highlightLine = 0;
        ShowConnecting();
        return;
    case 3:
        screen_.highlightLine = 1;
        ShowUtilities();
        return;
    default: return;
    }
}

void Simulator::MainMenuKey(int key)
{
    int& h = screen_.highlightLine;
    switch (key) {
    case 1:
    case 2:
    case 3: MainMenuItem(key); break;
    case simkey::kLeftSide:
    case simkey::kRightSide: MainMenuItem(h); break;
    case simkey::kUp:
        // Up from row 1 wraps to row 3 and Down from row 3 to row 1; only the menu lines are
        // redrawn.
        h = h <= 1 ? kMainMenuItems : h - 1;
        ShowMainMenu(false);
        break;
    case simkey::kDown:
        h = h >= kMainMenuItems ? 1 : h + 1;
        ShowMainMenu(false);
        break;
    default: break;
    }
}

void Simulator::ConnectingKey(int key)
{
    if (key != simkey::kEsc)
        return;
    screen_.highlightLine = 2;
    ShowMainMenu(true);
}

void Simulator::UtilitiesKey(int key)
{
    int& h = screen_.highlightLine;
    switch (key) {
    case 1:
        h = kSettingsFirstItem;
        ShowProgramSettings();
        break;
    case simkey::kLeftSide:
    case simkey::kRightSide:
        // Enter acts as the digit of the highlighted row; only row 1 leads on.
        if (h == 1)
            UtilitiesKey(1);
        break;
    case simkey::kUp:
        h = h <= 1 ? utilityCount_ : h - 1;
        ShowUtilities();
        break;
    case simkey::kDown:
        h = h >= utilityCount_ ? 1 : h + 1;
        ShowUtilities();
        break;
    case simkey::kEsc:
        h = 3;
        ShowMainMenu(true);
        break;
    default: break;
    }
}

void Simulator::ProgramSettingsKey(int key)
{
    int& h = screen_.highlightLine;
    // Digits 1..7, Enter or Esc leave Program Settings for Utilities with row 1 highlighted. Up
    // and Down only scroll rows 2..8, wrapping past either end.
    if ((key >= 1 && key <= 7) || key == simkey::kLeftSide || key == simkey::kRightSide || key == simkey::kEsc) {
        h = 1;
        ShowUtilities();
    } else if (key == simkey::kUp) {
        h = h <= kSettingsFirstItem ? kSettingsLastItem : h - 1;
        ShowProgramSettings();
    } else if (key == simkey::kDown) {
        h = h >= kSettingsLastItem ? kSettingsFirstItem : h + 1;
        ShowProgramSettings();
    }
}

// ---- The project's menus ---------------------------------------------------

void Simulator::ShowMenu(int target)
{
    const int index = target - kTargetFirstMenu;
    const MenuRecord& menu = project_.menus[index];
    state_ = SimState::DesignedMenu;
    currentTarget_ = target;
    currentIndex_ = index;
    screen_.largePitch = false;
    screen_.ClearAll();
    const int n = std::min<int>(menu.itemCount, LcdScreen::kLines);
    const int first = menu.captionOn != 0 ? 1 : 0;
    if (first == 1)
        screen_.SetLine(0, TextOf(menu.caption));
    for (int i = 0; i < n && first + i < LcdScreen::kLines; ++i)
        screen_.SetLine(first + i, TextOf(menu.itemName[i]));
    screen_.highlightLine = menu.selectedItem + 1 + first;
    Invalidate(face::WholeDisplay());
}

void Simulator::OpenMenu(int target, bool reset)
{
    if (reset) {
        MenuRecord& menu = project_.menus[target - kTargetFirstMenu];
        // A reset returns the menu to its first item; Esc back to a menu passes false, so its
        // selection is kept.
        menu.selectedItem = 0;
        menu.menuSpare = 0;
    }
    ShowMenu(target);
}

void Simulator::ChooseItem(int item)
{
    MenuRecord& menu = project_.menus[currentIndex_];
    // A digit naming an item past the menu's item count does nothing.
    if (item >= menu.itemCount)
        return;
    menu.selectedItem = static_cast<Byte>(item);
    GoToTarget(menu.itemTarget[item], true);
}

void Simulator::DesignedMenuKey(int key)
{
    MenuRecord& menu = project_.menus[currentIndex_];
    const int n = std::min<int>(menu.itemCount, LcdScreen::kLines);
    switch (key) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    // Digits 1..9 choose items 0..8, and zero chooses item 9.
    case 9: ChooseItem(key - 1); break;
    case simkey::kZero: ChooseItem(9); break;
    case simkey::kLeftSide:
    case simkey::kRightSide:
        // A selected item beyond the ten (a damaged file) leads nowhere.
        if (menu.selectedItem < kItemCount)
            GoToTarget(menu.itemTarget[menu.selectedItem], true);
        break;
    case simkey::kUp:
        if (menu.selectedItem >= 1) {
            --menu.selectedItem;
            ShowMenu(currentTarget_);
        }
        break;
    case simkey::kDown:
        // Down stops at the last shown item (n-1) and Up at the first; unlike the system menus,
        // neither wraps.
        if (menu.selectedItem < n - 1) {
            ++menu.selectedItem;
            ShowMenu(currentTarget_);
        }
        break;
    case simkey::kEsc: GoToTarget(menu.escTarget, false); break;
    default: break;
    }
}

void Simulator::GoToTarget(int target, bool resetMenu)
{
    // Target codes fall in ranges: kTargetMain, kFormCount codes from kTargetFirstForm and
    // kMenuCount codes from kTargetFirstMenu.
    if (target == kTargetMain) {
        screen_.highlightLine = 1;
        ShowMainMenu(true);
    } else if (target >= kTargetFirstForm && target < kTargetFirstForm + kFormCount) {
        OpenForm(target);
    } else if (target >= kTargetFirstMenu && target < kTargetFirstMenu + kMenuCount) {
        OpenMenu(target, resetMenu);
    }
    // Any other code leads nowhere.
}

}  // namespace kestrin
