#pragma once

#include <functional>
#include <vector>

namespace kestrin {

// Runs each job on a thread of its own, all at the same time, and returns
// when every one has ended. The threads are Qt's, so a serial port made
// and used inside a job works there as on the main thread; a job shares
// nothing with another unless the caller makes it. A single job runs on
// the calling thread.
void RunAtOnce(const std::vector<std::function<void()>>& jobs);

} // namespace kestrin
