#include "base/FileIo.h"
#include "link/ComPortMap.h"
#include "link/PacedPort.h"
#include "link/SerialPort.h"
#include "link/TerminalImage.h"
#include "link/TerminalStandIn.h"
#include "link/TransferCommands.h"
#include "project/ProjectFile.h"
#include "session/AppState.h"
#include "text/TextCodec.h"
#include "tools/StderrPrompter.h"
#include "tools/ToolCommands.h"

#include <QDir>

#include <atomic>
#include <filesystem>
#include <functional>
#include <csignal>
#include <cstdio>

#if defined(Q_OS_UNIX)
#include "link/PtyPort.h"
#endif

namespace kestrin::tool {

namespace {

std::string Local(const QString& s)
{
    return EncodeFileName(s);
}

// Messages on stderr; the file dialogs answer with the file of the command
// line, and every question with No.
class LinkPrompter final : public StderrPrompter {
public:
    LinkPrompter(const TextCodec& codec, std::string file) : StderrPrompter(codec), file_(std::move(file)) {}
    std::string OpenFile(const FileRequest&) override { return file_; }
    std::string SaveFile(const FileRequest&) override { return file_; }

private:
    std::string file_;
};

class QuietDownloadProgress final : public DownloadProgress {
public:
    void Open() override {}
    void SetPosition(int) override {}
    void Close() override {}
};

class QuietReceiveProgress final : public ReceiveProgress {
public:
    void Open(const std::string&) override {}
    void Show(const std::string&) override {}
    void Close() override {}
};

// The settings, language and texts as the designer starts with them.
bool StartLinkState(AppState& state, QStringList& args, const ToolCommand& command, int& exitCode)
{
    QString folder;
    if (!TakeOption(args, QStringLiteral("--program-folder"), folder))
        folder = DecodeFileName(DefaultProgramFolder());
    if (!IsFolder(Local(folder))) {
        exitCode = Usage(command, "the program folder does not exist");
        return false;
    }
    state.Start(Local(QDir::cleanPath(folder)));
    return true;
}

bool TakeBaudIndex(QStringList& args, Byte& baudIndex)
{
    QString value;
    baudIndex = 0;
    if (!TakeOption(args, QStringLiteral("--baud"), value))
        return true;
    for (int i = 0; i < 5; ++i)
        if (value == QString::number(kBaudRates[i])) {
            baudIndex = static_cast<Byte>(i);
            return true;
        }
    return false;
}

bool ReadProject(AppState& state, const QString& path, Prompter& prompter)
{
    const ProjectReadResult read = ReadProjectFile(Local(path), state.project, state.catalogue, prompter);
    // A refused file was reported with its reason by the read.
    if (read.status == ProjectReadResult::Status::CannotOpen)
        prompter.Message(state.catalogue.Caption(1121),
                         FileMessage(state.catalogue.Message(1161), Local(path), CannotReadReason(Local(path))),
                         Prompter::Icon::Warning);
    return read.ok();
}

int RunImage(const QStringList& input);
int RunDownloadTool(const QStringList& input);
int RunLookupTool(const QStringList& input);
int RunReceiveTool(const QStringList& input);
int RunStandIn(const QStringList& input);

const ToolCommand kImage{
    "image", "image FILE.KPR OUT [--program-folder DIR]",
    "Builds the 20000-byte application image of a project exactly as Download\n"
    "Application sends it, and writes it to OUT.\n",
    RunImage};
const ToolCommand kDownload{
    "download", "download FILE.KPR --port DEVICE [--baud BPS] [--cradle] [--program-folder DIR]",
    "Sends the application of a project to the terminal on DEVICE (a device\n"
    "path, or COMn mapped as the designer maps it), as Download Application\n"
    "does. BPS: 115200 (default), 57600, 38400, 19200 or 9600. --cradle sets\n"
    "up the infrared cradle first. Messages go to stderr; exit status 0 when\n"
    "the terminal took the application, 1 otherwise.\n",
    RunDownloadTool};
const ToolCommand kLookup{
    "lookup", "lookup FILE.TXT --port DEVICE [--baud BPS] [--cradle] [--program-folder DIR]",
    "Sends a lookup file (one record a line) to the terminal, as Download\n"
    "Lookup File does. Exit status 0 when the terminal took it, 1 otherwise.\n",
    RunLookupTool};
const ToolCommand kReceive{
    "receive", "receive OUT.TXT --port DEVICE [--baud BPS] [--cradle] [--force | --append] [--program-folder DIR]",
    "Receives the terminal's records into OUT.TXT (one line each, CR LF), as\n"
    "Receive Data does. An existing OUT.TXT is refused unless --force (the\n"
    "records replace it) or --append (they go after its lines) is given; either\n"
    "way it changes only once the first record has arrived. Exit status 0 when\n"
    "records were received, 1 otherwise.\n",
    RunReceiveTool};
const ToolCommand kStandIn{
    "standin",
    "standin [DEVICE] [--baud BPS] [--link PATH] [--image OUT] [--lookup OUT] [--records FILE] [FAULTS] [--once]",
    "Plays the terminal (and its cradle) on a new pseudo-terminal, or on DEVICE.\n"
    "The first line printed is the device to point the designer or the tool at.\n"
    "\n"
    "  --link PATH        also make PATH a symbolic link to the pseudo-terminal\n"
    "  --image OUT        where a downloaded application image is written\n"
    "  --lookup OUT       where downloaded lookup lines are written (CR LF)\n"
    "  --records FILE     records to send on \"READ\": one a line, at most 251 bytes\n"
    "  --expect app|lookup  what the terminal waits for (default: either)\n"
    "  --baud BPS         the speed of DEVICE, and of --pace (default 115200)\n"
    "  --once             exit after one finished download or upload\n"
    "\n"
    "FAULTS (N counts frames from 0: block number, lookup line, record;\n"
    "N:K hits frame N K times; lists are comma-separated):\n"
    "  --lose N[:K]       the reply to frame N is lost\n"
    "  --corrupt N[:K]    a byte of frame N is changed on the line\n"
    "  --late N[:K]       the reply to block or line N comes 3.5 s late\n"
    "  --long-reply N[:K] the reply to block or line N is \"0123456789ACK\"\n"
    "  --bad-sequence N[:K]  record N arrives with the previous sequence number\n"
    "  --full N           answer \"FULL\" to block or line N\n"
    "  --brief-full N[:K] answer \"FULL\" to block or line N, and take it when it\n"
    "                     comes again\n"
    "  --silent           answer nothing\n"
    "  --silent-after N   answer nothing once frame N was answered\n"
    "  --busy             answer \"BUSY\" to the handshake and to \"READ\"\n"
    "  --no-cradle        the cradle does not answer its probe\n"
    "  --delay MS         wait MS before every reply\n"
    "  --pace             send and receive at the time the bytes take on the line\n",
    RunStandIn};

int RunImage(const QStringList& input)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartLinkState(state, args, kImage, exitCode))
        return exitCode;
    if (args.size() != 2)
        return Usage(kImage, "FILE.KPR and OUT expected");
    TextCodec codec;
    codec.SelectForLanguage(state.preferences.languageName);
    StderrPrompter prompter(codec);
    if (!ReadProject(state, args.at(0), prompter))
        return kExitRefused;
    const TerminalImage image = BuildTerminalImage(state.project);
    if (!WriteFileAtomically(Local(args.at(1)),
                             std::string_view(reinterpret_cast<const char*>(image.data()), image.size()))) {
        PrintErr(codec.ToQt(state.catalogue.Message(1170)) + QStringLiteral(" (%1)\n").arg(args.at(1)));
        return kExitRefused;
    }
    return kExitOk;
}

