// The link end to end: the engines on a real serial port (a pseudo-
// terminal) against the terminal stand-in of kestrin-tool.

#include "base/ScriptedPrompter.h"
#include "link/LinkProtocol.h"
#include "link/LinkSystem.h"
#include "link/PtyPort.h"
#include "link/ReceiveEngine.h"
#include "link/TerminalImage.h"
#include "link/TransferCommands.h"
#include "project/ProjectDefaults.h"
#include "project/ProjectFile.h"
#include "session/Preferences.h"
#include "tests/support/StandInProcess.h"
#include "tests/support/StandInThread.h"
#include "tests/support/TestSupport.h"
#include "text/TerminalTextDefaults.h"
#include "text/TextCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kestrin {
namespace {

// kestrin-tool standin, started with `args`.
class StandIn : public test::StandInProcess {
public:
    explicit StandIn(const QStringList& args) : StandInProcess(QStringLiteral(KESTRIN_TOOL), args) {}
};

// Result of one kestrin-tool run. exitCode stays -1 and both strings stay empty when the run does
// not end within Finish's wait, so a check against 0, 1 or 2 fails instead of passing by accident.
struct Tool {
    int exitCode = -1;
    std::string err;
    std::string out;
};

// kestrin-tool with `args`, started at once: a case that mostly waits for
// the line runs while the test goes on with others.
class ToolRun {
public:
    // Starts the process without waiting. A case that mostly waits, such as the silent receive in
    // ToolCommands or the late lookup reply, can then run its time-out while the test drives other
    // cases.
    explicit ToolRun(const QStringList& args) { process_.start(QStringLiteral(KESTRIN_TOOL), args); }
    // Blocks for up to 60000 ms. Both streams are read only after the process has ended, so each
    // holds all that the run wrote to it.
    Tool Finish()
    {
        Tool t;
        // When the wait fails (the process timed out or never started), t keeps its defaults: exit
        // code -1 and empty output.
        if (process_.waitForFinished(60000)) {
            t.exitCode = process_.exitCode();
            t.err = process_.readAllStandardError().toStdString();
            t.out = process_.readAllStandardOutput().toStdString();
        }
        return t;
    }

private:
    QProcess process_;
};

// Synchronous form: starts a ToolRun and finishes it at once, so the call returns only after the
// tool exits or the 60 s wait runs out.
Tool RunTool(const QStringList& args)
{
    return ToolRun(args).Finish();
}

// A project `download` sends without --force: form 1 has an input line,
// so the check before a download finds nothing.
void WriteRunnableProject(const QString& path)
{
    // English texts give the new project its default captions, so the files the tool writes from
    // it match what the tests expect.
    test::EnglishTexts texts;
    auto p = test::NewProject(texts.defaults);
    // Gives form 0 a text line at index 0. Without an input line, download's pre-check would
    // object unless --force were passed.
    test::SetFormLine(p->forms[0], 0, TypeText, "Item", 10);
    // An ASSERT in a helper returns only from the helper. The calling test keeps running, and the
    // missing project shows up in its own checks.
    ASSERT_TRUE(WriteProjectFile(path.toStdString(), *p));
}

// Returns "<missing>" when the file cannot be opened. A file that was never written then cannot
// match an expected empty string.
std::string FileBytes(const QString& path)
{
    QFile f(path);
    // readAll takes the whole file as raw bytes, so CR, NUL and high bytes compare exactly.
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

void WriteBytes(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Writes with an explicit length, so embedded NUL bytes (record 13 in the records test) reach
    // the file.
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The designer's side: the transfer commands on the stand-in's device.
struct Designer {
    // Member order matters: `context` is declared last, so prompter, catalogue, clock and session
    // already exist when it takes references to them.
    TextCatalogue catalogue;
    ScriptedPrompter prompter;
    SteadyClock clock;
    LinkSession session;
    Preferences preferences;
    Project project{};
    // Read by the port-opening lambda each time the engines ask for a port. It is set in the
    // constructor before any transfer runs.
    std::string device;
    // The opener ignores its int and string arguments and opens `device` as a serial device. Each
    // open gives the engines a fresh Port owned by the returned unique_ptr.
    LinkContext context{prompter, catalogue, clock,
                        [this](int, std::string&) -> std::unique_ptr<Port> { return OpenSerialDevice(device); },
                        session};

    // Builds the catalogue from the terminal text defaults and resets the project from those
    // defaults. Message texts in the tests therefore come from the same catalogue the engines use.
    explicit Designer(std::string path) : device(std::move(path))
    {
        TerminalTextDefaults defaults;
        defaults.Build(catalogue);
        ResetProject(project, defaults);
        // Pinned to index 0 so every Designer-driven transfer picks the same entry of the baud
        // list.
        preferences.baudIndex = 0;
    }
};

// Download progress sink that only records positions. Tests check that the last one is 100.
class NoBar final : public DownloadProgress {
public:
    void Open() override {}
    void SetPosition(int p) override { positions.push_back(p); }
    void Close() override {}
    std::vector<int> positions;
};

// Receive progress sink that counts Show calls. The records test expects one per record, even when
// records are resent.
class NoBox final : public ReceiveProgress {
public:
    void Open(const std::string&) override {}
    void Show(const std::string&) override { ++shown; }
    void Close() override {}
    int shown = 0;
};

// Reads until a CR: what a reply or record reader does, however the bytes
// happen to arrive.
std::string LineFrom(Port& port)
{
    // Up to 50 reads of at most 100 ms each (about 5 s in all). Reading stops at the first CR.
    std::string line;
    for (int i = 0; i < 50 && (line.empty() || line.back() != kCr); ++i)
        line += port.ReceiveUntil(kCr, kReadPiece, 100);
    return line;
}

TEST(LinkEndToEnd, PortsReadUpToTheCrAndKeepWhatFollows)
{
    // Both ends of a line read what has arrived, but never past a CR: the
    // bytes behind it (the next reply, a record sent at once after an ACK)
    // stay for the next read, on the serial port and on the stand-in's pty.
    const auto pty = PtyPort::OpenNew();
    // The master side of a new pseudo-terminal. `serial` below opens its slave path like a real
    // serial device.
    ASSERT_TRUE(pty);
    const auto serial = OpenSerialDevice(pty->SlavePath());
    ASSERT_TRUE(serial);
    // A line must be configured before reading. The two flags are passed exactly as in the
    // end-to-end engines.
    ASSERT_TRUE(serial->Apply(LineSettings{115200, true, true}));

    // Three CR-ended pieces go out in one write. Each LineFrom must return exactly one, so bytes
    // read past a CR are held for the next read, not lost or merged.
    ASSERT_TRUE(pty->Send("ACK\r\x01ITEM;7\x02\x03\rOVER\r"));
    EXPECT_EQ(LineFrom(*serial), "ACK\r");
    EXPECT_EQ(LineFrom(*serial), "\x01ITEM;7\x02\x03\r");
    EXPECT_EQ(LineFrom(*serial), "OVER\r");
    // After the third line nothing is left, so a 50 ms read returns empty.
    EXPECT_EQ(serial->Receive(16, 50), "");

    // Same check in the other direction, on the pty side. "READ" has no CR, so it is collected
    // with plain Receive until all four bytes are there.
    ASSERT_TRUE(serial->Send("NAK\rACK\rREAD"));
    EXPECT_EQ(LineFrom(*pty), "NAK\r");
    EXPECT_EQ(LineFrom(*pty), "ACK\r");
    std::string rest;
    for (int i = 0; i < 50 && rest.size() < 4; ++i)
        rest += pty->Receive(16, 100);
    EXPECT_EQ(rest, "READ");

    // A purge drops what was read ahead behind a CR too.
    ASSERT_TRUE(serial->Send("ACK\rlate\r"));
    EXPECT_EQ(LineFrom(*pty), "ACK\r");
    // The purge must drop that read-ahead too; otherwise "late\r" would come back from the next
    // Receive.
    pty->PurgeInput();
    EXPECT_EQ(pty->Receive(16, 50), "");
}

TEST(LinkEndToEnd, TheStoredImageIsTheBuiltImage)
{
    QTemporaryDir dir;
    const QString imagePath = dir.filePath(QStringLiteral("image.bin"));
    StandIn standIn({QStringLiteral("--once"), QStringLiteral("--image"), imagePath, QStringLiteral("--corrupt"),
                     QStringLiteral("7,150:2")});
    ASSERT_FALSE(standIn.Path().empty());

    Designer designer(standIn.Path());
    SetText(designer.project.menus[0].caption, "STOCK");
    designer.project.menus[0].captionOn = 1;
    designer.project.forms[0].dataType[0] = TypeText;
    SetText(designer.project.forms[0].prompt[0], "Item:");
    // The expected image is built from a copy, so designer.project goes to RunDownload as it was
    // set up.
    Project copy = designer.project;
    const TerminalImage expected = BuildTerminalImage(copy);

    NoBar bar;
    EXPECT_TRUE(RunDownload(designer.context, designer.project, designer.preferences, false, false, bar));
    // Exactly one message, the success text, so no retry prompt or error appeared along the way.
    EXPECT_EQ(designer.prompter.Texts(), std::vector<std::string>{"Downloaded completely!"});
    const std::string log = standIn.Finish();
    // The log confirms block 150 was really refused. A clean line would pass the image check
    // without testing the resend.
    EXPECT_NE(log.find("block 150 failed its check"), std::string::npos) << log;
    // The stored file must equal the built image byte for byte, including any zero bytes in it.
    EXPECT_EQ(FileBytes(imagePath), std::string(reinterpret_cast<const char*>(expected.data()), expected.size()));
    EXPECT_EQ(bar.positions.back(), 100);
}

TEST(LinkEndToEnd, ALookupFileArrivesLineForLineThroughTheCradle)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("lookup.txt"));
    const QString in = dir.filePath(QStringLiteral("items.txt"));
    // One input line is 13 0xFF bytes followed by 0x1A, so the transfer must pass these bytes
    // through unchanged.
    const std::string sum3341 = std::string(13, '\xFF') + '\x1A';
    // The input mixes an empty line, the high-byte line, a line starting with 0xC4 and a last line
    // with no line end.
    WriteBytes(in, "4711;Bolts M6\r\n\r\n" + sum3341 + "\r\n\xC4pfel;3\r\nlast line");
    StandIn standIn(
        {QStringLiteral("--once"), QStringLiteral("--lookup"), out, QStringLiteral("--corrupt"), QStringLiteral("1")});
    ASSERT_FALSE(standIn.Path().empty());

    Designer designer(standIn.Path());
    designer.prompter.files = {in.toStdString()};
    NoBar bar;
    EXPECT_TRUE(RunDownload(designer.context, designer.project, designer.preferences, true, true, bar));
    // The first text comes from the file dialog (the prompter's scripted file), the second is the
    // success message.
    EXPECT_EQ(designer.prompter.Texts(), (std::vector<std::string>{"", "Downloaded completely!"}));
    standIn.Finish();
    // Each line arrives as sent, and the last line gains a CRLF it lacked in the input.
    EXPECT_EQ(FileBytes(out), "4711;Bolts M6\r\n\r\n" + sum3341 + "\r\n\xC4pfel;3\r\nlast line\r\n");
}

TEST(LinkEndToEnd, RecordsArriveOnceEachInOrderDespiteFaults)
{
    QTemporaryDir dir;
    std::string records;
    std::string expected;
    // 25 records ITEM1000;0 to ITEM1024;72. The input uses LF line ends and the data file is
    // expected with CRLF.
    for (int i = 0; i < 25; ++i) {
        std::string r = "ITEM" + std::to_string(1000 + i) + ";" + std::to_string(i * 3);
        // Record 13 is replaced by bytes starting with NUL, 0xFF and 0x80, so records are not
        // handled as C strings or 7-bit text.
        if (i == 13)
            r = std::string("\0\xFF\x80", 3) + "binary";
        records += r + "\n";
        expected += r + "\r\n";
    }
    const QString recordsPath = dir.filePath(QStringLiteral("records.txt"));
    WriteBytes(recordsPath, records);
    // Lost answers, refused frames and delays in one run. The result must still be every record
    // once, in order.
    StandIn standIn({QStringLiteral("--once"), QStringLiteral("--records"), recordsPath, QStringLiteral("--lose"),
                     QStringLiteral("3,10,11"), QStringLiteral("--corrupt"), QStringLiteral("5,19:2"),
                     QStringLiteral("--delay"), QStringLiteral("2")});
    ASSERT_FALSE(standIn.Path().empty());

    Designer designer(standIn.Path());
    const QString data = dir.filePath(QStringLiteral("data.txt"));
    designer.prompter.files = {data.toStdString()};
    NoBox box;
    // RunReceive returns the number of records received: 25, not more, although some are resent
    // after lost answers.
    EXPECT_EQ(RunReceive(designer.context, designer.preferences, false, box, [](const std::string&) {}), 25);
    EXPECT_EQ(designer.prompter.Texts(),
              (std::vector<std::string>{"", "Done : 25 records received.\nView the received data?"}));
    // One Show per record: a resent record is not shown again.
    EXPECT_EQ(box.shown, 25);
    EXPECT_EQ(FileBytes(data), expected);
    const std::string log = standIn.Finish();
    // Proves the answer to record 10 was really dropped, so the exact count above covered a
    // duplicate.
    EXPECT_NE(log.find("answer to record 10 lost"), std::string::npos) << log;
}

TEST(LinkEndToEnd, AnUnpluggedLineEndsTheTransferAtOnce)
{
    // The stand-in's pseudo-terminal is closed in the middle of a download,
    // of a lookup file and of a receive, as a pulled cable or cradle takes
    // the device away: each transfer ends within a second of the loss
    // (waiting would take 3 s for a reply, 5.5 s for records), a download
    // is not reported complete, and a receive keeps and counts the records
    // it acknowledged.
    QTemporaryDir dir;
    const QString lookup = dir.filePath(QStringLiteral("items.txt"));
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "ITEM" + std::to_string(i) + ";" + std::to_string(i * 7) + "\r\n";
    WriteBytes(lookup, lines);
    const QString data = dir.filePath(QStringLiteral("data.txt"));

    enum class What { Application, Lookup, Receive };
    struct Case {
        const char* name;
        What what;
        int unplugAfter;
        std::string firstMessage;  // what the user is told first, up to the port's own words
    };
    // Every case's message contains this phrase. The receive case has no "Error on downloading!"
    // before it, so its expected start drops the leading newline.
    const std::string lost = "\nThe port went away in the middle of the transfer (";
    const Case cases[] = {
        {"download", What::Application, 60, "Error on downloading!" + lost},
        {"lookup file", What::Lookup, 12, "Error on downloading!" + lost},
        {"receive", What::Receive, 4, lost.substr(1)},
    };
    for (const Case& c : cases) {
        StandInOptions options;
        options.faults.unplugAfter = c.unplugAfter;
        for (int i = 0; i < 20; ++i)
            options.records.push_back("R" + std::to_string(i));
        test::StandInThread standIn(options);
        ASSERT_FALSE(standIn.Path().empty());
        Designer designer(standIn.Path());
        NoBar bar;
        NoBox box;
        int result = 0;
        switch (c.what) {
        case What::Application:
            result = RunDownload(designer.context, designer.project, designer.preferences, false, false, bar);
            break;
        case What::Lookup:
            designer.prompter.files = {lookup.toStdString()};
            result = RunDownload(designer.context, designer.project, designer.preferences, false, true, bar);
            break;
        case What::Receive:
            designer.prompter.files = {data.toStdString()};
            result = RunReceive(designer.context, designer.preferences, false, box, [](const std::string&) {});
            break;
        }
        // Taken right after the transfer returns. Its distance from the unplug must stay under 1
        // s, far below the 3 s and 5.5 s waits a time-out would take.
        const auto ended = std::chrono::steady_clock::now();
        const auto unplugged = standIn.UnpluggedAt();
        ASSERT_TRUE(unplugged) << c.name;
        EXPECT_LT(ended - *unplugged, std::chrono::seconds(1)) << c.name;

        std::vector<std::string> texts = designer.prompter.Texts();
        // Lookup and receive first show a file dialog. Dropping that text makes texts[0] the error
        // message in every case.
        if (c.what != What::Application)
            texts.erase(texts.begin());  // the file dialog
        ASSERT_FALSE(texts.empty()) << c.name;
        // rfind at position 0 is a prefix test. The message must start with the expected words,
        // the device path and ": ", followed by the port's own reason.
        EXPECT_EQ(texts[0].rfind(c.firstMessage + standIn.Path() + ": ", 0), 0u) << c.name << ": " << texts[0];
        if (c.what == What::Receive) {
            // A receive stopped by a loss returns -1 but keeps the five records already written.
            EXPECT_EQ(result, -1);
            EXPECT_EQ(texts.at(1), "The 5 records received before the transfer stopped were kept in the data file.\n"
                                   "View the received data?");
            EXPECT_EQ(FileBytes(data), "R0\r\nR1\r\nR2\r\nR3\r\nR4\r\n");
        } else {
            // A download stopped by a loss returns 0, and besides the error the user sees only the
            // retry question.
            EXPECT_EQ(result, 0) << c.name << ": never reported complete";
            EXPECT_EQ(texts, (std::vector<std::string>{texts[0], "Failed to download, would you like to retry?"}))
                << c.name;
        }
    }
}

TEST(LinkEndToEnd, AStandInOnADeviceThatGoesAwayStopsAndSaysSo)
{
    // The stand-in serves a device (here the far side of a pseudo-terminal);
    // the device goes away as an unplugged adapter does. It must end with
    // the reason, not wait on a line that answers every read at once.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);  // the stand-in must not hold it
    ASSERT_GE(master, 0);
    // grantpt and unlockpt must succeed before the slave named by ptsname can be opened.
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(::ptsname(master));
    StandIn standIn({device});
    ASSERT_EQ(standIn.Path(), device.toStdString());
    ::close(master);
    const std::string printed = standIn.Finish();
    EXPECT_NE(printed.find("the line went away: " + device.toStdString() + ": "), std::string::npos) << printed;
    EXPECT_EQ(standIn.ExitCode(), 1);
}

TEST(LinkEndToEnd, ToolCommands)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString project = dir.filePath(QStringLiteral("p.KPR"));
    const QString image = dir.filePath(QStringLiteral("p.bin"));
    const QString stored = dir.filePath(QStringLiteral("stored.bin"));
    const QStringList common = {QStringLiteral("--program-folder"), folder};

