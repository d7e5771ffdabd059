/*
 * Each call hands on the held run whole, either as keys or as one scan, and std::exchange empties
 * it in the same step.
 */
#include "shell/ScanBurst.h"

#include <utility>

namespace kestrin {

ScanBurst::Outcome ScanBurst::Typed(char ch, std::int64_t ms)
{
    Outcome out;
    if (gapMs_ == 0) {
        out.keys.assign(1, ch);
        return out;
    }
    if (Holding() && !WithinGap(ms))
        out.keys = std::exchange(held_, {});
    held_ += ch;
    last_ = ms;
    return out;
}

ScanBurst::Outcome ScanBurst::Enter(std::int64_t ms)
{
    Outcome out;
    // With a gap of 30, "abc" typed at 0, 10 and 20 with Enter at 40 is a scan, since 40 − 20 = 20
    // ≤ 30.
    if (Holding() && WithinGap(ms) && static_cast<int>(held_.size()) >= kMinimumLength) {
        out.scan = std::exchange(held_, {});
        out.scanned = true;
        return out;
    }
    out.keys = std::exchange(held_, {});
    return out;
}

ScanBurst::Outcome ScanBurst::Due(std::int64_t ms)
{
    Outcome out;
    if (Holding() && !WithinGap(ms))
        out.keys = std::exchange(held_, {});
    return out;
}

}  // namespace kestrin