enum class Transfer { Application, Lookup, Receive };

int RunTransfer(const QStringList& input, const ToolCommand& command, Transfer transfer)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartLinkState(state, args, command, exitCode))
        return exitCode;
    QString portName;
    if (!TakeOption(args, QStringLiteral("--port"), portName))
        return Usage(command, "--port DEVICE expected");
    Preferences preferences = state.preferences;
    if (!TakeBaudIndex(args, preferences.baudIndex))
        return Usage(command, "BPS is one of 115200, 57600, 38400, 19200, 9600");
    const bool cradle = TakeFlag(args, QStringLiteral("--cradle"));
    const bool force = transfer == Transfer::Receive && TakeFlag(args, QStringLiteral("--force"));
    const bool append = transfer == Transfer::Receive && TakeFlag(args, QStringLiteral("--append"));
    if (args.size() != 1)
        return Usage(command, "one file expected");
    if (force && append)
        return Usage(command, "--force and --append exclude each other");
    if (transfer == Transfer::Receive && !force && !append && PathExists(Local(args.first()))) {
        PrintErr(QStringLiteral("kestrin-tool receive: %1 exists; --force replaces it, --append adds to it\n")
                     .arg(args.first()));
        return kExitRefused;
    }

    TextCodec codec;
    codec.SelectForLanguage(state.preferences.languageName);
    LinkPrompter prompter(codec, Local(args.first()));
    if (transfer == Transfer::Application && !ReadProject(state, args.first(), prompter))
        return kExitRefused;

    const std::string device = PortDeviceForName(state.programFolder, Local(portName));
    SteadyClock clock;
    LinkSession session;
    LinkContext context{prompter, state.catalogue, clock,
                        [&device](int) -> std::unique_ptr<Port> {
                            std::string error;
                            auto port = SerialPort::Open(device, &error);
                            if (!port)
                                PrintErr(QStringLiteral("kestrin-tool: %1: %2\n")
                                             .arg(DecodeFileName(device),
                                                  QString::fromLocal8Bit(error.c_str())));
                            return port;
                        },
                        session};
    context.appendRecords = append;
    if (transfer == Transfer::Receive) {
        QuietReceiveProgress progress;
        const int count = RunReceive(context, preferences, cradle, progress, [](const std::string&) {});
        return count > 0 ? kExitOk : kExitRefused;
    }
    QuietDownloadProgress progress;
    return RunDownload(context, state.project, preferences, cradle, transfer == Transfer::Lookup, progress)
               ? kExitOk
               : kExitRefused;
}

