#pragma once

#include "downloader/PushwellCommand.h"
#include "link/DetectedPorts.h"

#include <string>

namespace kestrin {

// The run with windows: the file dialog and "Comm Properties" when the
// command line names no file, the progress window, the message boxes.
// The progress window and any other window keep painting while the
// transfer keeps the thread. "Send to several ports..." sends to them all
// at once, a bar for each. `ports` lists the devices "Detected ports..."
// offers. Returns the exit status.
int RunPushwellWindows(const PushwellCommand& command, const std::string& programFolder,
                       PortEnumerator& ports = SystemPorts());

}  // namespace kestrin
