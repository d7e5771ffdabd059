/*
 * Runs one download of a project file to a terminal. The file is taken from the command or chosen
 * in a dialog, then read and checked. Next the port is chosen, opened and configured, and Transfer
 * sends the built terminal image. Each failure becomes a warning through the host's prompter and
 * an end value. ExitStatus turns that value into a process status.
 */
#include "downloader/Pushwell.h"

#include "base/FileIo.h"
#include "base/ProgramFolder.h"
#include "downloader/FolderFile.h"
#include "downloader/PushwellProject.h"
#include "link/ComPortMap.h"
#include "link/CradleSetup.h"
#include "link/DownloadEngine.h"
#include "link/PortTrouble.h"
#include "link/TerminalImage.h"
#include "link/TransferCommands.h"
#include "session/Preferences.h"

namespace kestrin {

namespace {

// The `via` value of Cradle-IR in PortChoice; only that path runs CradleSetup.
constexpr int kCradle = 1;

// A frame gets 4 tries, and "FULL" is one of them that failed.
constexpr DownloadOptions kFrameOptions{4, false};

void Tell(PushwellHost& host, const std::string& text)
{
    host.prompter.Message(kPushwellCaption, text, Prompter::Icon::Warning);
}

// A failed step's message; when the port went away, it says so too.
void TellFailure(PushwellHost& host, Port& port, const std::string& text)
{
    // When the port is lost, the reason goes on a new line under the step's own text.
    Tell(host, port.Lost() ? text + "\n" + PortLostMessage(port.LostReason()) : text);
}

// The handshake and the 200 blocks, with the progress window.
bool Transfer(PushwellHost& host, Port& port, const TerminalImage& image)
{
    if (!Handshake(port, host.clock)) {
        TellFailure(host, port, kTerminalNotReady);
        return false;
    }
    // The progress window opens only after the handshake succeeds, so a terminal that is not ready
    // never shows one.
    host.progress.Open();
    host.progress.SetPosition(0);
    const SendResult result = SendApplication(port, host.clock, image, kFrameOptions,
                                              [&host](int position) { host.progress.SetPosition(position); });
    if (result != SendResult::Done) {
        // Said over the progress window, which closes after it.
        TellFailure(host, port, kErrorOnDownloading);
        host.progress.Close();
        return false;
    }
    host.progress.Close();
    // The success message comes after the progress window has closed.
    Tell(host, kDownloadedCompletely);
    return true;
}

}  // namespace

Prompter::FileRequest ProjectFileRequest(const std::string& folder)
{
    Prompter::FileRequest request;
    // Label and pattern stay apart; the dialog's filter builder adds the lower-case pattern.
    request.filters = {{"Kestrin projects (*.KPR)", "*.KPR"}};
    request.initialFolder = folder;
    request.defaultExtension = "KPR";
    request.mustExist = true;
    return request;
}

PushwellEnd RunPushwell(const PushwellCommand& command, PushwellHost& host)
{
    // An empty command path selects the dialog-driven mode.
    const bool interactive = command.path.empty();
    std::string path = command.path;
    if (interactive) {
        path = host.prompter.OpenFile(ProjectFileRequest(InitialFolder(host.programFolder, DocumentsFolder())));
        if (path.empty())
            return PushwellEnd::Cancelled;
        // The folder is remembered as soon as a file is chosen, even when that file then fails to
        // read. A failed write is ignored.
        RememberFolder(host.programFolder, path);
    }

    auto project = std::make_unique<Project>();
    std::string reason;
    switch (ReadProjectFileForSending(path, *project, reason)) {
    case ProjectFileRead::Read: break;
    case ProjectFileRead::CannotOpen:
        host.prompter.MessageAboutFile(kPushwellCaption, kCantOpenFile, path, reason, Prompter::Icon::Warning);
        return PushwellEnd::Failed;
    case ProjectFileRead::Refused:
        host.prompter.MessageAboutFile(kPushwellCaption, kNotAProjectFile, path, reason, Prompter::Icon::Warning);
        return PushwellEnd::Failed;
    }

    PortChoice choice = command.choice;
    std::vector<int> several;
    // With a command-line path no port dialog runs, the parsed choice stands and `several` stays
    // empty.
    if (interactive && !host.choosePort(choice, several))
        return PushwellEnd::Cancelled;
    if (!several.empty()) {
        std::vector<PushwellCommand> targets;
        // Each target keeps the same file, link kind and speed, with its own port; the
        // several-port run's result becomes this run's end.
        for (int port : several)
            targets.push_back({path, PortChoice{choice.via, port, choice.baud}});
        return host.sendToSeveral(targets);
    }
    std::string trouble;
    // The port map counts from 1, so port index 0 (COM1) asks for entry 1.
    const std::string device = ComPortDevice(host.programFolder, choice.port + 1, &trouble);
    if (device.empty()) {
        Tell(host, std::string(kCantOpenPort) + "\n" + trouble);
        return PushwellEnd::Failed;
    }
    const std::unique_ptr<Port> port = host.openPort(device, trouble);
    if (!port) {
        Tell(host, std::string(kCantOpenPort) + "\n" + trouble);
        return PushwellEnd::Failed;
    }
    LineSettings line;
    line.baudRate = kBaudRates[choice.baud];
    // For the cradle, the IR device is set up before Apply sets the line, and a failure here never
    // reaches Apply.
    if (choice.via == kCradle && !CradleSetup(*port, host.clock, line, choice.baud, CradleOptions::Downloader())) {
        TellFailure(host, *port, kCannotConfigureIr);
        return PushwellEnd::Failed;
    }
    if (!port->Apply(line)) {
        TellFailure(host, *port, kCannotInitialisePort);
        return PushwellEnd::Failed;
    }

    const TerminalImage image = BuildTerminalImage(*project, ImageOptions::Downloader());
    bool sent = Transfer(host, *port, image);
    // A retry keeps the port, so one that went away is not offered it.
    while (!sent && !port->Lost() &&
           host.prompter.AskYesNo(kPushwellCaption, kRetryQuestion, Prompter::Icon::Question) ==
               Prompter::Answer::Yes) {
        // Drops bytes left over from the failed attempt before the next handshake.
        port->PurgeInput();
        sent = Transfer(host, *port, image);
    }
    // Purged on every ending, success included.
    port->PurgeInput();
    return sent ? PushwellEnd::Downloaded : PushwellEnd::Failed;
}

int ExitStatus(PushwellEnd end)
{
    // Failed and Cancelled both give 1.
    return end == PushwellEnd::Downloaded ? 0 : 1;
}

}  // namespace kestrin
