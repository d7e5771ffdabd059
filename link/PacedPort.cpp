#include "link/PacedPort.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
#endif

namespace kestrin {

namespace {

// A sleep wakes some tens of microseconds late, a good part of a short
// reply's time on the line, and a wire is never late: a sleep before a byte
// ends a little early and the rest is waited out awake, giving the
// processor to whatever else is ready meanwhile.
constexpr auto kWakeEarly = std::chrono::microseconds(150);

// With a processor to spare, how long after the line fell free the other
// end's answer is awaited awake, as a terminal's firmware polls its
// receiver, before the wait goes to the kernel: on a virtual machine waking
// a sleeping process costs more than the few bytes of an answer take on the
// line.
constexpr auto kAwakeWait = std::chrono::milliseconds(1);

bool HasProcessorToSpare()
{
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 1;
#else
    return false;
#endif
}

}  // namespace

PacedPort::PacedPort(Port& inner, int baudRate)
    : inner_(inner), byteTime_(std::chrono::nanoseconds(10'000'000'000LL / std::max(baudRate, 1))),
      awake_(HasProcessorToSpare())
{
#if defined(__linux__)
    // A reply lasts a fraction of a millisecond at 115200 bit/s: the timer
    // should wake on time rather than up to 50 us late.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
#endif
}

bool PacedPort::Send(std::string_view bytes)
{
    // Each byte goes out when its last bit would have crossed the line, as a
    // serial line hands them over. The last one is waited for awake, to the
    // microsecond; with a processor to spare, so is every byte, which keeps
    // the wake-ups of a sleeping processor out of the line's time.
    const Time start = std::max(lineFree_, std::chrono::steady_clock::now());
    bool sent = true;
    for (std::size_t i = 0; i < bytes.size() && sent; ++i) {
        const Time due = start + byteTime_ * static_cast<long long>(i + 1);
        const bool last = i + 1 == bytes.size();
        if (last || awake_) {
            std::this_thread::sleep_until(due - kWakeEarly);
            while (std::chrono::steady_clock::now() < due)
                std::this_thread::yield();
        } else {
            std::this_thread::sleep_until(due);
        }
        if (last)
            lateUs_.push_back(static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - due).count()));
        sent = inner_.Send(bytes.substr(i, 1));
    }
    lineFree_ = start + byteTime_ * static_cast<long long>(bytes.size());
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

template <typename Read> std::string PacedPort::Await(int timeoutMs, Read read)
{
    if (awake_ && timeoutMs > 0) {
        const Time until = std::max(lineFree_, lastSent_) + kAwakeWait;
        while (std::chrono::steady_clock::now() < until) {
            std::string got = read(0);
            if (!got.empty())
                return Arrived(std::move(got));
            std::this_thread::yield();
        }
    }
    return Arrived(read(timeoutMs));
}

std::string PacedPort::Receive(std::size_t max, int timeoutMs)
{
    return Await(timeoutMs, [&](int ms) { return inner_.Receive(max, ms); });
}

std::string PacedPort::ReceiveUntil(char end, std::size_t max, int timeoutMs)
{
    return Await(timeoutMs, [&](int ms) { return inner_.ReceiveUntil(end, max, ms); });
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
    return line + std::to_string(sorted.size()) + " sends, late by median " +
           std::to_string(sorted[sorted.size() / 2]) + " us, at most " + std::to_string(sorted.back()) +
           " us, in all " + std::to_string(total) + " us";
}

}  // namespace kestrin
