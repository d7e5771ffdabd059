/*
 * Implements the link subcommands of the command-line tool: image, ports, download, lookup,
 * receive and standin. Each is a ToolCommand that pairs its usage and help text with its Run
 * function, and LinkCommands collects them. Every Run function copies its arguments, lets
 * StartLinkState take --program-folder and start the AppState, takes its own options out of the
 * list, and checks what is left as positional arguments. download, lookup and receive share
 * RunTransfer, which validates everything before any port is touched. It then runs RunOnePort for
 * every port at once, each on its own copies, and prints one outcome line per port.
 */
#include "base/FileIo.h"
#include "check/ProjectCheck.h"
#include "link/AtOnce.h"
#include "link/ComPortMap.h"
#include "link/DetectedPorts.h"
#include "link/LinkSystem.h"
#include "link/PacedPort.h"
#include "link/PortRuns.h"
#include "link/PortTrouble.h"
#include "link/RecordDatabase.h"
#include "link/TerminalImage.h"
#include "link/TerminalStandIn.h"
#include "link/TransferCommands.h"
#include "project/ProjectFile.h"
#include "session/AppState.h"
#include "simulator/RecordLayout.h"
#include "text/TextCodec.h"
#include "tools/StderrPrompter.h"
#include "tools/ToolCommands.h"
#include "tools/ToolStart.h"

#include <QDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>

#if defined(Q_OS_UNIX)
#include "link/PtyPort.h"
#endif

namespace kestrin::tool {

namespace {

// Every path or device name from the command line goes through this one conversion before the file
// and port functions see it.
std::string Local(const QString& s)
{
    return EncodeFileName(s);
}

// Whole lines, one writer at a time: ports served at once write their
// lines from threads of their own.
std::mutex outputLock;

// Flushing while the lock is held puts each call's text out whole, so the lines of ports served at
// once never interleave.
void WriteLines(std::FILE* stream, const std::string& lines)
{
    const std::lock_guard<std::mutex> hold(outputLock);
    std::fputs(lines.c_str(), stream);
    std::fflush(stream);
}

// Transfers need a progress object; the tool shows no progress, so every call is dropped.
class QuietDownloadProgress final : public DownloadProgress {
public:
    void Open() override {}
    void SetPosition(int) override {}
    void Close() override {}
};

// The receive counterpart, equally silent.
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
    // An explicit --program-folder skips the default folders entirely, and with them the language
    // folder and the report of the files they list.
    if (!TakeOption(args, QStringLiteral("--program-folder"), folder)) {
        std::vector<FileNotRead> notMoved;
        const ProgramFolders folders = DefaultProgramFolders(&notMoved);
        folder = DecodeFileName(folders.settings);
        state.dataFolder = folders.languages;
        for (const FileNotRead& file : notMoved)
            PrintErr(FileMessageToQt(state.codec.ToQt(file.text), file.path, file.reason, DecodeFileName) +
                     QLatin1Char('\n'));
    }
    // The folder is checked before Start, so a mistyped folder is a usage error. It is cleaned for
    // Start, so "a//b/" becomes "a/b".
    if (!IsFolder(Local(folder))) {
        exitCode = Usage(command, "the program folder does not exist");
        return false;
    }
    state.Start(Local(QDir::cleanPath(folder)));
    return true;
}

// Without --baud the index is 0 and the call succeeds. Otherwise the text must equal one of the
// five kBaudRates in decimal: "57600" matches, while "57600.0" or "fast" fails.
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
    // Other failures were already reported by the read through the prompter. Only CannotOpen is
    // reported here, with the system's reason for the path.
    const ProjectReadResult read = ReadProjectFile(Local(path), state.project, state.catalogue, prompter);
    // A refused file was reported with its reason by the read.
    if (read.status == ProjectReadResult::Status::CannotOpen)
        prompter.MessageAboutFile(state.catalogue.Caption(1121), state.catalogue.Message(1161), Local(path),
                                  CannotReadReason(Local(path)), Prompter::Icon::Warning);
    return read.ok();
}

// Declared ahead because the ToolCommand constants below name these functions before their
// definitions.
int RunImage(const QStringList& input);
int RunDownloadTool(const QStringList& input);
int RunLookupTool(const QStringList& input);
int RunReceiveTool(const QStringList& input);
int RunStandIn(const QStringList& input);
int RunPorts(const QStringList& input);

