#include "link/AtOnce.h"

#include <QThread>

#include <memory>

namespace kestrin {

void RunAtOnce(const std::vector<std::function<void()>>& jobs)
{
    if (jobs.size() == 1) {
        jobs.front()();
        return;
    }
    std::vector<std::unique_ptr<QThread>> threads;
    for (const auto& job : jobs) {
        threads.emplace_back(QThread::create(job));
        threads.back()->start();
    }
    for (const auto& thread : threads)
        thread->wait();
}

} // namespace kestrin
