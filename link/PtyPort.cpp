/*
 * Runs a Port over the master side of a fresh pseudo-terminal, keeping the slave side open in raw
 * mode. Reads go through `pending_`: Fill does at most one read of up to 4096 bytes, and only when
 * `pending_` is empty. Receive, ReceiveUntil and PurgeInput then take from `pending_`, so bytes
 * behind an `end` wait for the next call.
 */
#include "link/PtyPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kestrin {

namespace {

constexpr int kSendLimitMs = 1000;

std::string Errno(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<PtyPort> PtyPort::OpenNew(std::string* error)
{
    // Each early return drops `port`, whose destructor closes whatever descriptors were already
    // opened.
    std::unique_ptr<PtyPort> port(new PtyPort);
    port->master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (port->master_ < 0 || grantpt(port->master_) != 0 || unlockpt(port->master_) != 0) {
        if (error)
            *error = Errno("posix_openpt");
        return nullptr;
    }
    char name[128];
    if (ptsname_r(port->master_, name, sizeof name) != 0) {
        if (error)
            *error = Errno("ptsname");
        return nullptr;
    }
    port->slavePath_ = name;
    port->slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (port->slave_ < 0 || tcgetattr(port->slave_, &raw) != 0) {
        if (error)
            *error = Errno(name);
        return nullptr;
    }
    // Raw mode stops the line discipline from echoing, translating newlines or buffering by line,
    // so bytes pass through unchanged.
    cfmakeraw(&raw);
    tcsetattr(port->slave_, TCSANOW, &raw);
    return port;
}

PtyPort::~PtyPort()
{
    Close();
}

void PtyPort::Close()
{
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    pending_.clear();
}

bool PtyPort::Send(std::string_view bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSendLimitMs);
    while (!bytes.empty()) {
        const ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        // A zero-length write, EAGAIN or EINTR waits for the master to become writable until the
        // one-second deadline; any other error fails at once.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

bool PtyPort::Fill(int timeoutMs)
{
    if (!pending_.empty())
        return true;
    pollfd p{master_, POLLIN, 0};
    // A negative timeout is taken as no wait. A poll error, a timeout, or a wake-up without POLLIN
    // (such as a hang-up) counts as nothing arrived.
    if (::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs) <= 0 || !(p.revents & POLLIN))
        return false;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0)
        pending_.assign(buffer, static_cast<std::size_t>(n));
    return !pending_.empty();
}

std::string PtyPort::Take(std::size_t count)
{
    std::string bytes = pending_.substr(0, count);
    pending_.erase(0, bytes.size());
    return bytes;
}

std::string PtyPort::Receive(std::size_t max, int timeoutMs)
{
    return Fill(timeoutMs) ? Take(max) : std::string();
}

std::string PtyPort::ReceiveUntil(char end, std::size_t max, int timeoutMs)
{
    if (!Fill(timeoutMs))
        return {};
    const std::size_t at = pending_.find(end);
    // Takes up to and including the first `end` when it lies within `max`. With pending "ab\ncd",
    // end '\n' and max 10, this gives "ab\n" and leaves "cd".
    return Take(at == std::string::npos ? max : std::min(max, at + 1));
}

bool PtyPort::WaitUntilTaken(int timeoutMs)
{
    // Written bytes reach the other side's queue a moment after write()
    // returns, so the queue must stay empty for a while.
    constexpr auto kSettled = std::chrono::milliseconds(100);
    const auto start = std::chrono::steady_clock::now();
    auto emptySince = start;
    for (;;) {
        int queued = 0;
        const auto now = std::chrono::steady_clock::now();
        // FIONREAD on the slave counts the bytes the other program has not yet read; any nonzero
        // count restarts the settle window.
        if (::ioctl(slave_, FIONREAD, &queued) != 0)
            return false;
        if (queued != 0)
            emptySince = now;
        else if (now - emptySince >= kSettled)
            return true;
        if (now - start >= std::chrono::milliseconds(timeoutMs))
            return false;
        ::poll(nullptr, 0, 5);
    }
}

void PtyPort::PurgeInput()
{
    pending_.clear();
    // Keeps reading without waiting until a poll finds nothing, so bytes already queued in the pty
    // are dropped too.
    while (Fill(0))
        pending_.clear();
}

}  // namespace kestrin
