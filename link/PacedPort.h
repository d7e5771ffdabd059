#pragma once

#include "link/Port.h"

#include <chrono>
#include <string>
#include <vector>

namespace kestrin {

// A port that takes as long as a real line would: every byte, sent or
// received, holds the (half-duplex) line for 10 bits at `baudRate`.
// Received bytes take the line from when they are read; a send hands over
// each byte when it would have crossed the line after them (asleep, but for
// the last byte's last moments), so the other end has it when a wire would
// have delivered it. Where the process may run on more than one processor,
// the port stays awake through its sends and for a moment after the line
// falls free, so that its own waking up is not counted as the line's time.
class PacedPort final : public Port {
public:
    PacedPort(Port& inner, int baudRate);

    bool Apply(const LineSettings& settings) override { return inner_.Apply(settings); }
    bool Send(std::string_view bytes) override;
    std::string Receive(std::size_t max, int timeoutMs) override;
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override;
    void PurgeInput() override { inner_.PurgeInput(); }
    bool Lost() const override { return inner_.Lost(); }
    std::string LostReason() const override { return inner_.LostReason(); }

    // What the line carried, from the first byte read to the last one
    // sent: "N bytes both ways in S s, R times the wire time; " (10 bits a
    // byte), then how late the sends went out against their time on the
    // line: "M sends, late by median L us, at most X us, in all T us".
    std::string Report() const;

private:
    using Time = std::chrono::steady_clock::time_point;

    std::string Arrived(std::string bytes);
    template <typename Read> std::string Await(int timeoutMs, Read read);

    Port& inner_;
    std::chrono::nanoseconds byteTime_;
    bool awake_;  // a processor to spare: wait awake, not asleep
    Time lineFree_{};
    std::vector<long> lateUs_;
    std::size_t bytes_ = 0;  // both ways
    Time firstRead_{};
    Time lastSent_{};
};

}  // namespace kestrin
