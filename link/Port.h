#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrin {

// The line settings a transfer applies: the speed, 8 data bits, no parity,
// one stop bit, no flow control, and the DTR and RTS lines. One record
// outlives a transfer, so the control lines stay as the cradle set-up left
// them.
struct LineSettings {
    int baudRate = 0;  // 0 until a transfer sets a speed
    bool dtr = false;
    bool rts = false;
};

// A serial line as the engines use it.
class Port {
public:
    virtual ~Port() = default;

    // Applies `settings`; false when the port rejects them.
    virtual bool Apply(const LineSettings& settings) = 0;
    // Writes all of `bytes` within 1000 ms.
    virtual bool Send(std::string_view bytes) = 0;
    // At most `max` bytes: returns as soon as any have arrived, or empty
    // after `timeoutMs` without any.
    virtual std::string Receive(std::size_t max, int timeoutMs) = 0;
    // As Receive, but what has arrived is taken in one read only up to and
    // including the first `end` byte: the bytes behind it stay for the next
    // read. A port without a buffer of its own reads a byte at a time.
    virtual std::string ReceiveUntil(char end, std::size_t max, int timeoutMs);
    // Drops whatever has arrived and was not read.
    virtual void PurgeInput() = 0;
    // Whether the device went away (unplugged): from then on every send
    // fails and every receive returns at once, empty. LostReason says how
    // the system saw it.
    virtual bool Lost() const { return false; }
    virtual std::string LostReason() const { return {}; }
};

}  // namespace kestrin
