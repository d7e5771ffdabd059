#pragma once

#include "downloader/PushwellCommand.h"

#include <string>

namespace kestrin {

// The run with windows: the file dialog and "Comm Properties" when the
// command line names no file, the progress window, the message boxes.
// The progress window and any other window keep painting while the
// transfer keeps the thread. Returns the exit status.
int RunPushwellWindows(const PushwellCommand& command, const std::string& programFolder);

} // namespace kestrin
