/*
 * Implements SerialPort on QSerialPort. Apply sets the speed with 8 data bits, no parity, one stop
 * bit and no flow control, then DTR and RTS. Send, Receive and ReceiveUntil block up to a
 * deadline. After a failure they call CheckLost, which decides whether the device has gone and
 * records the reason in lost_. Once lost_ is set it stays set, Apply and Send fail at once, and
 * WaitForInput no longer waits.
 */
#include "link/system/SerialPort.h"

#include "base/FileIo.h"

#include <QDeadlineTimer>
#include <QThread>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_UNIX)
#include <poll.h>
#endif

namespace kestrin {

namespace {

// The whole drain in Send shares this one deadline, rather than each wait getting a full second.
constexpr int kSendLimitMs = 1000;

}  // namespace

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& device, std::string* error)
{
    std::unique_ptr<SerialPort> port(new SerialPort);
    port->device_ = device;
    // QSerialPort names a device in UTF-8 only; device paths are ASCII.
    port->port_.setPortName(DecodeFileName(device));
    if (!port->port_.open(QIODevice::ReadWrite)) {
        if (error)
            *error = port->port_.errorString().toLocal8Bit().toStdString();
        return nullptr;
    }
    return port;
}

bool SerialPort::CheckLost()
{
    if (!lost_.empty())
        return true;
    // errno is saved before the Qt calls and poll below, which may change it.
    const int error = errno;
    std::string reason;
    if (port_.error() == QSerialPort::ResourceError)
        reason = port_.errorString().toLocal8Bit().toStdString();
    else if (error == EIO || error == ENXIO || error == ENODEV)
        reason = std::strerror(error);
#if defined(Q_OS_UNIX)
    // A zero timeout makes poll only look at the descriptor's state, never wait. A hang-up, error
    // or invalid descriptor counts as a line that went away.
    if (reason.empty() && port_.handle() >= 0) {
        // A tty whose device went away is hung up: reads give nothing (or
        // EIO) at once, and Qt names no reason.
        pollfd p{static_cast<int>(port_.handle()), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            reason = "the line hung up";
    }
#endif
    if (reason.empty())
        return false;
    // The device is put first so the reason names the port it came from.
    lost_ = device_ + ": " + reason;
    return true;
}

bool SerialPort::ControlLine(bool set)
{
    // A successful set passes. A refusal passes only when Qt calls the operation unsupported, and
    // that error is cleared so later error checks do not see it.
    if (set)
        return true;
    if (port_.error() == QSerialPort::UnsupportedOperationError) {
        port_.clearError();
        return true;
    }
    return false;
}

bool SerialPort::Apply(const LineSettings& settings)
{
    if (Lost())
        return false;
    if (!port_.setBaudRate(settings.baudRate) || !port_.setDataBits(QSerialPort::Data8) ||
        !port_.setParity(QSerialPort::NoParity) || !port_.setStopBits(QSerialPort::OneStop) ||
        !port_.setFlowControl(QSerialPort::NoFlowControl)) {
        CheckLost();
        return false;
    }
    // Both lines are always tried, so RTS is set even when DTR was refused.
    const bool dtr = ControlLine(port_.setDataTerminalReady(settings.dtr));
    const bool rts = ControlLine(port_.setRequestToSend(settings.rts));
    return dtr && rts;
}

bool SerialPort::Send(std::string_view bytes)
{
    if (Lost())
        return false;
    // A write that Qt accepts only in part counts as a failure.
    if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        CheckLost();
        return false;
    }
    const QDeadlineTimer deadline(kSendLimitMs);
    // Waits until Qt's write buffer is empty; each wait gets only the time left of the one
    // deadline.
    while (port_.bytesToWrite() > 0)
        if (deadline.hasExpired() || !port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            CheckLost();
            return false;
        }
    return true;
}

void SerialPort::WaitForInput(int timeoutMs)
{
    // Returns without waiting when bytes are already buffered, when the timeout is zero or
    // negative, or when the line is lost.
    if (port_.bytesAvailable() > 0 || timeoutMs <= 0 || Lost())
        return;
    const QDeadlineTimer deadline(timeoutMs);
    if (!port_.waitForReadyRead(timeoutMs) && port_.error() != QSerialPort::TimeoutError &&
        port_.error() != QSerialPort::NoError && !CheckLost()) {
        // Any other failure of the line reads as silence.
        QThread::msleep(static_cast<unsigned long>(deadline.remainingTime()));
    }
    // A timeout is cleared so a stale TimeoutError does not mislead the next call's error checks.
    // Waking early with nothing buffered sends the line to CheckLost.
    if (port_.error() == QSerialPort::TimeoutError)
        port_.clearError();
    else if (port_.bytesAvailable() == 0 && !deadline.hasExpired())
        CheckLost();  // woken with nothing to read: a hung-up line wakes every wait at once
}

std::string SerialPort::Receive(std::size_t max, int timeoutMs)
{
    WaitForInput(timeoutMs);
    const QByteArray bytes = port_.read(static_cast<qint64>(max));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string SerialPort::ReceiveUntil(char end, std::size_t max, int timeoutMs)
{
    // The port reads everything that has arrived into its buffer at once;
    // only the bytes through `end` are taken from it.
    WaitForInput(timeoutMs);
    // peek leaves the bytes in the buffer; read then takes through `end`, or everything peeked if
    // `end` is absent. For example, with "OK\rMORE" buffered and end '\r', at is 2 and "OK\r" is
    // taken while "MORE" stays.
    const QByteArray arrived = port_.peek(static_cast<qint64>(max));
    const qsizetype at = arrived.indexOf(end);
    const QByteArray bytes = port_.read(at < 0 ? arrived.size() : at + 1);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SerialPort::PurgeInput()
{
    // clear drops what the driver holds, and readAll empties what Qt has already buffered.
    port_.clear(QSerialPort::Input);
    port_.readAll();
}

}  // namespace kestrin
