#pragma once

#include "link/Port.h"

#include <chrono>

namespace kestrin {

// A port that takes as long as a real line would: every byte, sent or
// received, holds the (half-duplex) line for 10 bits at `baudRate`. Sends
// go out a byte at a time at that pace; received bytes are handed on only
// once they could have arrived.
class PacedPort final : public Port {
public:
    PacedPort(Port& inner, int baudRate);

    bool Apply(const LineSettings& settings) override { return inner_.Apply(settings); }
    bool Send(std::string_view bytes) override;
    std::string Receive(std::size_t max, int timeoutMs) override;
    void PurgeInput() override { inner_.PurgeInput(); }

private:
    using Time = std::chrono::steady_clock::time_point;

    Port& inner_;
    std::chrono::nanoseconds byteTime_;
    Time lineFree_{};
};

} // namespace kestrin
