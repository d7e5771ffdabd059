#pragma once

// A USB barcode scanner in keyboard mode types its label and Enter far
// faster than a person: ScanBurst tells the two apart. It holds each typed
// character until the next one shows whether a burst goes on; a character
// left alone longer than the gap is a person's key, and Enter within the gap
// after at least kMinimumLength held characters ends a scan. The caller
// gives the times (a monotonic clock in milliseconds) and calls Due() when
// the gap after the last character has passed.

#include <cstdint>
#include <string>

namespace kestrin {

class ScanBurst {
public:
    static constexpr int kDefaultGapMs = 30;
    // Fewer characters before a fast Enter are a person's fast fingers.
    static constexpr int kMinimumLength = 3;

    // What the input turned out to be: characters to hand on as keys
    // (typed by a person, oldest first), and a scanned label.
    struct Outcome {
        std::string keys;
        std::string scan;
        bool scanned = false;
    };

    // Gap 0 turns detection off: every character is a key at once.
    explicit ScanBurst(int gapMs = kDefaultGapMs) { SetGap(gapMs); }
    void SetGap(int gapMs) { gapMs_ = gapMs < 0 ? 0 : gapMs; }
    int Gap() const { return gapMs_; }

    // A character typed at `ms`.
    Outcome Typed(char ch, std::int64_t ms);
    // The Enter key at `ms`. Unless it ends a scan, the caller hands on the
    // outcome's keys and then Enter itself.
    Outcome Enter(std::int64_t ms);
    // The time has come to `ms` with no input: characters held past the gap
    // are keys.
    Outcome Due(std::int64_t ms);
    // Whether characters are held, and when Due() should be called.
    bool Holding() const { return !held_.empty(); }
    std::int64_t DueAt() const { return last_ + gapMs_ + 1; }

private:
    bool WithinGap(std::int64_t ms) const { return ms - last_ <= gapMs_; }

    int gapMs_ = kDefaultGapMs;
    std::string held_;
    std::int64_t last_ = 0;
};

}  // namespace kestrin