    // The terminal falls silent after record 2: the three records that
    // arrived stay in the file, and the user is told so. Eleven silent
    // windows pass before the time-out; the other cases run meanwhile.
    const QString sixRecords = dir.filePath(QStringLiteral("six.txt"));
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    WriteBytes(sixRecords, "r0\nr1\nr2\nr3\nr4\nr5\n");
    // No --once, and the records stop after record 2: the receive below must end on its own
    // time-out.
    StandIn silent({QStringLiteral("--records"), sixRecords, QStringLiteral("--silent-after"), QStringLiteral("2")});
    // Started before the other cases so its long time-out overlaps them. It is collected at the
    // end of the test.
    ToolRun silentReceive(
        QStringList{QStringLiteral("receive"), kept, QStringLiteral("--port"), QString::fromStdString(silent.Path())} +
        common);

    WriteRunnableProject(project);
    // The image command writes a fixed-size image: 20000 bytes for this project.
    ASSERT_EQ(RunTool(QStringList{QStringLiteral("image"), project, image} + common).exitCode, 0);
    EXPECT_EQ(FileBytes(image).size(), 20000u);
    {
        StandIn standIn({QStringLiteral("--once"), QStringLiteral("--image"), stored});
        const Tool t = RunTool(QStringList{QStringLiteral("download"), project, QStringLiteral("--port"),
                                           QString::fromStdString(standIn.Path()), QStringLiteral("--baud"),
                                           QStringLiteral("38400")} +
                               common);
        EXPECT_EQ(t.exitCode, 0) << t.err;
        standIn.Finish();
        EXPECT_EQ(FileBytes(stored), FileBytes(image));
    }
    {
        StandIn standIn({QStringLiteral("--full"), QStringLiteral("10")});
        const Tool t = RunTool(QStringList{QStringLiteral("download"), project, QStringLiteral("--port"),
                                           QString::fromStdString(standIn.Path())} +
                               common);
        EXPECT_EQ(t.exitCode, 1);
        // The port's line at the end goes to stdout, and a failure to stderr too.
        const std::string line = standIn.Path() + ": Memory full for Terminal!\n";
        // stderr holds both error lines and the port's summary line. stdout holds only the summary
        // line.
        EXPECT_EQ(t.err,
                  "Error: Memory full for Terminal!\nError: Failed to download, would you like to retry?\n" + line);
        EXPECT_EQ(t.out, line);
    }
    {
        const QString records = dir.filePath(QStringLiteral("records.txt"));
        const QString data = dir.filePath(QStringLiteral("data.txt"));
        WriteBytes(records, "a\nb\n");
        StandIn standIn({QStringLiteral("--once"), QStringLiteral("--records"), records});
        const Tool t = RunTool(QStringList{QStringLiteral("receive"), data, QStringLiteral("--port"),
                                           QString::fromStdString(standIn.Path())} +
                               common);
        EXPECT_EQ(t.exitCode, 0) << t.err;
        EXPECT_EQ(FileBytes(data), "a\r\nb\r\n");
    }
    // Nothing exists at this path, so opening the port fails before any transfer.
    const Tool missing = RunTool(QStringList{QStringLiteral("receive"), dir.filePath(QStringLiteral("x.txt")),
                                             QStringLiteral("--port"), dir.filePath(QStringLiteral("no-device"))} +
                                 common);
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Error: Cannot open the COM port!"), std::string::npos) << missing.err;