int RunDownloadTool(const QStringList& input)
{
    return RunTransfer(input, kDownload, Transfer::Application);
}

int RunLookupTool(const QStringList& input)
{
    return RunTransfer(input, kLookup, Transfer::Lookup);
}

int RunReceiveTool(const QStringList& input)
{
    return RunTransfer(input, kReceive, Transfer::Receive);
}

// "N", "N:K" or comma-separated lists of them, from every use of `name`.
bool TakeFaults(QStringList& args, const QString& name, std::map<int, int>& faults)
{
    QString value;
    while (TakeOption(args, name, value)) {
        for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList parts = item.split(QLatin1Char(':'));
            bool frameOk = false;
            bool timesOk = true;
            const int frame = parts.at(0).toInt(&frameOk);
            const int times = parts.size() > 1 ? parts.at(1).toInt(&timesOk) : 1;
            if (!frameOk || !timesOk || parts.size() > 2 || frame < 0 || times < 1)
                return false;
            faults[frame] += times;
        }
    }
    return true;
}

bool TakeNumber(QStringList& args, const QString& name, int& number)
{
    QString value;
    if (!TakeOption(args, name, value))
        return true;
    bool ok = false;
    number = value.toInt(&ok);
    return ok && number >= 0;
}

// `linkPath` made a symbolic link to `target`; an old link there is
// replaced, never a file.
bool MakeLink(const std::string& target, const std::string& linkPath)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status existing = fs::symlink_status(linkPath, error);
    if (fs::is_symlink(existing))
        RemoveFile(linkPath);
    else if (fs::exists(existing))
        return false;
    fs::create_symlink(target, linkPath, error);
    return !error;
}

std::atomic<bool> standInStop{false};

void StopStandIn(int)
{
    standInStop = true;
}

