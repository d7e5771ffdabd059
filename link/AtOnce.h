#pragma once

#include <functional>
#include <vector>

namespace kestrin {

// Runs each job on a thread of its own, all at the same time, and returns
// when every one has ended. The threads are Qt's, so a serial port made
// and used inside a job works there as on the main thread; a job shares
// nothing with another unless the caller makes it. A single job runs on
// the calling thread when nothing is to be done meanwhile.
// `meanwhile`, when given, is called on the calling thread every few
// milliseconds while the jobs run (a window that repaints).
void RunAtOnce(const std::vector<std::function<void()>>& jobs, const std::function<void()>& meanwhile = {});

}  // namespace kestrin
