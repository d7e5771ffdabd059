#include "downloader/PushwellBatch.h"

#include "downloader/Pushwell.h"
#include "link/SerialPort.h"
#include "link/TransferCommands.h"

#include <cstdio>

namespace kestrin {

namespace {

class StderrPrompter final : public Prompter {
public:
    void Message(const std::string&, const std::string& text, Icon) override { Print(text); }
    Answer AskYesNo(const std::string&, const std::string& text, Icon) override
    {
        Print(text);
        return Answer::No;
    }
    Answer AskYesNoCancel(const std::string&, const std::string& text, Icon) override
    {
        Print(text);
        return Answer::Cancel;
    }
    std::string OpenFile(const FileRequest&) override { return {}; }
    std::string SaveFile(const FileRequest&) override { return {}; }

private:
    static void Print(const std::string& text)
    {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
    }
};

class NoProgress final : public DownloadProgress {
public:
    void Open() override {}
    void SetPosition(int) override {}
    void Close() override {}
};

} // namespace

int RunPushwellBatch(const PushwellCommand& command, const std::string& programFolder)
{
    StderrPrompter prompter;
    SteadyClock clock;
    NoProgress progress;
    PushwellHost host{prompter, clock, progress, programFolder, [](PortChoice&) { return false; },
                      [](const std::string& device, std::string& error) -> std::unique_ptr<Port> {
                          return SerialPort::Open(device, &error);
                      }};
    return ExitStatus(RunPushwell(command, host));
}

} // namespace kestrin