// The help texts here are what a user reads, so they must keep matching the option parsing in the
// Run functions below.
const ToolCommand kImage{"image", "image FILE.KPR OUT [--program-folder DIR]",
                         "Builds the 20000-byte application image of a project exactly as Download\n"
                         "Application sends it, and writes it to OUT.\n",
                         RunImage};
const ToolCommand kDownload{
    "download",
    "download FILE.KPR --port DEVICE [--port DEVICE...] [--baud BPS] [--cradle] [--force] [--program-folder DIR]",
    "Sends the application of a project to the terminal on DEVICE (a device\n"
    "path, or COMn mapped as the designer maps it), as Download Application\n"
    "does. BPS: 115200 (default), 57600, 38400, 19200 or 9600. --cradle sets\n"
    "up the infrared cradle first. Messages go to stderr.\n"
    "\n"
    "The project is checked first, as the designer checks it before a\n"
    "download (the problems \"check\" prints): with problems, each is printed\n"
    "on stderr and nothing is sent (exit status 1) unless --force is given.\n"
    "\n"
    "Each --port more adds a terminal: all are served at once, one transfer\n"
    "per port with its own tries and messages (on stderr after the port's\n"
    "name). At the end one line per port goes to stdout, \"COM3 /dev/ttyUSB2:\n"
    "Downloaded completely!\" or what failed (a failure also to stderr).\n"
    "Exit status 0 when every terminal took the application, 1 otherwise.\n",
    RunDownloadTool};
const ToolCommand kLookup{
    "lookup", "lookup FILE.TXT --port DEVICE [--port DEVICE...] [--baud BPS] [--cradle] [--program-folder DIR]",
    "Sends a lookup file (one record a line) to the terminal, as Download\n"
    "Lookup File does; several --port serve several terminals at once, as\n"
    "download does. Exit status 0 when every terminal took it, 1 otherwise.\n",
    RunLookupTool};
const ToolCommand kReceive{
    "receive",
    "receive OUT.TXT [OUT.TXT...] [--force | --append] --port DEVICE [--port DEVICE...] [--baud BPS] [--cradle] "
    "[--program-folder DIR]; or, for the OUT.TXT files, --into sqlite:PATH|postgresql://... [--project FILE.KPR] "
    "[--station NAME]",
    "Receives the terminal's records into OUT.TXT (one line each, CR LF), as\n"
    "Receive Data does. An existing OUT.TXT is refused unless --force (the\n"
    "records replace it) or --append (they go after its lines) is given; either\n"
    "way it changes only once the first record has arrived. With several\n"
    "--port, give as many files: the first port's records go to the first\n"
    "file, and so on; the terminals are served at once, with one line per port\n"
    "on stdout at the end. Exit status 0 when records were received from every\n"
    "port, 1 otherwise.\n"
    "\n"
    "--into stores the records in a database instead, each committed before the\n"
    "terminal is told it arrived: an SQLite file (made when missing), or a\n"
    "PostgreSQL server by its URI, postgresql://USER@HOST:PORT/DATABASE or\n"
    "postgresql://USER@/DATABASE?host=/SOCKET/FOLDER; the password comes from\n"
    "~/.pgpass, PGPASSFILE or PGPASSWORD, never from the command line. With\n"
    "--project, the lines of each form go to a table of their own, with a\n"
    "column per field; lines no form makes (every line, without --project) go\n"
    "to the table unmatched. Each record also holds received_at (UTC), station\n"
    "(--station, the preferences' station name, or the host name), transfer_id,\n"
    "seq and raw (the line as received). Several --port share the database.\n",
    RunReceiveTool};
const ToolCommand kPorts{"ports", "ports [--program-folder DIR]",
                         "Lists the serial devices plugged in now: device, the COM numbers that\n"
                         "ComPorts.ini (or the default /dev/ttyS<n-1>) gives it, description,\n"
                         "maker, serial number, USB ids and its stable /dev/serial/by-id name.\n"
                         "With none, a line says so. Exit status 0.\n",
                         RunPorts};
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
    "  --erase-acknowledged  a record the PC acknowledged is erased: the next\n"
    "                     \"READ\" sends only those left (else every upload sends all)\n"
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
    "  --unplug-after N   close the pseudo-terminal once frame N was answered, as\n"
    "                     if the cable were pulled out, and exit\n"
    "  --pace             send and receive at the time the bytes take on the line\n",
    RunStandIn};

