#include "link/ui/TerminalTransfers.h"

#include "base/FileIo.h"
#include "link/ComPortMap.h"
#include "link/PortTrouble.h"
#include "link/TransferCommands.h"
#include "link/ui/BusyTransfer.h"
#include "link/ui/ProgressDlg.h"
#include "link/ui/ReceiveProgressBox.h"
#include "session/AppState.h"
#include "text/TextCodec.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace kestrin {

namespace {

constexpr int kErrorCaption = 1121;
constexpr int kCannotOpenFile = 1161;

// The line settings and the last lookup file live for the whole run.
LinkSession& Session()
{
    static LinkSession session;
    return session;
}

// The COM port of the preferences, kept painting while it is used.
PortOpener OpenerFor(const AppState& state, TransferBusy& busy)
{
    const std::string folder = state.programFolder;
    return [folder, &busy](int comPort, std::string& trouble) -> std::unique_ptr<Port> {
        const std::string mapping = ReadComPortMapping(folder);
        std::unique_ptr<Port> port = OpenSerialPort(ComPortDeviceIn(mapping, comPort), mapping, SystemPorts(), trouble);
        if (!port)
            return nullptr;
        return std::make_unique<RepaintingPort>(std::move(port), busy);
    };
}

QWidget* ActiveOwner(QWidget* owner)
{
    QWidget* active = QApplication::activeWindow();
    return active ? active : owner;
}

} // namespace

void RunDownloadCommand(QWidget* owner, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle,
                        bool lookup)
{
    TransferBusy busy;
    BusyPrompter asking(prompter, busy);
    SteadyClock steady;
    RepaintingClock clock(steady);
    LinkContext context{asking, state.catalogue, clock, OpenerFor(state, busy), Session()};
    const ProgressTexts texts = DownloadProgressTexts(state.catalogue);
    ProgressDlg progress(codec.ToQt(texts.caption), codec.ToQt(texts.label), ActiveOwner(owner));
    RunDownload(context, state.project, state.preferences, cradle, lookup, progress);
}

int RunReceiveCommand(QWidget*, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle)
{
    TransferBusy busy;
    BusyPrompter asking(prompter, busy);
    SteadyClock steady;
    RepaintingClock clock(steady);
    LinkContext context{asking, state.catalogue, clock, OpenerFor(state, busy), Session()};
    ReceiveProgressBox progress(codec);
    return RunReceive(context, state.preferences, cradle, progress, [&](const std::string& path) {
        ViewReceivedData(path, prompter, state.catalogue);
    });
}

void ViewReceivedData(const std::string& path, Prompter& prompter, TextCatalogue& catalogue,
                      const std::function<bool(const QUrl&)>& open)
{
    // The URL carries the path's bytes as they are, whatever their encoding.
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    const QUrl url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
    if (open ? open(url) : QDesktopServices::openUrl(url))
        return;
    prompter.Message(catalogue.Caption(kErrorCaption),
                     FileMessage(catalogue.Message(kCannotOpenFile), path, "no program on this desktop opens text files"),
                     Prompter::Icon::Warning);
}

} // namespace kestrin
