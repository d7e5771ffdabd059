#pragma once

#include "link/Port.h"

#include <memory>
#include <string>

namespace kestrin {

// The master side of a new pseudo-terminal: whatever opens the other side
// (its path) as a serial port talks to this one. The slave side is kept
// open here too, raw, so the pair outlives the other program's closing it.
class PtyPort final : public Port {
public:
    // Null when no pseudo-terminal could be made; `error` then says why.
    static std::unique_ptr<PtyPort> OpenNew(std::string* error = nullptr);
    ~PtyPort() override;

    const std::string& SlavePath() const { return slavePath_; }

    // Waits until the other side has read everything sent to it: closing
    // the master would drop what is still queued.
    bool WaitUntilTaken(int timeoutMs);

    // Closes both sides now, as if the device were unplugged: the other
    // program's side hangs up.
    void Close();

    bool Apply(const LineSettings&) override { return true; }  // a pty has no line
    bool Send(std::string_view bytes) override;
    std::string Receive(std::size_t max, int timeoutMs) override;
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override;
    void PurgeInput() override;

private:
    PtyPort() = default;
    // Reads what has arrived into `pending_`, waiting up to `timeoutMs`
    // when nothing is there yet; false when nothing is.
    bool Fill(int timeoutMs);
    std::string Take(std::size_t count);

    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string pending_;  // read from the line, not yet taken
};

}  // namespace kestrin