int RunImage(const QStringList& input)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartLinkState(state, args, kImage, exitCode))
        return exitCode;
    // The count is taken after StartLinkState has removed --program-folder, so exactly the project
    // and the output path must remain.
    if (args.size() != 2)
        return Usage(kImage, "FILE.KPR and OUT expected");
    // The codec follows the language in the preferences, so messages on stderr show that
    // language's characters.
    TextCodec codec;
    codec.SelectForLanguage(state.preferences.languageName);
    StderrPrompter prompter(codec);
    if (!ReadProject(state, args.at(0), prompter))
        return kExitRefused;
    const TerminalImage image = BuildTerminalImage(state.project);
    // /dev/stdout or a FIFO under a name: written to as it is.
    return WriteOrTell(state, args.at(1), std::string_view(reinterpret_cast<const char*>(image.data()), image.size()),
                       SpecialFile::WriteDirectly)
               ? kExitOk
               : kExitRefused;
}

// Decides which options RunTransfer accepts and whether RunOnePort receives or downloads.
enum class Transfer { Application, Lookup, Receive };

// Every value of `name` given, in order.
QStringList TakeAllOptions(QStringList& args, const QString& name)
{
    // TakeOption is called until it no longer finds `name`, so "--port a --port b" gives a then b.
    QStringList values;
    QString value;
    while (TakeOption(args, name, value))
        values.append(value);
    return values;
}

// One port of the run and its file.
struct PortTarget {
    // Empty when the name maps to no device; the port opener then answers no port, with `trouble`
    // as the reason.
    std::string device;
    std::string label;  // "COM3 /dev/ttyUSB2", or the device
    // The output file for receive, the project or lookup file for download and lookup, and empty
    // with --into.
    std::string file;
    std::string trouble;  // why ComPorts.ini gives no device
    // Set by RunOnePort, and read only after every port has finished.
    bool ok = false;
    // The messages this port's prompter collected; OutcomeLine sums them up at the end.
    std::vector<std::string> said;
};

// The transfer on one port, on its own copies of everything it changes:
// the texts (a language fills its slots as they are used), the project
// (sending prepares its forms), the session and the clock.
void RunOnePort(PortTarget& target, const AppState& state, const Preferences& preferences, Transfer transfer,
                bool cradle, bool append, bool several, const RecordDatabase::Setup* database)
{
    // A copy, because LoadText writes slots when a language is active and the ports run on
    // separate threads.
    TextCatalogue catalogue = state.catalogue;
    TextCodec codec;
    codec.SelectForLanguage(state.preferences.languageName);
    // Messages on stderr as "Caption: text", after the port's name when
    // several are served.
    PortRunPrompter prompter(
        [&](const std::string& caption, const std::string& text) {
            const std::string line = Local(codec.ToQt(caption) + QStringLiteral(": ") + codec.ToQt(text));
            WriteLines(stderr, several ? Prefixed(target.label, line) : line + "\n");
        },
        catalogue.Message(1166), target.file);
    const std::string mapping = ReadComPortMapping(state.programFolder);
    SteadyClock clock;
    LinkSession session;
    LinkContext context{prompter, catalogue, clock,
                        [&](int, std::string& trouble) -> std::unique_ptr<Port> {
                            if (target.device.empty()) {
                                trouble = target.trouble;
                                return nullptr;
                            }
                            return OpenSerialPort(target.device, mapping, SystemPorts(), trouble);
                        },
                        session};
    context.appendRecords = append;
    RecordDatabase::Setup setup;
    if (database) {
        // Each port works on its own copy of the setup, pointing at this port's codec. The copy
        // and the codec live only as long as this call.
        setup = *database;
        setup.codec = &codec;
        context.database = &setup;
    }
    if (transfer == Transfer::Receive) {
        QuietReceiveProgress progress;
        // A receive counts as done only when at least one record arrived.
        target.ok = RunReceive(context, preferences, cradle, progress, [](const std::string&) {}) > 0;
    } else {
        QuietDownloadProgress progress;
        // A heap copy per port; state.project itself is only read, and all threads share it.
        auto project = std::make_unique<Project>(state.project);
        target.ok = RunDownload(context, *project, preferences, cradle, transfer == Transfer::Lookup, progress);
    }
    // Moved out last, after the transfer has said everything.
    target.said = std::move(prompter.said);
}

