#pragma once

#include "downloader/PushwellCommand.h"

#include <string>

namespace kestrin {

// The run for scripts: no window at all. Each message text goes to
// standard error, the retry question is answered No. Returns the exit
// status: 0 after "Downloaded completely!", 1 after any failure.
int RunPushwellBatch(const PushwellCommand& command, const std::string& programFolder);

} // namespace kestrin
