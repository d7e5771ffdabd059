#pragma once

#include "link/Port.h"

#include <chrono>
#include <string>
#include <vector>

namespace kestrin {

// A port that takes as long as a real line would: every byte, sent or
// received, holds the (half-duplex) line for 10 bits at `baudRate`.
// Received bytes take the line from when they are read; a send waits
// (asleep, but for its last moments) until its last byte would have
// crossed the line after them, and then goes out in one piece, so the other
// end has it complete when a wire would have delivered it.
class PacedPort final : public Port {
public:
    PacedPort(Port& inner, int baudRate);

    bool Apply(const LineSettings& settings) override { return inner_.Apply(settings); }
    bool Send(std::string_view bytes) override;
    std::string Receive(std::size_t max, int timeoutMs) override;
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override;
    void PurgeInput() override { inner_.PurgeInput(); }

    // What the line carried, from the first byte read to the last one
    // sent: "N bytes both ways in S s, R times the wire time; " (10 bits a
    // byte), then how late the sends went out against their time on the
    // line: "M sends, late by median L us, at most X us, in all T us".
    std::string Report() const;

private:
    using Time = std::chrono::steady_clock::time_point;

    std::string Arrived(std::string bytes);

    Port& inner_;
    std::chrono::nanoseconds byteTime_;
    Time lineFree_{};
    std::vector<long> lateUs_;
    std::size_t bytes_ = 0;  // both ways
    Time firstRead_{};
    Time lastSent_{};
};

} // namespace kestrin