    const Tool t = silentReceive.Finish();
    EXPECT_EQ(t.exitCode, 1);
    // The silent receive reports the time-out, what was kept, and a summary line with the device
    // path. The file keeps records r0 to r2.
    EXPECT_EQ(t.err,
              "Error: Time out!\nReceive Data: The 3 records received before the transfer stopped were "
              "kept in the data file.\nView the received data?\n" +
                  silent.Path() +
                  ": Time out! The 3 records received before the transfer stopped were kept in the data file.\n");
    EXPECT_EQ(FileBytes(kept), "r0\r\nr1\r\nr2\r\n");
}

// A project file and its image, as kestrin-tool makes them, in `dir`.
struct ToolProject {
    QString folder;
    QString project;
    std::string image;
    QStringList common;
    // Writes the runnable project and asks the tool for its image. `image` then holds the bytes a
    // terminal must store after a download.
    explicit ToolProject(const QTemporaryDir& dir)
        : folder(dir.path()), project(dir.filePath(QStringLiteral("p.KPR"))),
          common({QStringLiteral("--program-folder"), dir.path()})
    {
        const QString imagePath = dir.filePath(QStringLiteral("p.bin"));
        WriteRunnableProject(project);
        // EXPECT rather than ASSERT, so a failed image build still leaves `image` set (possibly to
        // "<missing>"), and later comparisons fail visibly.
        EXPECT_EQ(RunTool(QStringList{QStringLiteral("image"), project, imagePath} + common).exitCode, 0);
        image = FileBytes(imagePath);
    }
    // Arguments in the order: command, file, --port with the device, then `more`, then the
    // program-folder option.
    Tool Run(const QString& command, const QString& file, const std::string& port, QStringList more = {}) const
    {
        return RunTool(QStringList{command, file, QStringLiteral("--port"), QString::fromStdString(port)} + more +
                       common);
    }
};

