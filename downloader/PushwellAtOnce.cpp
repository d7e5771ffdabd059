#include "downloader/PushwellAtOnce.h"

#include "link/AtOnce.h"
#include "link/ComPortMap.h"
#include "link/PortRuns.h"
#include "link/PortTrouble.h"
#include "link/TransferCommands.h"

#include <set>

namespace kestrin {

namespace {

// Tells the runner, keeps what it said and answers every question No.
class RunPrompter final : public Prompter {
public:
    RunPrompter(PortRun& run, std::function<void(const std::string&)> tell) : run_(run), tell_(std::move(tell)) {}

    void Message(const std::string&, const std::string& text, Icon) override
    {
        if (text != kRetryQuestion)
            run_.said.push_back(text);
        if (tell_)
            tell_(text);
    }
    Answer AskYesNo(const std::string& caption, const std::string& text, Icon icon) override
    {
        Message(caption, text, icon);
        return Answer::No;
    }
    Answer AskYesNoCancel(const std::string& caption, const std::string& text, Icon icon) override
    {
        Message(caption, text, icon);
        return Answer::Cancel;
    }
    std::string OpenFile(const FileRequest&) override { return {}; }
    std::string SaveFile(const FileRequest&) override { return {}; }

private:
    PortRun& run_;
    std::function<void(const std::string&)> tell_;
};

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

} // namespace

std::vector<PortRun> PortRuns(const std::vector<PushwellCommand>& targets, const std::string& programFolder,
                              std::string& problem)
{
    std::vector<PortRun> runs;
    std::set<int> ports;
    for (const PushwellCommand& target : targets) {
        const std::string name = kPortNames[target.choice.port];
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
        jobs.push_back([&runs, &programFolder, &reports, i] {
            PortRun& run = runs[i];
            RunPrompter prompter(run, reports.said ? [&reports, i](const std::string& text) { reports.said(i, text); }
                                                   : std::function<void(const std::string&)>());
            RunProgress progress(reports.position ? [&reports, i](int position) { reports.position(i, position); }
                                                  : std::function<void(int)>());
            SteadyClock clock;
            const std::string mapping = ReadComPortMapping(programFolder);
            PushwellHost host{prompter, clock, progress, programFolder,
                              [](PortChoice&, std::vector<int>&) { return false; },
                              [&mapping](const std::string& device, std::string& trouble) -> std::unique_ptr<Port> {
                                  return OpenSerialPort(device, mapping, SystemPorts(), trouble);
                              },
                              [](const std::vector<PushwellCommand>&) { return PushwellEnd::Failed; }};
            run.end = RunPushwell(run.command, host);
        });
    }
    RunAtOnce(jobs, reports.meanwhile);
}

bool AllDownloaded(const std::vector<PortRun>& runs)
{
    for (const PortRun& run : runs)
        if (run.end != PushwellEnd::Downloaded)
            return false;
    return !runs.empty();
}

} // namespace kestrin
