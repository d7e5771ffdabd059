/*
 * Starts one QThread per job, then waits for each in turn, calling meanwhile every 20 ms while one
 * still runs.
 */
#include "link/AtOnce.h"

#include <QThread>

#include <climits>
#include <memory>

namespace kestrin {

namespace {

constexpr int kMeanwhileMs = 20;

}  // namespace

void RunAtOnce(const std::vector<std::function<void()>>& jobs, const std::function<void()>& meanwhile)
{
    // A lone job with nothing to do meanwhile needs no thread.
    if (jobs.size() == 1 && !meanwhile) {
        jobs.front()();
        return;
    }
    std::vector<std::unique_ptr<QThread>> threads;
    for (const auto& job : jobs) {
        threads.emplace_back(QThread::create(job));
        threads.back()->start();
    }
    for (const auto& thread : threads) {
        while (!thread->wait(meanwhile ? kMeanwhileMs : ULONG_MAX))
            meanwhile();
    }
}

}  // namespace kestrin