TEST(LinkEndToEnd, FourTerminalsAtOnceOneOfThemUnplugged)
{
    // kestrin-tool download serves four stand-ins at once; the third is
    // unplugged in the middle. Three take the application, one fails, the
    // exit status is 1, and one line per port says which.
    QTemporaryDir dir;
    const ToolProject p(dir);
    std::vector<std::unique_ptr<StandIn>> standIns;
    std::vector<QString> images;
    for (int i = 0; i < 4; ++i) {
        images.push_back(dir.filePath(QStringLiteral("image%1.bin").arg(i)));
        // Terminal 2 (the third) gets only --unplug-after 30, so it neither ends after one
        // transfer nor stores an image. The others store their image and end.
        standIns.push_back(std::make_unique<StandIn>(
            i == 2 ? QStringList{QStringLiteral("--unplug-after"), QStringLiteral("30")}
                   : QStringList{QStringLiteral("--once"), QStringLiteral("--image"), images.back()}));
        ASSERT_FALSE(standIns.back()->Path().empty());
    }
    const auto path = [&](int i) { return standIns[static_cast<std::size_t>(i)]->Path(); };
    // The first by its COM number.
    WriteBytes(QDir(p.folder).filePath(QStringLiteral("ComPorts.ini")), "COM3=" + path(0) + "\n");
    // Four --port options in one download command. The tool serves all four at once.
    QStringList args{QStringLiteral("download"), p.project};
    // COM3 is resolved through ComPorts.ini to path(0); the others are device paths.
    for (const QString& port : {QStringLiteral("COM3"), QString::fromStdString(path(1)),
                                QString::fromStdString(path(2)), QString::fromStdString(path(3))})
        args << QStringLiteral("--port") << port;
    const Tool t = RunTool(args + p.common);

    EXPECT_EQ(t.exitCode, 1) << t.err;
    // The failure line names the port twice: once as the line prefix and once inside the reason
    // from the port.
    const std::string failed = path(2) + ": Error on downloading! The port went away in the middle of the transfer (" +
                               path(2) +
                               ": the line hung up): the cable or the cradle was unplugged. Plug it in "
                               "again and start the transfer again.\n";
    // stdout has one line per port, in the order the ports were given. The COM name is printed
    // before the path it maps to.
    EXPECT_EQ(t.out, "COM3 " + path(0) + ": Downloaded completely!\n" + path(1) + ": Downloaded completely!\n" +
                         failed + path(3) + ": Downloaded completely!\n");
    EXPECT_NE(t.err.find("COM3 " + path(0) + ": Download: Downloaded completely!\n"), std::string::npos) << t.err;
    EXPECT_NE(t.err.find(path(2) + ": Error: Failed to download, would you like to retry?\n"), std::string::npos)
        << t.err;
    // The last bytes of stderr must be exactly the failure line.
    EXPECT_EQ(t.err.substr(t.err.size() - failed.size()), failed) << "the failure is on stderr too";
    // Only the three served terminals are finished and checked. Each must hold the same image as
    // the image command made.
    for (int i : {0, 1, 3}) {
        standIns[static_cast<std::size_t>(i)]->Finish();
        EXPECT_TRUE(FileBytes(images[static_cast<std::size_t>(i)]) == p.image) << "terminal " << i;
    }
    EXPECT_NE(standIns[2]->Finish().find("unplugged after frame 30"), std::string::npos);
}

