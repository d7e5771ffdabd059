/*
 * Runs several downloads at once, one thread per port, each as a plain RunPushwell with no
 * dialogs. PortRuns first turns the targets into labelled runs and refuses a port named twice.
 * RunPushwellAtOnce then builds a job per run whose host reports messages and progress through
 * PortRunReports by run index. Each job writes its result and messages into its own PortRun.
 */
#include "downloader/PushwellAtOnce.h"

#include "link/AtOnce.h"
#include "link/ComPortMap.h"
#include "link/PortRuns.h"
#include "link/PortTrouble.h"
#include "link/TransferCommands.h"

#include <set>

namespace kestrin {

namespace {

// Turns the progress window's calls into positions: opening reports 0 and closing reports -1; with
// no callback every call does nothing.
class RunProgress final : public DownloadProgress {
public:
    explicit RunProgress(std::function<void(int)> position) : position_(std::move(position)) {}
    void Open() override { SetPosition(0); }
    void SetPosition(int position) override
    {
        if (position_)
            position_(position);
    }
    void Close() override { SetPosition(-1); }

private:
    std::function<void(int)> position_;
};

}  // namespace

std::vector<PortRun> PortRuns(const std::vector<PushwellCommand>& targets, const std::string& programFolder,
                              std::string& problem)
{
    std::vector<PortRun> runs;
    std::set<int> ports;
    for (const PushwellCommand& target : targets) {
        const std::string name = kPortNames[target.choice.port];
        // A repeat empties the whole result: targets COM2, COM2 give "COM2 is named twice: one
        // transfer per port".
        if (!ports.insert(target.choice.port).second) {
            problem = name + " is named twice: one transfer per port";
            return {};
        }
        PortRun run;
        run.command = target;
        run.label = PortLabel(name, ComPortDevice(programFolder, target.choice.port + 1));
        runs.push_back(std::move(run));
    }
    return runs;
}

void RunPushwellAtOnce(std::vector<PortRun>& runs, const std::string& programFolder, const PortRunReports& reports)
{
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Each job holds `runs` by reference and touches only element i, so the vector must not
        // change size until RunAtOnce returns.
        jobs.push_back([&runs, &programFolder, &reports, i] {
            PortRun& run = runs[i];
            PortRunPrompter prompter(
                [&reports, i](const std::string&, const std::string& text) {
                    if (reports.said)
                        reports.said(i, text);
                },
                kRetryQuestion);
            RunProgress progress(reports.position ? [&reports, i](int position) { reports.position(i, position); }
                                                  : std::function<void(int)>());
            SteadyClock clock;
            // Each job reads the port mapping itself, on its own thread.
            const std::string mapping = ReadComPortMapping(programFolder);
            PushwellHost host{prompter,
                              clock,
                              progress,
                              programFolder,
                              [](PortChoice&, std::vector<int>&) { return false; },
                              [&mapping](const std::string& device, std::string& trouble) -> std::unique_ptr<Port> {
                                  return OpenSerialPort(device, mapping, SystemPorts(), trouble);
                              },
                              [](const std::vector<PushwellCommand>&) { return PushwellEnd::Failed; }};
            run.end = RunPushwell(run.command, host);
            // Taken after RunPushwell has ended, so the messages are complete.
            run.said = std::move(prompter.said);
        });
    }
    RunAtOnce(jobs, reports.meanwhile);
}

bool AllDownloaded(const std::vector<PortRun>& runs)
{
    for (const PortRun& run : runs)
        if (run.end != PushwellEnd::Downloaded)
            return false;
    // An empty list counts as not downloaded.
    return !runs.empty();
}

}  // namespace kestrin
