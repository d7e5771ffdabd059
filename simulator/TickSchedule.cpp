/*
 * Turns the simulator's 100 ms ticks into sparse wakes: Follow starts or stops the count as the
 * simulator's need changes, CatchUp hands over every tick fallen since the last, and NextWake asks
 * how many ticks ahead the display next changes.
 */
#include "simulator/TickSchedule.h"

#include "simulator/Simulator.h"

namespace kestrin {

std::int64_t TickSchedule::TickAt(std::int64_t tick) const
{
    return startMs_ + tick * Simulator::kTickMs;
}

void TickSchedule::Follow(std::int64_t nowMs)
{
    const bool wanted = simulator_.WantsTicks();
    if (wanted == running_)
        return;
    running_ = wanted;
    if (wanted) {
        startMs_ = nowMs;
        given_ = 0;
    }
}

void TickSchedule::CatchUp(std::int64_t nowMs, const QDateTime& localNow)
{
    if (!running_ || nowMs < startMs_)
        return;
    // At 350 ms after the start three ticks have fallen; with one already given, two go at once.
    const std::int64_t fallen = (nowMs - startMs_) / Simulator::kTickMs;
    if (fallen <= given_)
        return;
    const int ticks = static_cast<int>(fallen - given_);
    given_ = fallen;
    // The clock reads the time of the last tick, not of the late wake.
    simulator_.Tick(localNow.addMSecs(TickAt(fallen) - nowMs), ticks);
}

std::optional<std::int64_t> TickSchedule::NextWake(std::int64_t nowMs, const QDateTime& localNow) const
{
    if (!running_)
        return std::nullopt;
    const std::int64_t next = given_ + 1;
    const int ticks = simulator_.TicksUntilChange(localNow.addMSecs(TickAt(next) - nowMs));
    if (ticks == 0)
        return std::nullopt;
    // With four given and a change three ticks on, the wake is tick 6.
    return TickAt(next + ticks - 1);
}

}  // namespace kestrin
