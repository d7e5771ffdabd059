#pragma once

#include "link/Clock.h"
#include "link/PtyPort.h"
#include "link/TerminalStandIn.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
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
        // The unplug fault closes the pseudo-terminal, and notes when.
        options.unplug = [this] {
            pty_->Close();
            unpluggedAt_ = std::chrono::steady_clock::now().time_since_epoch().count();
        };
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
    // When the unplug fault took the line away; nothing while it has not.
    std::optional<std::chrono::steady_clock::time_point> UnpluggedAt() const
    {
        const auto at = unpluggedAt_.load();
        if (at == 0)
            return std::nullopt;
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(at));
    }

private:
    std::unique_ptr<PtyPort> pty_;
    SteadyClock clock_;
    std::unique_ptr<TerminalStandIn> standIn_;
    std::atomic<bool> stop_{false};
    std::atomic<std::chrono::steady_clock::rep> unpluggedAt_{0};
    std::thread thread_;
};

}  // namespace kestrin::test