int RunTransfer(const QStringList& input, const ToolCommand& command, Transfer transfer)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartLinkState(state, args, command, exitCode))
        return exitCode;
    const QStringList portNames = TakeAllOptions(args, QStringLiteral("--port"));
    if (portNames.isEmpty())
        return Usage(command, "--port DEVICE expected");
    Preferences preferences = state.preferences;
    // Only this run's copy of the preferences gets the chosen speed.
    if (!TakeBaudIndex(args, preferences.baudIndex))
        return Usage(command, "BPS is one of 115200, 57600, 38400, 19200, 9600");
    const bool cradle = TakeFlag(args, QStringLiteral("--cradle"));
    // Options are taken only for the transfers that use them, so a stray one stays in args and
    // fails the count checks below. For example, "lookup f.txt --force" leaves two arguments and
    // is told one file is expected.
    const bool force = transfer != Transfer::Lookup && TakeFlag(args, QStringLiteral("--force"));
    const bool append = transfer == Transfer::Receive && TakeFlag(args, QStringLiteral("--append"));
    QString into;
    QString projectPath;
    QString station;
    const bool toDatabase = transfer == Transfer::Receive && TakeOption(args, QStringLiteral("--into"), into);
    // --project and --station are taken only with --into; without it they remain as arguments and
    // fail the count check.
    const bool withProject = toDatabase && TakeOption(args, QStringLiteral("--project"), projectPath);
    const bool namedStation = toDatabase && TakeOption(args, QStringLiteral("--station"), station);
    if (toDatabase) {
        if (!args.isEmpty())
            return Usage(command, "no OUT.TXT with --into: the records go to the database");
        if (force || append)
            return Usage(command, "--force and --append are for files, not --into");
    } else if (transfer == Transfer::Receive) {
        // Files pair with ports by position: the i-th file belongs to the i-th --port.
        if (args.size() != portNames.size())
            return Usage(command, "one OUT.TXT for each --port expected");
    } else if (args.size() != 1) {
        return Usage(command, "one file expected");
    }
    if (force && append)
        return Usage(command, "--force and --append exclude each other");
    std::optional<RecordDatabase::Setup> database;
    if (toDatabase) {
        database.emplace();
        std::string error;
        // The target is parsed before any port is opened, so a bad URI stops the run before any
        // transfer.
        if (!ParseDatabaseTarget(Local(into), database->target, error)) {
            PrintErr(QStringLiteral("kestrin-tool receive: --into: %1\n").arg(QString::fromLocal8Bit(error.c_str())));
            return kExitUsage;
        }
        TextCodec codec;
        codec.SelectForLanguage(state.preferences.languageName);
        // An explicit --station is converted to the language's code page; otherwise the
        // preferences' station name is used as stored.
        database->station = namedStation ? codec.FromQt(station) : state.preferences.station;
        if (withProject) {
            StderrPrompter prompter(codec);
            // With --project the project is read now and its record layouts go into the setup; a
            // project that cannot be read stops the run.
            if (!ReadProject(state, projectPath, prompter))
                return kExitRefused;
            database->projectPath = Local(projectPath);
            database->layouts = RecordLayoutsOf(state.project);
        }
    }

    std::vector<PortTarget> targets;
    std::set<std::string> devices;
    std::set<QString> files;
    for (qsizetype i = 0; i < portNames.size(); ++i) {
        PortTarget target;
        target.device = PortDeviceForName(state.programFolder, Local(portNames.at(i)), &target.trouble);
        target.label = PortLabel(Local(portNames.at(i)), target.device);
        target.file = Local(toDatabase ? QString() : transfer == Transfer::Receive ? args.at(i) : args.first());
        // Ports whose name found no device have an empty device and are not compared, so each of
        // them fails on its own.
        if (!target.device.empty() && !devices.insert(target.device).second)
            return Usage(command, "a port is named twice: one transfer per port");
        // Files are compared after cleanPath, so "out.txt" and "./out.txt" count as the same file.
        if (transfer == Transfer::Receive && !toDatabase && !files.insert(QDir::cleanPath(args.at(i))).second)
            return Usage(command, "a file is named twice: each port needs its own OUT.TXT");
        targets.push_back(std::move(target));
    }
    // Every output file is checked before any transfer starts, so one existing file stops all
    // ports, not just its own.
    if (transfer == Transfer::Receive && !toDatabase && !force && !append) {
        for (const PortTarget& target : targets)
            if (PathExists(target.file)) {
                PrintErr(QStringLiteral("kestrin-tool receive: %1 exists; --force replaces it, --append adds to it\n")
                             .arg(DecodeFileName(target.file)));
                return kExitRefused;
            }
    }

    if (transfer == Transfer::Application) {
        TextCodec codec;
        codec.SelectForLanguage(state.preferences.languageName);
        StderrPrompter prompter(codec);
        // Only an application download reads a project at this point.
        if (!ReadProject(state, args.first(), prompter))
            return kExitRefused;
        // What the designer asks about before a download: here a refusal
        // unless --force says to send it anyway.
        const std::vector<std::string> problems = CheckProject(state.project);
        // The problems are printed even when --force lets the download go on.
        for (const std::string& problem : problems)
            PrintErr(codec.ToQt(problem) + QLatin1Char('\n'));
        if (!problems.empty() && !force) {
            PrintErr(QStringLiteral("kestrin-tool download: %1 has problems the terminal would run into; nothing was "
                                    "sent (--force sends it anyway)\n")
                         .arg(args.first()));
            return kExitRefused;
        }
    }

    const bool several = targets.size() > 1;
    std::vector<std::function<void()>> jobs;
    // Each job holds references to its entry in targets, which is not resized from here on, and to
    // state, preferences and database, which are locals of this call.
    for (PortTarget& target : targets)
        jobs.push_back([&target, &state, &preferences, transfer, cradle, append, several, &database] {
            RunOnePort(target, state, preferences, transfer, cradle, append, several, database ? &*database : nullptr);
        });
    RunAtOnce(jobs);

    // Outcome lines follow RunAtOnce, in --port order. Each goes to stdout, and again to stderr
    // when the port failed.
    bool allOk = true;
    for (const PortTarget& target : targets) {
        TextCodec codec;
        codec.SelectForLanguage(state.preferences.languageName);
        const std::string line = target.label + ": " + Local(codec.ToQt(OutcomeLine(target.said))) + "\n";
        WriteLines(stdout, line);
        if (!target.ok) {
            WriteLines(stderr, line);
            allOk = false;
        }
    }
    return allOk ? kExitOk : kExitRefused;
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

