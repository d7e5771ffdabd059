#pragma once

#include "link/Clock.h"
#include "link/PtyPort.h"
#include "link/TerminalStandIn.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace kestrin::test {

// The stand-in on a new pseudo-terminal, served by a thread of the test.
class StandInThread {
public:
    explicit StandInThread(StandInOptions options)
    {
        pty_ = PtyPort::OpenNew();
        if (!pty_)
            return;
        standIn_ = std::make_unique<TerminalStandIn>(*pty_, clock_, std::move(options), [](const std::string&) {});
        thread_ = std::thread([this] { standIn_->Serve(stop_); });
    }
    ~StandInThread()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    StandInThread(const StandInThread&) = delete;
    StandInThread& operator=(const StandInThread&) = delete;

    std::string Path() const { return pty_ ? pty_->SlavePath() : std::string(); }

private:
    std::unique_ptr<PtyPort> pty_;
    SteadyClock clock_;
    std::unique_ptr<TerminalStandIn> standIn_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace kestrin::test