int RunStandIn(const QStringList& input)
{
    QStringList args = input;
    StandInOptions options;
    QString value;
    int baud = 115200;
    if (!TakeNumber(args, QStringLiteral("--baud"), baud) || baud <= 0)
        return Usage(kStandIn, "--baud takes a speed in bit/s");
    if (TakeOption(args, QStringLiteral("--image"), value))
        options.imagePath = Local(value);
    if (TakeOption(args, QStringLiteral("--lookup"), value))
        options.lookupPath = Local(value);
    if (TakeOption(args, QStringLiteral("--records"), value)) {
        std::string text;
        if (!ReadWholeFile(Local(value), text)) {
            PrintErr(QStringLiteral("kestrin-tool standin: cannot read %1\n").arg(value));
            return kExitRefused;
        }
        std::string error;
        if (!TerminalStandIn::ParseRecords(text, options.records, error)) {
            PrintErr(QStringLiteral("kestrin-tool standin: %1: %2\n").arg(value, QString::fromLocal8Bit(error.c_str())));
            return kExitRefused;
        }
    }
    if (TakeOption(args, QStringLiteral("--expect"), value)) {
        if (value == QLatin1String("app"))
            options.expect = StandInOptions::Expect::Application;
        else if (value == QLatin1String("lookup"))
            options.expect = StandInOptions::Expect::Lookup;
        else
            return Usage(kStandIn, "--expect takes app or lookup");
    }
    StandInFaults& faults = options.faults;
    if (!TakeFaults(args, QStringLiteral("--lose"), faults.lose) ||
        !TakeFaults(args, QStringLiteral("--corrupt"), faults.corrupt) ||
        !TakeFaults(args, QStringLiteral("--late"), faults.late) ||
        !TakeFaults(args, QStringLiteral("--long-reply"), faults.longReply) ||
        !TakeFaults(args, QStringLiteral("--bad-sequence"), faults.badSequence) ||
        !TakeFaults(args, QStringLiteral("--brief-full"), faults.briefFull))
        return Usage(kStandIn, "a fault takes N or N:K");
    if (!TakeNumber(args, QStringLiteral("--full"), faults.fullAt) ||
        !TakeNumber(args, QStringLiteral("--silent-after"), faults.silentAfter) ||
        !TakeNumber(args, QStringLiteral("--delay"), faults.delayMs))
        return Usage(kStandIn, "a number expected");
    faults.silent = TakeFlag(args, QStringLiteral("--silent"));
    faults.busy = TakeFlag(args, QStringLiteral("--busy"));
    faults.noCradle = TakeFlag(args, QStringLiteral("--no-cradle"));
    options.once = TakeFlag(args, QStringLiteral("--once"));
    const bool pace = TakeFlag(args, QStringLiteral("--pace"));
    QString link;
    TakeOption(args, QStringLiteral("--link"), link);
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))))
        return Usage(kStandIn, "at most one DEVICE expected");

    std::unique_ptr<Port> port;
    std::string path;
    std::string error;
    std::function<void()> beforeClosing = [] {};
    if (args.isEmpty()) {
#if defined(Q_OS_UNIX)
        auto pty = PtyPort::OpenNew(&error);
        if (pty) {
            path = pty->SlavePath();
            beforeClosing = [p = pty.get()] { p->WaitUntilTaken(2000); };
        }
        port = std::move(pty);
#else
        error = "pseudo-terminals need a Unix system; name a DEVICE";
#endif
    } else {
        path = Local(args.first());
        auto serial = SerialPort::Open(path, &error);
        if (serial && !serial->Apply(LineSettings{baud, true, true}))
            error = "the device refuses " + std::to_string(baud) + " bit/s";
        else
            port = std::move(serial);
    }
    if (!port) {
        PrintErr(QStringLiteral("kestrin-tool standin: %1\n").arg(QString::fromLocal8Bit(error.c_str())));
        return kExitRefused;
    }
    const std::string linkPath = Local(link);
    if (!link.isEmpty() && !MakeLink(path, linkPath)) {
        PrintErr(QStringLiteral("kestrin-tool standin: cannot make the link %1\n").arg(link));
        return kExitRefused;
    }
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    std::signal(SIGINT, StopStandIn);
    std::signal(SIGTERM, StopStandIn);
    std::unique_ptr<PacedPort> paced;
    if (pace)
        paced = std::make_unique<PacedPort>(*port, baud);
    SteadyClock clock;
    TerminalStandIn standIn(paced ? static_cast<Port&>(*paced) : *port, clock, std::move(options),
                            [](const std::string& line) {
                                std::printf("%s\n", line.c_str());
                                std::fflush(stdout);
                            });
    standIn.Serve(standInStop);
    if (paced)
        std::printf("paced at %d bit/s: %s\n", baud, paced->Report().c_str());
    beforeClosing();
    if (!link.isEmpty())
        RemoveFile(linkPath);
    return kExitOk;
}

} // namespace

std::vector<ToolCommand> LinkCommands()
{
    return {kImage, kDownload, kLookup, kReceive, kStandIn};
}

} // namespace kestrin::tool
