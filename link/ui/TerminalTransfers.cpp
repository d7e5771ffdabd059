#include "link/ui/TerminalTransfers.h"

#include "link/ComPortMap.h"
#include "link/SerialPort.h"
#include "link/TransferCommands.h"
#include "link/ui/ProgressDlg.h"
#include "link/ui/ReceiveProgressBox.h"
#include "shell/AppState.h"
#include "shell/TextCodec.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace kestrin {

namespace {

// The line settings and the last lookup file live for the whole run.
LinkSession& Session()
{
    static LinkSession session;
    return session;
}

PortOpener OpenerFor(const AppState& state)
{
    const std::string folder = state.programFolder;
    return [folder](int comPort) -> std::unique_ptr<Port> { return SerialPort::Open(ComPortDevice(folder, comPort)); };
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
    SteadyClock clock;
    LinkContext context{prompter, state.catalogue, clock, OpenerFor(state), Session()};
    const ProgressTexts texts = DownloadProgressTexts(state.catalogue);
    ProgressDlg progress(codec.ToQt(texts.caption), codec.ToQt(texts.label), ActiveOwner(owner));
    RunDownload(context, state.project, state.preferences, cradle, lookup, progress);
}

int RunReceiveCommand(QWidget*, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle)
{
    SteadyClock clock;
    LinkContext context{prompter, state.catalogue, clock, OpenerFor(state), Session()};
    ReceiveProgressBox progress(codec);
    return RunReceive(context, state.preferences, cradle, progress, [](const std::string& path) {
        // The URL carries the path's bytes as they are.
        const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
        QDesktopServices::openUrl(QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/")));
    });
}

} // namespace kestrin