TEST(LinkEndToEnd, RecordsFromTwoTerminalsAtOnceIntoTheirOwnFiles)
{
    QTemporaryDir dir;
    const ToolProject p(dir);
    const QString first = dir.filePath(QStringLiteral("first.txt"));
    const QString second = dir.filePath(QStringLiteral("second.txt"));
    WriteBytes(first, "a1\na2\n");
    WriteBytes(second, "b1\nb2\nb3\n");
    StandIn one({QStringLiteral("--once"), QStringLiteral("--records"), first});
    StandIn two({QStringLiteral("--once"), QStringLiteral("--records"), second});
    const QString outOne = dir.filePath(QStringLiteral("out1.txt"));
    const QString outTwo = dir.filePath(QStringLiteral("out2.txt"));
    // Two files and two ports: the first file goes with the first port.
    const Tool t = RunTool(QStringList{QStringLiteral("receive"), outOne, outTwo, QStringLiteral("--port"),
                                       QString::fromStdString(one.Path()), QStringLiteral("--port"),
                                       QString::fromStdString(two.Path())} +
                           p.common);
    EXPECT_EQ(t.exitCode, 0) << t.err;
    // Each port reports its own count, 2 and 3, so the records did not cross between files.
    EXPECT_EQ(t.out, one.Path() + ": Done : 2 records received.\n" + two.Path() + ": Done : 3 records received.\n");
    EXPECT_EQ(FileBytes(outOne), "a1\r\na2\r\n");
    EXPECT_EQ(FileBytes(outTwo), "b1\r\nb2\r\nb3\r\n");

    // One file for each port, and one transfer for each port.
    const auto usage = [&](QStringList more) {
        return RunTool(QStringList{QStringLiteral("receive"), outOne} + more + p.common).exitCode;
    };
    // Two ports but one file: the counts must match.
    EXPECT_EQ(
        usage({QStringLiteral("--port"), QStringLiteral("COM1"), QStringLiteral("--port"), QStringLiteral("COM2")}), 2);
    // COM1 and com1 count as the same port, and --force does not allow two transfers on one port.
    EXPECT_EQ(usage({outTwo, QStringLiteral("--port"), QStringLiteral("COM1"), QStringLiteral("--port"),
                     QStringLiteral("com1"), QStringLiteral("--force")}),
              2);
}

