#pragma once

// An in-memory line and clock for the link engines: the other end reacts
// to each send from a script (or a responder), and waiting moves the fake
// clock instead of sleeping.

#include "link/Clock.h"
#include "link/Port.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::test {

class FakeClock final : public Clock {
public:
    std::int64_t NowMs() override { return now; }
    void Sleep(int ms) override
    {
        sleeps.push_back(ms);
        now += ms;
    }

    std::int64_t now = 0;
    std::vector<int> sleeps;
};

class FakePort final : public Port {
public:
    // What the other end sends after one of our sends, `delayMs` later.
    struct Reaction {
        std::string bytes;
        int delayMs = 0;
    };

    explicit FakePort(FakeClock& clock) : clock_(clock) {}

    std::deque<Reaction> script;                               // one per send, in order
    std::function<Reaction(std::string_view sent)> responder;  // once the script is used up
    std::vector<std::string> sent;
    std::vector<LineSettings> applied;
    bool applyOk = true;
    int purges = 0;
    int reads = 0;            // calls that returned bytes
    bool purgedLast = false;  // no send or receive since the last purge
    // From this time on the device is gone (unplugged): sends fail, a wait
    // for bytes ends at this time, and nothing arrives any more.
    std::optional<std::int64_t> lostAt;

    // Bytes the other end sends unasked, `delayMs` from now.
    void Push(std::string bytes, int delayMs = 0) { incoming_.push_back({clock_.now + delayMs, std::move(bytes)}); }

    bool Apply(const LineSettings& settings) override
    {
        applied.push_back(settings);
        return applyOk;
    }
    bool Lost() const override { return lostAt && clock_.now >= *lostAt; }
    std::string LostReason() const override { return Lost() ? "the line hung up" : ""; }

    bool Send(std::string_view bytes) override
    {
        if (Lost())
            return false;
        purgedLast = false;
        sent.emplace_back(bytes);
        Reaction r;
        if (!script.empty()) {
            r = script.front();
            script.pop_front();
        } else if (responder) {
            r = responder(bytes);
        }
        if (!r.bytes.empty())
            Push(r.bytes, r.delayMs);
        return true;
    }
    std::string Receive(std::size_t max, int timeoutMs) override { return Take(max, timeoutMs, std::nullopt); }
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override { return Take(max, timeoutMs, end); }
    void PurgeInput() override
    {
        ++purges;
        purgedLast = true;
        while (!incoming_.empty() && incoming_.front().at <= clock_.now)
            incoming_.pop_front();
    }

    // How many sends were exactly `bytes`.
    int CountSent(std::string_view bytes) const
    {
        return static_cast<int>(std::count(sent.begin(), sent.end(), bytes));
    }

private:
    struct Arrival {
        std::int64_t at;
        std::string bytes;
    };

    // What has arrived, at most `max` bytes and up to `end`.
    std::string Take(std::size_t max, int timeoutMs, std::optional<char> end)
    {
        purgedLast = false;
        if (Lost())
            return {};
        const std::int64_t until = lostAt ? std::min(clock_.now + timeoutMs, *lostAt) : clock_.now + timeoutMs;
        if (incoming_.empty() || incoming_.front().at > until) {
            clock_.now = std::max(clock_.now, until);
            return {};
        }
        clock_.now = std::max(clock_.now, incoming_.front().at);
        std::string out;
        while (!incoming_.empty() && incoming_.front().at <= clock_.now && out.size() < max &&
               !(end && !out.empty() && out.back() == *end)) {
            auto& front = incoming_.front();
            std::size_t n = std::min(max - out.size(), front.bytes.size());
            if (const auto at = end ? front.bytes.find(*end) : std::string::npos; at != std::string::npos)
                n = std::min(n, at + 1);
            out += front.bytes.substr(0, n);
            front.bytes.erase(0, n);
            if (front.bytes.empty())
                incoming_.pop_front();
        }
        ++reads;
        return out;
    }

    FakeClock& clock_;
    std::deque<Arrival> incoming_;
};

// Hands the engines a port that the test keeps and inspects.
class PortRef final : public Port {
public:
    explicit PortRef(Port& port) : port_(port) {}
    bool Apply(const LineSettings& s) override { return port_.Apply(s); }
    bool Send(std::string_view b) override { return port_.Send(b); }
    std::string Receive(std::size_t max, int timeoutMs) override { return port_.Receive(max, timeoutMs); }
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override
    {
        return port_.ReceiveUntil(end, max, timeoutMs);
    }
    void PurgeInput() override { port_.PurgeInput(); }
    bool Lost() const override { return port_.Lost(); }
    std::string LostReason() const override { return port_.LostReason(); }

private:
    Port& port_;
};

inline FakePort::Reaction Silence()
{
    return {};
}
inline FakePort::Reaction Says(std::string bytes, int delayMs = 0)
{
    return {std::move(bytes), delayMs};
}

// A fake clock and the port that runs on it.
struct Line {
    FakeClock clock;
    FakePort port{clock};
};

}  // namespace kestrin::test
