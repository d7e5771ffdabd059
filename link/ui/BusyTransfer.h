#pragma once

#include "base/Prompter.h"
#include "link/Clock.h"
#include "link/Port.h"

#include <memory>

namespace kestrin {

// A transfer runs inside its command and keeps the thread until it ends, as
// the terminal's timing wants. These wrappers keep the windows painting
// (paint and other window-system events, no user input) and show a busy
// cursor from the first byte sent, the handshake included, to the last: a
// message or question of the transfer gets the normal cursor back.
class TransferBusy {
public:
    TransferBusy() = default;
    TransferBusy(const TransferBusy&) = delete;
    TransferBusy& operator=(const TransferBusy&) = delete;
    ~TransferBusy() { End(); }

    void Begin();  // the busy cursor, once
    void End();    // the normal cursor again
    bool Busy() const { return busy_; }

private:
    bool busy_ = false;
};

// The port of a transfer: a send starts the busy cursor, and a wait for
// bytes is cut into short slices with the windows repainted between them.
class RepaintingPort final : public Port {
public:
    static constexpr int kSliceMs = 20;

    RepaintingPort(std::unique_ptr<Port> inner, TransferBusy& busy) : inner_(std::move(inner)), busy_(busy) {}

    bool Apply(const LineSettings& settings) override { return inner_->Apply(settings); }
    bool Send(std::string_view bytes) override;
    std::string Receive(std::size_t max, int timeoutMs) override;
    std::string ReceiveUntil(char end, std::size_t max, int timeoutMs) override;
    void PurgeInput() override { inner_->PurgeInput(); }
    bool Lost() const override { return inner_->Lost(); }
    std::string LostReason() const override { return inner_->LostReason(); }

private:
    // `read` with a slice of the time-out, until it gives bytes or the time is up.
    template <typename Read> std::string InSlices(int timeoutMs, Read&& read);

    std::unique_ptr<Port> inner_;
    TransferBusy& busy_;
};

// The protocol's fixed delays (the cradle's set-up steps), slept in slices
// with the windows repainted between them.
class RepaintingClock final : public Clock {
public:
    explicit RepaintingClock(Clock& inner) : inner_(inner) {}
    std::int64_t NowMs() override { return inner_.NowMs(); }
    void Sleep(int ms) override;

private:
    Clock& inner_;
};

// Asks through `inner` with the normal cursor.
class BusyPrompter final : public Prompter {
public:
    BusyPrompter(Prompter& inner, TransferBusy& busy) : inner_(inner), busy_(busy) {}

    void Message(const std::string& caption, const std::string& text, Icon icon) override;
    void MessageAboutFile(const std::string& caption, const std::string& text, const std::string& path,
                          const std::string& reason, Icon icon) override;
    Answer AskYesNo(const std::string& caption, const std::string& text, Icon icon,
                    Answer byDefault = Answer::Yes) override;
    Answer AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon) override;
    std::string OpenFile(const FileRequest& request) override;
    std::string SaveFile(const FileRequest& request) override;

private:
    Prompter& inner_;
    TransferBusy& busy_;
};

}  // namespace kestrin
