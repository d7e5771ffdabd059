#pragma once

#include <cstdint>

namespace kestrin {

// Time as the link engines see it, so tests run them on a fake clock and
// never wait through a 3000 ms window.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() = 0;
    // A fixed delay the protocol asks for (the cradle's set-up steps, a
    // stand-in's reply delay); never used to wait for a reply.
    virtual void Sleep(int ms) = 0;
};

class SteadyClock final : public Clock {
public:
    std::int64_t NowMs() override;
    void Sleep(int ms) override;
};

}  // namespace kestrin
