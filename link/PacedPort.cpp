#include "link/PacedPort.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace kestrin {

namespace {

// Sleeps most of the way and spins the rest: a byte lasts 87 us at
// 115200 bit/s, less than a sleep may overshoot on a busy machine.
void WaitUntil(std::chrono::steady_clock::time_point at)
{
    constexpr auto kSpin = std::chrono::microseconds(200);
    if (at - std::chrono::steady_clock::now() > kSpin)
        std::this_thread::sleep_until(at - kSpin);
    while (std::chrono::steady_clock::now() < at) {
    }
}

} // namespace

PacedPort::PacedPort(Port& inner, int baudRate)
    : inner_(inner), byteTime_(std::chrono::nanoseconds(10'000'000'000LL / std::max(baudRate, 1)))
{
#if defined(__linux__)
    // Sleeps of a byte's time (87 us at 115200) need the timer to wake on
    // time rather than up to 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}

bool PacedPort::Send(std::string_view bytes)
{
    Time at = std::max(lineFree_, std::chrono::steady_clock::now());
    for (char c : bytes) {
        at += byteTime_;
        WaitUntil(at);
        if (!inner_.Send(std::string_view(&c, 1)))
            return false;
    }
    lineFree_ = at;
    return true;
}

std::string PacedPort::Receive(std::size_t max, int timeoutMs)
{
    std::string bytes = inner_.Receive(max, timeoutMs);
    if (!bytes.empty()) {
        lineFree_ = std::max(lineFree_, std::chrono::steady_clock::now()) +
                    byteTime_ * static_cast<long long>(bytes.size());
        WaitUntil(lineFree_);
    }
    return bytes;
}

} // namespace kestrin
