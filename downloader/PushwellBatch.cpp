/*
 * Drives the window-less run for scripts. It builds the port runs, sends them all at once, and
 * streams each message to standard error as it happens. When all runs end, it writes one outcome
 * line per port and turns the results into an exit status.
 */
#include "downloader/PushwellBatch.h"

#include "downloader/PushwellAtOnce.h"
#include "link/PortRuns.h"

#include <cstdio>
#include <mutex>

namespace kestrin {

namespace {

// Returned when PortRuns refuses the targets.
constexpr int kUsageError = 2;

// Whole lines, one writer at a time: the ports' runs write from threads
// of their own.
std::mutex outputLock;

void Write(std::FILE* stream, const std::string& lines)
{
    // The lock spans both the write and the flush, so lines from different ports' threads never
    // interleave.
    const std::lock_guard<std::mutex> hold(outputLock);
    std::fwrite(lines.data(), 1, lines.size(), stream);
    std::fflush(stream);
}

}  // namespace

int RunPushwellBatch(const std::vector<PushwellCommand>& targets, const std::string& programFolder)
{
    std::string problem;
    std::vector<PortRun> runs = PortRuns(targets, programFolder, problem);
    if (runs.empty()) {
        Write(stderr, "pushwell: " + problem + "\n");
        return kUsageError;
    }
    const bool several = runs.size() > 1;
    PortRunReports reports;
    reports.said = [&runs, several](std::size_t i, const std::string& text) {
        // A single target's text is written bare with a newline; with several, each is prefixed by
        // its port's label.
        Write(stderr, several ? Prefixed(runs[i].label, text) : text + "\n");
    };
    RunPushwellAtOnce(runs, programFolder, reports);
    for (const PortRun& run : runs) {
        const std::string line = run.label + ": " + OutcomeLine(run.said) + "\n";
        Write(stdout, line);
        // A failed port's line goes to both streams, so a script reading only standard error still
        // sees it.
        if (run.end != PushwellEnd::Downloaded)
            Write(stderr, line);
    }
    return AllDownloaded(runs) ? 0 : 1;
}

}  // namespace kestrin