TEST(LinkEndToEnd, ALateOrLongReplyNeverPassesForTheNextFrame)
{
    QTemporaryDir dir;
    const ToolProject p(dir);
    struct Case {
        const char* name;
        QStringList faults;
        const char* logged;
    };
    // Each case delays or lengthens one reply and then refuses the next block once. A stale reply
    // taken as the answer to the next block would leave a block missing.
    const Case cases[] = {
        {"late reply to block 198, block 199 refused once",
         {QStringLiteral("--late"), QStringLiteral("198"), QStringLiteral("--corrupt"), QStringLiteral("199")},
         "reply to block 198 sent late"},
        {"reply to block 2 over 10 bytes, block 3 refused once",
         {QStringLiteral("--long-reply"), QStringLiteral("2"), QStringLiteral("--corrupt"), QStringLiteral("3")},
         "reply to block 2 over 10 bytes"},
    };
    // A lookup line sent again after a late reply is stored twice (a line
    // carries no number); the refused line after it still arrives. It waits
    // out its late reply while the download cases run.
    const QString items = dir.filePath(QStringLiteral("items.txt"));
    const QString lines = dir.filePath(QStringLiteral("lines.txt"));
    WriteBytes(items, "A\r\nB\r\n");
    StandIn lookupStandIn({QStringLiteral("--once"), QStringLiteral("--lookup"), lines, QStringLiteral("--late"),
                           QStringLiteral("0"), QStringLiteral("--corrupt"), QStringLiteral("2")});
    ToolRun lookup(QStringList{QStringLiteral("lookup"), items, QStringLiteral("--port"),
                               QString::fromStdString(lookupStandIn.Path())} +
                   p.common);

    for (const Case& c : cases) {
        const QString stored = dir.filePath(QStringLiteral("stored.bin"));
        // Removed before each case, so a passing compare cannot come from the previous case's
        // file.
        QFile::remove(stored);
        StandIn standIn(QStringList{QStringLiteral("--once"), QStringLiteral("--image"), stored} + c.faults);
        const Tool t = p.Run(QStringLiteral("download"), p.project, standIn.Path());
        EXPECT_EQ(t.exitCode, 0) << c.name << t.err;
        const std::string log = standIn.Finish();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << log;
        // The stored image must equal the built image, so every block arrived once and in its
        // place.
        EXPECT_TRUE(FileBytes(stored) == p.image) << c.name << ": the terminal holds every block";
    }

    const Tool t = lookup.Finish();
    EXPECT_EQ(t.exitCode, 0) << t.err;
    lookupStandIn.Finish();
    // "A" appears twice because it was sent again after its late reply, and B still arrives after
    // its refusal.
    EXPECT_EQ(FileBytes(lines), "A\r\nA\r\nB\r\n");
}

