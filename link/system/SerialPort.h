#pragma once

#include "link/Port.h"

#include <QSerialPort>

#include <memory>
#include <string>

namespace kestrin {

// A serial device through QSerialPort, opened exclusively for reading and
// writing. Devices without control lines (a pseudo-terminal) refuse DTR
// and RTS; that is tolerated, since only a real cradle needs them. A device
// that goes away (a USB adapter pulled out, the other end of a pty closed)
// is noticed at the first failed read or write: the line hangs up, or the
// system reports an I/O error or a missing device.
class SerialPort final : public Port {
public:
    // Null when `device` cannot be opened; `error` then says why.
    static std::unique_ptr<SerialPort> Open(const std::string& device, std::string* error = nullptr);

    bool Apply(const LineSettings& settings) override;
    bool Send(std::string_view bytes) override;
    std::string Receive(std::size_t max, int timeoutMs) override;
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override;
    void PurgeInput() override;
    bool Lost() const override { return !lost_.empty(); }
    std::string LostReason() const override { return lost_; }

private:
    SerialPort() = default;
    // After a failed operation: whether the device went away, noted in lost_.
    bool CheckLost();
    // Waits up to `timeoutMs` until bytes are in the port's buffer.
    void WaitForInput(int timeoutMs);
    bool ControlLine(bool set);

    QSerialPort port_;
    std::string device_;
    std::string lost_;  // empty while the device is there
};

}  // namespace kestrin
