// The face's ticks given only when they change the display, against the
// plain 100 ms timer: on a fake clock, the same keys at the same moments
// must show the same screens at every millisecond.

#include "simulator/TickSchedule.h"
#include "base/ScriptedPrompter.h"
#include "session/AppState.h"
#include "simulator/Simulator.h"
#include "simulator/SimulatorHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kestrin {
namespace {

using namespace simkey;

// The hour turns while the main menu sits idle below.
const QDateTime kStart(QDate(2026, 3, 9), QTime(10, 59, 12, 345));

QDateTime LocalAt(std::int64_t ms)
{
    return kStart.addMSecs(ms);
}

// A designed application to type into: a text line with letters, a number
// line, and back to the main menu at the end of the record.
struct Terminal : SimulatorHost {
    Terminal()
    {
        state.textDefaults.Build(state.catalogue);
        state.ResetProject();
        FormRecord& form = state.project.forms[0];
        form.dataType[0] = TypeText;
        SetText(form.prompt[0], "Name:");
        form.maxLength[0] = 20;
        form.dataType[1] = TypeInteger;
        SetText(form.prompt[1], "Qty:");
        form.maxLength[1] = 5;
        form.nextTarget = 0;
        form.escTarget = 0;
        sim.ShowMainMenu(true);
    }

    void Key(int key)
    {
        // ALPHA switches letter entry before the key arrives, as the face does.
        if (key == kAlpha && sim.State() == SimState::FormEntry)
            sim.ToggleLetterEntry();
        sim.SimKey(key);
    }

    // What the face paints: the lines, the bar, ALPHA, the cursor with its
    // pending letter, the clock.
    std::string Shown() const
    {
        std::ostringstream out;
        const LcdScreen& screen = sim.Screen();
        for (int i = 0; i < LcdScreen::kLines; ++i)
            out << screen.Line(i) << '|';
        out << " bar " << screen.highlightLine << " pitch " << screen.largePitch << " alpha " << screen.alphaMode
            << " state " << static_cast<int>(sim.State());
        const FormEntryState& entry = sim.Entry();
        out << " cursor " << entry.cursorRow << ',' << entry.cursorCol;
        if (entry.letterPending)
            out << " pending " << entry.pendingLetter;
        if (sim.State() == SimState::MainMenu)
            out << " clock " << sim.ClockLine();
        return out.str();
    }

    void PostCommand(int) override {}
    void EndKeyPress() override {}

    AppState state;
    ScriptedPrompter prompter;
    Simulator sim{state, prompter};  // each kind of window hooks itself in
    std::int64_t now = 0;
};

// The window as it was: a timer every 100 ms from when the ticks became
// needed (a screen with the clock, a pending letter), stopped when none is.
struct TimerTerminal : Terminal {
    TimerTerminal()
    {
        sim.SetHost(this);
        RunTimerWhenNeeded();
    }

    void InvalidateDisplay(const QRect&) override { RunTimerWhenNeeded(); }
    void RunTimerWhenNeeded()
    {
        if (sim.WantsTicks() == running)
            return;
        running = sim.WantsTicks();
        next = now + Simulator::kTickMs;
    }
    void At(std::int64_t ms)
    {
        now = ms;
        if (!running || ms != next)
            return;
        next += Simulator::kTickMs;
        sim.Tick(LocalAt(ms));
        RunTimerWhenNeeded();
    }

    bool running = false;
    std::int64_t next = 0;
};

// The window now: asleep until the next tick that changes the display.
struct ScheduledTerminal : Terminal {
    ScheduledTerminal()
    {
        sim.SetHost(this);
        schedule.Follow(now);
        Arm();
    }

    void InvalidateDisplay(const QRect&) override { schedule.Follow(now); }
    void Arm() { wake = schedule.NextWake(now, LocalAt(now)); }
    void At(std::int64_t ms)
    {
        now = ms;
        if (!wake || ms < *wake)
            return;
        wakes.push_back(ms);
        schedule.CatchUp(ms, LocalAt(ms));
        Arm();
    }
    void Key(int key)
    {
        schedule.CatchUp(now, LocalAt(now));
        Terminal::Key(key);
        Arm();
    }
    int WakesIn(std::int64_t from, std::int64_t to) const
    {
        int n = 0;
        for (std::int64_t at : wakes)
            n += at >= from && at < to;
        return n;
    }

    TickSchedule schedule{sim};
    std::optional<std::int64_t> wake;
    std::vector<std::int64_t> wakes;
};

struct Press {
    std::int64_t at;
    int key;
};

TEST(TickSchedule, ShowsTheSameScreensAtTheSameMomentsAsTheTimer)
{
    // Letters tapped at the edges of their time, keys that commit them,
    // screens without ticks, the record counter on the clock, and a minute
    // idle on the main menu that crosses the hour.
    const std::vector<Press> presses = {
        {3250, kDown},
        {3400, kUp},
        {4000, 1},
        {4300, kAlpha},
        {4500, 2},
        {4900, 2},
        {5550, 2},
        {6190, 2},  // A, B, C within 0.6 s of each other, then one more
        {7000, 3},
        {7300, 4},  // another key commits the letter and starts its own
        {8040, 4},
        {8643, 4},
        {8650, 4},
        {9000, kAlpha},
        {9500, kRightSide},  // ALPHA commits;
                             // letters off
        {9700, 5},
        {9800, kLeftSide},  // the record is complete: the main menu, counter 1
        {75000, 3},
        {80000, kEsc},  // Utilities, without ticks
        {81000, 1},
        {81200, kAlpha},
        {81310, 5},
        {81350, kEsc},  // ESC commits the letter and leaves
        {84021, 1},
        {84100, 6},
        {84160, kAlpha},
        {84200, 7},
        {84950, 7},
    };
    const std::int64_t end = 87000;

    TimerTerminal timer;
    ScheduledTerminal scheduled;
    ASSERT_EQ(timer.Shown(), scheduled.Shown());
    std::size_t next = 0;
    int changes = 0;
    std::string before = timer.Shown();
    for (std::int64_t ms = 0; ms <= end; ++ms) {
        timer.At(ms);
        scheduled.At(ms);
        for (; next < presses.size() && presses[next].at == ms; ++next) {
            timer.Key(presses[next].key);
            scheduled.Key(presses[next].key);
        }
        const std::string shown = timer.Shown();
        ASSERT_EQ(scheduled.Shown(), shown) << "at " << ms << " ms";
        changes += shown != before;
        before = shown;
    }

    // The run went where it meant to: letters, a record, the clock's turn.
    EXPECT_EQ(timer.sim.RecordCounter(), 1);
    EXPECT_EQ(timer.sim.State(), SimState::FormEntry);
    EXPECT_GT(changes, 150);
    EXPECT_EQ(timer.sim.SteadyClockLine().substr(0, 13), "MAR 09, 11:00");

    // A minute on the main menu: the colon's two changes a second and the
    // minute's turn, against the timer's 600 ticks.
    const int mainMenu = scheduled.WakesIn(12000, 72000);
    EXPECT_GE(mainMenu, 120);
    EXPECT_LE(mainMenu, 121);
    // Utilities, and a form without a pending letter: none.
    EXPECT_EQ(scheduled.WakesIn(75000, 80000), 0);
    EXPECT_EQ(scheduled.WakesIn(9001, 9800), 0);
    // A pending letter: one wake, when it ends.
    EXPECT_EQ(scheduled.WakesIn(84950, end), 1);
}

}  // namespace
}  // namespace kestrin