TEST(LinkEndToEnd, NoiseOnASequenceByteLosesNoRecord)
{
    QTemporaryDir dir;
    const ToolProject p(dir);
    const QString records = dir.filePath(QStringLiteral("records.txt"));
    WriteBytes(records, "r0\nr1\nr2\nr3\nr4\nr5\n");
    {
        const QString data = dir.filePath(QStringLiteral("data.txt"));
        // --bad-sequence damages the sequence byte of a record. The receive must still get all six
        // records once each.
        StandIn standIn({QStringLiteral("--once"), QStringLiteral("--records"), records,
                         QStringLiteral("--bad-sequence"), QStringLiteral("3,0")});
        const Tool t = p.Run(QStringLiteral("receive"), data, standIn.Path());
        EXPECT_EQ(t.exitCode, 0) << t.err;
        EXPECT_EQ(t.err, "Receive Data: Done : 6 records received.\nView the received data?\n");
        EXPECT_EQ(t.out, standIn.Path() + ": Done : 6 records received.\n");
        EXPECT_EQ(FileBytes(data), "r0\r\nr1\r\nr2\r\nr3\r\nr4\r\nr5\r\n");
        const std::string log = standIn.Finish();
        EXPECT_NE(log.find("record 3 sent with sequence byte 2"), std::string::npos) << log;
        EXPECT_NE(log.find("upload done: 6 records sent"), std::string::npos) << log;
    }
    {
        // A record that never arrives whole ends the transfer after eleven
        // refusals; the records before it are kept.
        const QString data = dir.filePath(QStringLiteral("kept.txt"));
        // No --once, and record 2 keeps failing its check. After eleven refusals in a row the
        // receive must stop.
        StandIn standIn({QStringLiteral("--records"), records, QStringLiteral("--corrupt"), QStringLiteral("2:1000")});
        const Tool t = p.Run(QStringLiteral("receive"), data, standIn.Path());
        EXPECT_EQ(t.exitCode, 1);
        EXPECT_EQ(t.err, "Error: The terminal sent 11 frames in a row that were damaged or out of order: the transfer "
                         "was stopped.\nReceive Data: The 2 records received before the transfer stopped were kept in "
                         "the data file.\nView the received data?\n" +
                             standIn.Path() +
                             ": The terminal sent 11 frames in a row that were damaged or out of order: the transfer "
                             "was stopped. The 2 records received before the transfer stopped were kept in the data "
                             "file.\n");
        // Only r0 and r1 were acknowledged before record 2, so only they are kept.
        EXPECT_EQ(FileBytes(data), "r0\r\nr1\r\n");
    }
}