int RunPorts(const QStringList& input)
{
    QStringList args = input;
    AppState state;
    int exitCode = kExitOk;
    if (!StartLinkState(state, args, kPorts, exitCode))
        return exitCode;
    // Only --program-folder is taken, so any leftover argument is a usage error.
    if (!args.isEmpty())
        return Usage(kPorts, "no arguments expected");
    return ListPorts(SystemPorts(), state.programFolder);
}

// "N", "N:K" or comma-separated lists of them, from every use of `name`.
bool TakeFaults(QStringList& args, const QString& name, std::map<int, int>& faults)
{
    QString value;
    while (TakeOption(args, name, value)) {
        // Items are split on commas with empty ones dropped, so "3,,5," gives frames 3 and 5. An
        // item with more than one colon, a negative frame or a count below 1 fails the whole
        // option.
        for (const QString& item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QStringList parts = item.split(QLatin1Char(':'));
            bool frameOk = false;
            bool timesOk = true;
            const int frame = parts.at(0).toInt(&frameOk);
            const int times = parts.size() > 1 ? parts.at(1).toInt(&timesOk) : 1;
            if (!frameOk || !timesOk || parts.size() > 2 || frame < 0 || times < 1)
                return false;
            // Counts add up over repeats: "--lose 3:2 --lose 3" leaves frame 3 with a count of 3.
            faults[frame] += times;
        }
    }
    return true;
}

bool TakeNumber(QStringList& args, const QString& name, int& number)
{
    QString value;
    // An absent option leaves `number` at its default and succeeds; a present one must be a
    // non-negative integer.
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
    // symlink_status does not follow a link, so a link whose target is gone is still seen as a
    // link and replaced. A status error reads as nothing existing there.
    const fs::file_status existing = fs::symlink_status(linkPath, error);
    if (fs::is_symlink(existing))
        RemoveFile(linkPath);
    else if (fs::exists(existing))
        return false;
    // Only the creation's error decides the result.
    fs::create_symlink(target, linkPath, error);
    return !error;
}

std::atomic<bool> standInStop{false};

