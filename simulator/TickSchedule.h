#pragma once

#include <QDateTime>

#include <cstdint>
#include <optional>

namespace kestrin {

class Simulator;

// The face window's 100 ms timer without its idle wake-ups. The ticks fall
// every 100 ms from the moment they became needed, as the timer gives them,
// but the window sleeps until the next tick that changes what the display
// shows (the colon's blink, a new minute, the end of a pending letter) and
// then gives the simulator every tick fallen by then at once. Times are
// milliseconds on a steady clock; the local time only reads the clock.
class TickSchedule {
public:
    explicit TickSchedule(Simulator& simulator) : simulator_(simulator) {}

    // After the simulator changed its display: the ticks start at `nowMs`
    // when they became needed, and stop when nothing needs them.
    void Follow(std::int64_t nowMs);
    // Gives the simulator the ticks fallen by `nowMs` and not yet given (at
    // a wake, and before a key so that it finds them given); `localNow` is
    // the local time at `nowMs`.
    void CatchUp(std::int64_t nowMs, const QDateTime& localNow);
    // When to wake next: the tick that changes the display, or none.
    std::optional<std::int64_t> NextWake(std::int64_t nowMs, const QDateTime& localNow) const;

    bool Running() const { return running_; }
    // No more ticks until Follow() finds them needed again.
    void Stop() { running_ = false; }

private:
    std::int64_t TickAt(std::int64_t tick) const;

    Simulator& simulator_;
    bool running_ = false;
    std::int64_t startMs_ = 0;
    std::int64_t given_ = 0;  // ticks given since the start
};

}  // namespace kestrin
