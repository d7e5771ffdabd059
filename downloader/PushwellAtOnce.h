#pragma once

#include "downloader/Pushwell.h"

#include <functional>
#include <string>
#include <vector>

namespace kestrin {

// One port's run among several sent at once.
struct PortRun {
    PushwellCommand command;
    std::string label;  // "COM3 /dev/ttyUSB2"
    PushwellEnd end = PushwellEnd::Failed;
    std::vector<std::string> said;  // its messages, the retry question left out
};

// The runs of `targets`, each labelled by its COM port and the device that
// ComPorts.ini in `programFolder` gives it. Empty, with the reason in
// `problem`, when two targets name one COM port: one transfer per port.
std::vector<PortRun> PortRuns(const std::vector<PushwellCommand>& targets, const std::string& programFolder,
                              std::string& problem);

// What the runs report while they go, each from its own thread: a message
// or question of run `index` (the questions are answered No), and its
// progress bar's position (0..100; -1 when its progress window closes).
struct PortRunReports {
    std::function<void(std::size_t index, const std::string& text)> said;
    std::function<void(std::size_t index, int position)> position;
    std::function<void()> meanwhile;  // on the calling thread while the runs go
};

// Runs every run at once, each as the batch runs one (RunPushwell without
// dialogs, the retry question answered No), on a thread of its own with its
// own port, tries and result, and returns when all have ended.
void RunPushwellAtOnce(std::vector<PortRun>& runs, const std::string& programFolder, const PortRunReports& reports);

// Whether every run ended with the terminal taking the application.
bool AllDownloaded(const std::vector<PortRun>& runs);

}  // namespace kestrin
