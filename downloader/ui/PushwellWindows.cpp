/*
 * Connects RunPushwell to Qt windows. It supplies message boxes, a progress dialog, the port
 * dialog and a port opener that wraps each serial port with the shared TransferBusy. A send to
 * several ports goes through SendToSeveral, which shows one bar per port and then offers to try
 * the failed ports again. The same busy object is given to the prompter and the port wrapper, and
 * SendToSeveral brackets each run with its Begin and End.
 */
#include "downloader/ui/PushwellWindows.h"

#include "base/FileIo.h"
#include "controls/ui/ControlPanel.h"
#include "controls/ui/QtPrompter.h"
#include "downloader/Pushwell.h"
#include "downloader/PushwellAtOnce.h"
#include "downloader/ui/ComPropertiesDlg.h"
#include "downloader/ui/SeveralProgressDlg.h"
#include "link/ComPortMap.h"
#include "link/PortRuns.h"
#include "link/PortTrouble.h"
#include "link/ui/BusyTransfer.h"
#include "link/ui/ProgressDlg.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace kestrin {

namespace {

// Id of the bar inside ProgressDlg's panel, used here only to give it an accessible name.
constexpr int kBar = 870;

// Only the text before the first newline is shown; with no newline, find returns npos and substr
// keeps the whole text.
QString FirstLine(const std::string& text)
{
    return FileNameForDisplay(text.substr(0, text.find('\n')));
}

// Sends to every target at once with a bar for each port, then tells how
// each went; the failed ones may be tried again (from the start: the port
// opened and the cradle set up again).
PushwellEnd SendToSeveral(const std::vector<PushwellCommand>& targets, const std::string& programFolder,
                          Prompter& prompter, TransferBusy& busy)
{
    std::string problem;
    std::vector<PortRun> runs = PortRuns(targets, programFolder, problem);
    for (;;) {
        std::vector<std::string> labels;
        for (const PortRun& run : runs)
            labels.push_back(run.label);
        // A new window is built on each pass, with rows only for the ports being tried this time.
        SeveralProgressDlg window(QString::fromLatin1(kProgressCaption), labels);
        window.show();
        busy.Begin();
        PortRunReports reports;
        // Both callbacks only post the update to the window's thread with a queued call, so the
        // update runs when that thread next handles events rather than inside the callback.
        reports.said = [&window](std::size_t i, const std::string& text) {
            const QString line = FirstLine(text);
            QMetaObject::invokeMethod(
                &window, [&window, i, line] { window.SetStatus(i, line); }, Qt::QueuedConnection);
        };
        reports.position = [&window](std::size_t i, int position) {
            QMetaObject::invokeMethod(
                &window, [&window, i, position] { window.SetPosition(i, position); }, Qt::QueuedConnection);
        };
        reports.meanwhile = RepaintDuringTransfer;
        RunPushwellAtOnce(runs, programFolder, reports);
        RepaintDuringTransfer();
        busy.End();

        std::string summary;
        std::vector<PushwellCommand> failed;
        for (const PortRun& run : runs) {
            summary += run.label + ": " + OutcomeLine(run.said) + "\n";
            if (run.end != PushwellEnd::Downloaded)
                failed.push_back(run.command);
        }
        // Drops the newline after the last port's line.
        summary.pop_back();
        // One message lists every port's outcome, successful ones included.
        prompter.Message(kPushwellCaption, summary, Prompter::Icon::Warning);
        window.hide();
        if (failed.empty())
            return PushwellEnd::Downloaded;
        if (prompter.AskYesNo(kPushwellCaption, kRetryQuestion, Prompter::Icon::Question) != Prompter::Answer::Yes)
            return PushwellEnd::Failed;
        // Only the failed commands are rebuilt into runs, so each is sent again from the start
        // while ports that succeeded are left alone.
        runs = PortRuns(failed, programFolder, problem);
    }
}

}  // namespace

int RunPushwellWindows(const PushwellCommand& command, const std::string& programFolder, PortEnumerator& ports)
{
    // The texts are built-in English; paths and the system's reasons are
    // the file system's bytes.
    QtPrompter boxes([](std::string_view bytes) { return FileNameForDisplay(bytes); });
    TransferBusy busy;
    // Message boxes go through the same busy object that the port wrapper and SendToSeveral use.
    BusyPrompter asking(boxes, busy);
    SteadyClock steady;
    RepaintingClock clock(steady);
    ProgressDlg progress(QString::fromLatin1(kProgressCaption), QString::fromLatin1(kProgressLabel), nullptr, false);
    progress.panel()->progress(kBar)->setAccessibleName(QString::fromLatin1(kProgressBarName));
    PushwellHost host{
        asking,
        clock,
        progress,
        programFolder,
        [&](PortChoice& choice, std::vector<int>& several) {
            return ChoosePort(choice, several, programFolder, ports);
        },
        [&busy, &programFolder](const std::string& device, std::string& trouble) -> std::unique_ptr<Port> {
            const std::string mapping = ReadComPortMapping(programFolder);
            std::unique_ptr<Port> port = OpenSerialPort(device, mapping, SystemPorts(), trouble);
            if (!port)
                return nullptr;
            // Each opened port is wrapped with busy, which keeps windows painting while the
            // transfer holds the thread.
            return std::make_unique<RepaintingPort>(std::move(port), busy);
        },
        [&](const std::vector<PushwellCommand>& targets) {
            return SendToSeveral(targets, programFolder, asking, busy);
        }};
    // RunPushwell's ending is turned into the process exit status that main returns.
    return ExitStatus(RunPushwell(command, host));
}

}  // namespace kestrin
