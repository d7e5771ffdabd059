/*
 * Connects the download and receive commands to the Qt interface. Each command builds a fresh
 * TransferBusy, a BusyPrompter, a repainting clock and a port opener that wraps the serial port in
 * a RepaintingPort. It then hands these, with the shared LinkSession and a progress window, to
 * RunDownload or RunReceive. Receive also parses the preferences' database target when one is set,
 * and opens the received file through the desktop unless the caller supplies a viewer.
 */
#include "link/ui/TerminalTransfers.h"

#include "base/FileIo.h"
#include "link/ComPortMap.h"
#include "link/PortTrouble.h"
#include "link/TransferCommands.h"
#include "link/ui/BusyTransfer.h"
#include "link/ui/ProgressDlg.h"
#include "link/ui/ReceiveProgressBox.h"
#include "session/AppState.h"
#include "session/Preferences.h"
#include "simulator/RecordLayout.h"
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
    // The folder is copied into the opener, but busy is captured by reference, so the TransferBusy
    // must outlive the opener and every port it opens.
    const std::string folder = state.programFolder;
    return [folder, &busy](int comPort, std::string& trouble) -> std::unique_ptr<Port> {
        const std::string device = ComPortDevice(folder, comPort, &trouble);
        // No mapped device gives no port; any reason is left in trouble for the caller.
        if (device.empty())
            return nullptr;
        std::unique_ptr<Port> port = OpenSerialPort(device, ReadComPortMapping(folder), SystemPorts(), trouble);
        if (!port)
            return nullptr;
        return std::make_unique<RepaintingPort>(std::move(port), busy);
    };
}

QWidget* ActiveOwner(QWidget* owner)
{
    // The active window is preferred so the progress window sits over what the user is looking at;
    // owner is used when no window is active.
    QWidget* active = QApplication::activeWindow();
    return active ? active : owner;
}

}  // namespace

void RunDownloadCommand(QWidget* owner, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle,
                        bool lookup)
{
    // Declared first so it is destroyed last: the prompter, opener and progress window are gone
    // before its destructor restores the cursor.
    TransferBusy busy;
    BusyPrompter asking(prompter, busy);
    SteadyClock steady;
    RepaintingClock clock(steady);
    LinkContext context{asking, state.catalogue, clock, OpenerFor(state, busy), Session()};
    const ProgressTexts texts = DownloadProgressTexts(state.catalogue);
    ProgressDlg progress(codec.ToQt(texts.caption), codec.ToQt(texts.label), ActiveOwner(owner));
    RunDownload(context, state.project, state.preferences, cradle, lookup, progress);
}

int RunReceiveCommand(QWidget*, AppState& state, Prompter& prompter, const TextCodec& codec, bool cradle,
                      const std::function<void(const std::string& path)>& view, const TablesViewer& viewTables)
{
    // Stays default when the preferences name no database; the context then gets no database at
    // all.
    RecordDatabase::Setup database;
    const std::string into = ReceiveDatabase(state.preferences);
    if (!into.empty()) {
        std::string error;
        if (!ParseDatabaseTarget(into, database.target, error)) {
            prompter.Message(state.catalogue.Caption(kErrorCaption),
                             "The database for the received data cannot be opened.\n" + into + ": " + error,
                             Prompter::Icon::Warning);
            // Returns before any transfer starts, warning through the plain prompter because no
            // busy cursor is up yet.
            return -2;
        }
        database.station = state.preferences.station;
        database.codec = &codec;
        database.projectPath = state.currentFilePath;
        database.layouts = RecordLayoutsOf(state.project);
    }
    TransferBusy busy;
    BusyPrompter asking(prompter, busy);
    SteadyClock steady;
    RepaintingClock clock(steady);
    LinkContext context{asking, state.catalogue, clock, OpenerFor(state, busy), Session()};
    // The database and the table viewer are attached only when a target was parsed, so an empty
    // setting receives without a database.
    if (!into.empty()) {
        context.database = &database;
        context.viewTables = viewTables;
    }
    ReceiveProgressBox progress(codec);
    // A viewer supplied by the caller replaces the desktop viewer, which is given the plain
    // prompter.
    return RunReceive(context, state.preferences, cradle, progress, [&](const std::string& path) {
        if (view)
            view(path);
        else
            ViewReceivedData(path, prompter, state.catalogue);
    });
}

void ViewReceivedData(const std::string& path, Prompter& prompter, TextCatalogue& catalogue,
                      const std::function<bool(const QUrl&)>& open)
{
    // The URL carries the path's bytes as they are, whatever their encoding.
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    const QUrl url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
    // A caller can pass open to replace the desktop launch; if either one fails, the warning names
    // the path.
    if (open ? open(url) : QDesktopServices::openUrl(url))
        return;
    prompter.MessageAboutFile(catalogue.Caption(kErrorCaption), catalogue.Message(kCannotOpenFile), path,
                              "no program on this desktop opens text files", Prompter::Icon::Warning);
}

}  // namespace kestrin