TEST(LinkEndToEnd, AnExistingDataFileSurvivesAFailedReceive)
{
    QTemporaryDir dir;
    const ToolProject p(dir);
    const QString data = dir.filePath(QStringLiteral("data.txt"));
    const std::string old = "collected yesterday\r\n";
    WriteBytes(data, old);
    const QString records = dir.filePath(QStringLiteral("records.txt"));
    WriteBytes(records, "new\n");

    // An existing data file without --force or --append is refused before any port is used, so
    // /dev/null is never opened as a line.
    const Tool refused = p.Run(QStringLiteral("receive"), data, "/dev/null");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "kestrin-tool receive: " + data.toStdString() + " exists; --force replaces it, --append adds to it\n");
    // --force passes that check, but the port cannot be opened. The old file must survive this
    // too.
    const Tool noPort = p.Run(QStringLiteral("receive"), data, dir.filePath(QStringLiteral("no-device")).toStdString(),
                              {QStringLiteral("--force")});
    EXPECT_EQ(noPort.exitCode, 1);
    {
        StandIn empty({QStringLiteral("--once")});
        EXPECT_EQ(p.Run(QStringLiteral("receive"), data, empty.Path(), {QStringLiteral("--force")}).exitCode, 1);
    }
    // After all three failures the old content is unchanged.
    EXPECT_EQ(FileBytes(data), old) << "byte for byte";
    // Exactly one entry, hidden files included, matches data.txt*. No leftover file from the
    // failed receives sits beside it.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("data.txt*")}, QDir::Files | QDir::Hidden).size(), 1);
    {
        StandIn standIn({QStringLiteral("--once"), QStringLiteral("--records"), records});
        // --append keeps the old lines and adds the new record after them.
        EXPECT_EQ(p.Run(QStringLiteral("receive"), data, standIn.Path(), {QStringLiteral("--append")}).exitCode, 0);
    }
    EXPECT_EQ(FileBytes(data), old + "new\r\n");
    {
        StandIn standIn({QStringLiteral("--once"), QStringLiteral("--records"), records});
        // --force replaces the file with just the received record.
        EXPECT_EQ(p.Run(QStringLiteral("receive"), data, standIn.Path(), {QStringLiteral("--force")}).exitCode, 0);
    }
    EXPECT_EQ(FileBytes(data), "new\r\n");

    // Ends without a line end: an append must first add CRLF, or "new" would be joined to "OLD".
    WriteBytes(data, "OLD");  // a last line without a line end
    {
        StandIn standIn({QStringLiteral("--once"), QStringLiteral("--records"), records});
        const Tool added = p.Run(QStringLiteral("receive"), data, standIn.Path(), {QStringLiteral("--append")});
        EXPECT_EQ(added.exitCode, 0);
        // The tool must print the note about the added line end for this file.
        EXPECT_NE(added.err.find(AppendNewLineNote(data.toStdString())), std::string::npos) << added.err;
    }
    EXPECT_EQ(FileBytes(data), "OLD\r\nnew\r\n");
}

TEST(LinkEndToEnd, TheStandInReadsItsRecordsAsItSendsThem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's own mappings count against the data limit";
#endif
    // 32 MiB of records for a stand-in allowed 16 MiB of data: a file read
    // whole does not fit; read as sent, the stand-in starts, then uploads.
    QTemporaryDir dir;
    const QString records = dir.filePath(QStringLiteral("records.txt"));
    {
        QFile file(records);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 1000 records of 200 'R' plus LF is 201000 bytes. 160 such blocks give 32,160,000 bytes,
        // about twice the 16 MiB (16 << 20 = 16,777,216 bytes) limit below.
        const QByteArray block = (QByteArray(200, 'R') + '\n').repeated(1000);
        for (int i = 0; i < 160; ++i)
            file.write(block);
        file.write("last record\n");
    }
    QProcess limited;
    limited.start(QStringLiteral("prlimit"), {QStringLiteral("--data=%1").arg(16 << 20), QStringLiteral(KESTRIN_TOOL),
                                              QStringLiteral("standin"), QStringLiteral("--records"), records});
    ASSERT_TRUE(limited.waitForStarted(5000));
    // Waits for the first line of stdout, which is taken to be the device path.
    while (!limited.canReadLine() && limited.waitForReadyRead(10000)) {}
    const std::string device = limited.readLine().trimmed().toStdString();
    EXPECT_EQ(device.rfind("/dev/", 0), 0u) << device << limited.readAllStandardError().toStdString();
    // If the device cannot be opened, the exchange is skipped and the path check above has already
    // reported the problem.
    if (auto port = OpenSerialDevice(device)) {
        port->Apply(LineSettings{115200, false, false});
        SteadyClock clock;
        ASSERT_EQ(Connect(*port, clock), ConnectResult::Connected);
        std::string frame;
        // Reads 3 s pieces until the frame ends in CR.
        while (frame.empty() || frame.back() != kCr)
            frame += port->ReceiveUntil(kCr, kReadPiece, 3000);
        // The first frame must be record 0 with its 200 bytes, so reading started at the start of
        // the file.
        EXPECT_EQ(frame, RecordFrame(0, std::string(200, 'R')));
    }
    limited.terminate();
    limited.waitForFinished(5000);
}

TEST(LinkEndToEnd, TheCradleAnswersTransferAfterTransfer)
{
    // One stand-in for several transfers in a row, as a terminal sits in its
    // cradle: the cradle answers between the terminal's exchanges and during
    // them.
    QTemporaryDir dir;
    const ToolProject p(dir);
    const QString records = dir.filePath(QStringLiteral("records.txt"));
    WriteBytes(records, "x\n");
    StandIn standIn({QStringLiteral("--records"), records});
    for (int i = 0; i < 2; ++i) {
        const Tool t = p.Run(QStringLiteral("download"), p.project, standIn.Path(), {QStringLiteral("--cradle")});
        EXPECT_EQ(t.exitCode, 0) << "download " << i << ": " << t.err;
    }
    const QString data = dir.filePath(QStringLiteral("data.txt"));
    const Tool r = p.Run(QStringLiteral("receive"), data, standIn.Path(), {QStringLiteral("--cradle")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Tool d = p.Run(QStringLiteral("download"), p.project, standIn.Path(), {QStringLiteral("--cradle")});
    EXPECT_EQ(d.exitCode, 0) << d.err;
}

}  // namespace
}  // namespace kestrin

int main(int argc, char** argv)
{
    // QSerialPort needs the application object of its thread.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The QCoreApplication made above lives until RUN_ALL_TESTS returns, so every test runs while
    // it exists.
    return RUN_ALL_TESTS();
}
