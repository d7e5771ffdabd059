#pragma once

#include "downloader/PushwellCommand.h"

#include <string>
#include <vector>

namespace kestrin {

// The run for scripts: no window at all. Each message text goes to
// standard error, the retry question is answered No. Several targets are
// sent at once, one transfer per port, each message after its port's name.
// At the end one line per port goes to standard output ("COM3
// /dev/ttyUSB2: Downloaded completely!", or what failed, which goes to
// standard error too). Returns the exit status: 0 when every terminal took
// the application, 1 after any failure, 2 when two targets name one port.
int RunPushwellBatch(const std::vector<PushwellCommand>& targets, const std::string& programFolder);

}  // namespace kestrin
