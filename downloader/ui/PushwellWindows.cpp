#include "downloader/ui/PushwellWindows.h"

#include "base/FileIo.h"
#include "controls/ui/ControlPanel.h"
#include "controls/ui/QtPrompter.h"
#include "downloader/Pushwell.h"
#include "downloader/ui/ComPropertiesDlg.h"
#include "link/SerialPort.h"
#include "link/ui/BusyTransfer.h"
#include "link/ui/ProgressDlg.h"

#include <QProgressBar>

namespace kestrin {

namespace {

constexpr int kBar = 870;

} // namespace

int RunPushwellWindows(const PushwellCommand& command, const std::string& programFolder)
{
    // The texts are built-in English; paths and the system's reasons are
    // the file system's bytes.
    QtPrompter boxes([](std::string_view bytes) { return FileNameForDisplay(bytes); });
    TransferBusy busy;
    BusyPrompter asking(boxes, busy);
    SteadyClock steady;
    RepaintingClock clock(steady);
    ProgressDlg progress(QString::fromLatin1(kProgressCaption), QString::fromLatin1(kProgressLabel), nullptr, false);
    progress.panel()->progress(kBar)->setAccessibleName(QString::fromLatin1(kProgressBarName));
    PushwellHost host{asking, clock, progress, programFolder, ChoosePort,
                      [&busy](const std::string& device, std::string& error) -> std::unique_ptr<Port> {
                          std::unique_ptr<Port> port = SerialPort::Open(device, &error);
                          if (!port)
                              return nullptr;
                          return std::make_unique<RepaintingPort>(std::move(port), busy);
                      }};
    return ExitStatus(RunPushwell(command, host));
}

} // namespace kestrin