// The handler does nothing but store into the atomic flag that Serve is given.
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
    // TakeNumber accepts 0, so a zero speed is refused here.
    if (!TakeNumber(args, QStringLiteral("--baud"), baud) || baud <= 0)
        return Usage(kStandIn, "--baud takes a speed in bit/s");
    if (TakeOption(args, QStringLiteral("--image"), value))
        options.imagePath = Local(value);
    if (TakeOption(args, QStringLiteral("--lookup"), value))
        options.lookupPath = Local(value);
    if (TakeOption(args, QStringLiteral("--records"), value)) {
        // Read as the records are sent, so a file of any size takes no more memory.
        std::string error;
        // The file is checked before any device is opened, so a bad records file ends the run at
        // once.
        if (!TerminalStandIn::CheckRecordsFile(Local(value), error)) {
            PrintErr(
                QStringLiteral("kestrin-tool standin: %1: %2\n").arg(value, QString::fromLocal8Bit(error.c_str())));
            return kExitRefused;
        }
        options.recordsPath = Local(value);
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
        !TakeNumber(args, QStringLiteral("--delay"), faults.delayMs) ||
        !TakeNumber(args, QStringLiteral("--unplug-after"), faults.unplugAfter))
        return Usage(kStandIn, "a number expected");
    faults.silent = TakeFlag(args, QStringLiteral("--silent"));
    faults.busy = TakeFlag(args, QStringLiteral("--busy"));
    faults.noCradle = TakeFlag(args, QStringLiteral("--no-cradle"));
    options.once = TakeFlag(args, QStringLiteral("--once"));
    options.eraseAcknowledged = TakeFlag(args, QStringLiteral("--erase-acknowledged"));
    const bool pace = TakeFlag(args, QStringLiteral("--pace"));
    QString link;
    TakeOption(args, QStringLiteral("--link"), link);
    // A leftover starting with "--" is an option no reader took, and it is refused rather than
    // opened as a device.
    if (args.size() > 1 || (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))))
        return Usage(kStandIn, "at most one DEVICE expected");

    std::unique_ptr<Port> port;
    std::string path;
    std::string error;
    std::function<void()> beforeClosing = [] {};
    // The raw pointer in the two lambdas below stays valid because `port` owns the pseudo-terminal
    // until this function returns, and beforeClosing runs before that.
    if (args.isEmpty()) {
#if defined(Q_OS_UNIX)
        auto pty = PtyPort::OpenNew(&error);
        if (pty) {
            path = pty->SlavePath();
            beforeClosing = [p = pty.get()] { p->WaitUntilTaken(2000); };
            options.unplug = [p = pty.get()] { p->Close(); };
        }
        port = std::move(pty);
#else
        error = "pseudo-terminals need a Unix system; name a DEVICE";
#endif
    } else {
        // --unplug-after works through options.unplug, which only the pseudo-terminal branch sets.
        if (faults.unplugAfter >= 0)
            return Usage(kStandIn, "--unplug-after needs the stand-in's own pseudo-terminal");
        path = Local(args.first());
        auto serial = OpenSerialDevice(path, &error);
        // A device that opens but refuses the speed is reported with that speed. One that does not
        // open keeps OpenSerialDevice's error. In both cases `port` stays empty.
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
    // The link is made only once the port exists, and points at its device path. A plain file at
    // the link path is never replaced.
    if (!link.isEmpty() && !MakeLink(path, linkPath)) {
        PrintErr(QStringLiteral("kestrin-tool standin: cannot make the link %1\n").arg(link));
        return kExitRefused;
    }
    // The device path is the first stdout line and is flushed at once, so a script reading a pipe
    // learns it before Serve starts.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    // The handlers are installed only after setup; an interrupt before this point ends the process
    // the default way.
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
    // A device that went away (a cable or adapter pulled out) ends the
    // stand-in with what it printed; the caller sees it was not stopped.
    const bool lost = port->Lost();
    // The pacing report comes after Serve, on stdout like the other lines.
    if (paced)
        std::printf("paced at %d bit/s: %s\n", baud, paced->Report().c_str());
    beforeClosing();
    if (!link.isEmpty())
        RemoveFile(linkPath);
    // A lost device gives kExitRefused; any other end of Serve gives kExitOk.
    return lost ? kExitRefused : kExitOk;
}

}  // namespace

int ListPorts(PortEnumerator& ports, const std::string& programFolder)
{
    // Without a list say why, not "none".
    if (const std::string trouble = ports.Trouble(); !trouble.empty()) {
        PrintErr(QStringLiteral("kestrin-tool ports: %1\n").arg(DecodeFileName(trouble)));
        return kExitRefused;
    }
    // The COM numbers in the list come from the mapping read from the program folder, and the text
    // is decoded as a file name for printing.
    PrintOut(DecodeFileName(PortListText(ports.Ports(), ReadComPortMapping(programFolder))));
    return kExitOk;
}

std::vector<ToolCommand> LinkCommands()
{
    // Returns the commands this file offers, in this order.
    return {kImage, kPorts, kDownload, kLookup, kReceive, kStandIn};
}

}  // namespace kestrin::tool
