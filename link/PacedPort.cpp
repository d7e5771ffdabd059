#include "link/PacedPort.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace kestrin {

namespace {

constexpr auto kWakeEarly = std::chrono::microseconds(150);

} // namespace

PacedPort::PacedPort(Port& inner, int baudRate)
    : inner_(inner), byteTime_(std::chrono::nanoseconds(10'000'000'000LL / std::max(baudRate, 1)))
{
#if defined(__linux__)
    // A reply lasts a fraction of a millisecond at 115200 bit/s: the timer
    // should wake on time rather than up to 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}

bool PacedPort::Send(std::string_view bytes)
{
    const Time due = std::max(lineFree_, std::chrono::steady_clock::now()) +
                     byteTime_ * static_cast<long long>(bytes.size());
    // A sleep wakes some tens of microseconds late, a good part of a short
    // reply's time on the line, and a wire is never late: the sleep ends a
    // little early and the rest is waited out awake, giving the processor
    // to whatever else is ready meanwhile.
    std::this_thread::sleep_until(due - kWakeEarly);
    while (std::chrono::steady_clock::now() < due)
        std::this_thread::yield();
    lateUs_.push_back(static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - due).count()));
    lineFree_ = due;
    const bool sent = inner_.Send(bytes);
    bytes_ += bytes.size();
    lastSent_ = std::chrono::steady_clock::now();
    return sent;
}

std::string PacedPort::Arrived(std::string bytes)
{
    if (bytes.empty())
        return bytes;
    const Time now = std::chrono::steady_clock::now();
    if (bytes_ == 0)
        firstRead_ = now;
    bytes_ += bytes.size();
    lineFree_ = std::max(lineFree_, now) + byteTime_ * static_cast<long long>(bytes.size());
    return bytes;
}

std::string PacedPort::Receive(std::size_t max, int timeoutMs)
{
    return Arrived(inner_.Receive(max, timeoutMs));
}

std::string PacedPort::ReceiveUntil(char end, std::size_t max, int timeoutMs)
{
    return Arrived(inner_.ReceiveUntil(end, max, timeoutMs));
}

std::string PacedPort::Report() const
{
    char line[160];
    const double seconds = bytes_ > 0 ? std::chrono::duration<double>(lastSent_ - firstRead_).count() : 0;
    const double wire = std::chrono::duration<double>(byteTime_ * static_cast<long long>(bytes_)).count();
    std::snprintf(line, sizeof line, "%zu bytes both ways in %.4f s, %.4f times the wire time; ", bytes_, seconds,
                  wire > 0 ? seconds / wire : 0.0);
    if (lateUs_.empty())
        return line + std::string("0 sends");
    std::vector<long> sorted = lateUs_;
    std::sort(sorted.begin(), sorted.end());
    long total = 0;
    for (long us : sorted)
        total += us;
    return line + std::to_string(sorted.size()) + " sends, late by median " + std::to_string(sorted[sorted.size() / 2]) +
           " us, at most " + std::to_string(sorted.back()) + " us, in all " + std::to_string(total) + " us";
}

} // namespace kestrin
