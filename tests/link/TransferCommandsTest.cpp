/*
 * Tests the download, lookup-file and receive commands by running them against a fake serial port
 * driven by a fake clock and a scripted prompter. Each test checks the command's return value, the
 * dialogs shown in order, the messages sent and the files left on disk. Bench holds one run's
 * state: its LinkContext opens the one fake port or fails with a set reason, and counts every
 * attempt, while UnplugAtSend wraps the port's responder so the line is marked lost at a chosen
 * send. Bar and CountBox log progress calls so their order can be compared. Table cases build a
 * fresh Bench each, so nothing carries between cases.
 */
#include "link/TransferCommands.h"

#include "FakeLink.h"
#include "base/ScriptedPrompter.h"
#include "link/LinkProtocol.h"
#include "session/Preferences.h"
#include "tests/support/ExpectShown.h"
#include "tests/support/TestSupport.h"
#include "text/TextCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrin {
namespace {

using test::ExpectShown;
using test::FakeClock;
using test::FakePort;
using test::PortRef;
using test::Says;
using test::Silence;
using Icon = Prompter::Icon;
using Shown = ScriptedPrompter::Shown;

// A transfer command against a fake line, with the prompter's answers.
struct Bench {
    test::EnglishTexts texts;
    TextCatalogue& catalogue = texts.catalogue;
    ScriptedPrompter prompter;
    FakeClock clock;
    // Declared after clock because the port is built from it; members are initialised in
    // declaration order, which is also why context comes after everything it refers to.
    FakePort port{clock};
    LinkSession session;
    Preferences preferences;
    Project project;
    // portOpens, trouble and opened are read by the opener at call time, so a test can set them
    // after the Bench is built.
    bool portOpens = true;
    std::string trouble;  // why the port does not open
    int opened = 0;
    // The opener counts every attempt, failed ones included, and on failure copies trouble into
    // why and returns null. Otherwise it returns a PortRef to the same fake port, so a retry that
    // reopens the port still writes to one sent log.
    LinkContext context{prompter, catalogue, clock,
                        [this](int, std::string& why) -> std::unique_ptr<Port> {
                            ++opened;
                            if (!portOpens)
                                why = trouble;
                            return portOpens ? std::make_unique<PortRef>(port) : nullptr;
                        },
                        session};

    // The device goes away when the terminal is sent its `sends`-th message.
    void UnplugAtSend(int sends)
    {
        // Negative leaves the line plugged in; cases default to -1.
        if (sends < 0)
            return;
        // The current responder is captured by value and chained to, so this must be called after
        // the case's terminal is installed or the wrapper forwards to the wrong one.
        auto terminal = port.responder;
        port.responder = [this, sends, terminal](std::string_view s) {
            // Once the sent log holds `sends` messages, the loss is stamped at the fake clock's
            // current time; the outcome checks then expect neither the clock nor the sent count to
            // move past that point.
            if (static_cast<int>(port.sent.size()) == sends)
                port.lostAt = clock.now;
            // With no terminal the line stays silent.
            return terminal ? terminal(s) : Silence();
        };
    }
    QTemporaryDir dir;

    // SuccessDetails and DialogBoxAndViewer expect this baud index to be applied to the port as
    // 57600.
    Bench() : project(*test::NewProject(texts.defaults)) { preferences.baudIndex = 1; }
    // Builds a path inside the temporary directory without creating the file.
    std::string Path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    std::string Write(const char* name, const std::string& bytes) const { return test::WriteFile(dir, name, bytes); }
};

// Keeps the open/close order and only the last position, so a test can check that the bar opened
// once, closed once and finished at 100.
class Bar final : public DownloadProgress {
public:
    void Open() override { events.push_back("open"); }
    void SetPosition(int p) override { last = p; }
    void Close() override { events.push_back("close"); }
    std::vector<std::string> events;
    // Stays -1 until SetPosition is first called.
    int last = -1;
};

// Logs every call as one string, with the sizing text prefixed by "open ", so the whole sequence
// compares as a single vector.
class CountBox final : public ReceiveProgress {
public:
    void Open(const std::string& sizing) override { events.push_back("open " + sizing); }
    void Show(const std::string& label) override { events.push_back(label); }
    void Close() override { events.push_back("close"); }
    std::vector<std::string> events;
};

// Expected record of an error box: kind "message", caption "Error", and a Warning icon unless the
// receive cases pass Icon::None.
Shown Error(const std::string& text, Icon icon = Icon::Warning)
{
    return {"message", "Error", text, icon};
}
// The yes/no question after a failed download; EveryOutcome scripts no answer and expects the run
// to end false, while RetryStartsAgain answers Yes.
Shown Retry()
{
    return {"yesno", "Error", "Failed to download, would you like to retry?", Icon::Question};
}
Shown Downloaded()
{
    return {"message", "Download", "Downloaded completely!", Icon::Information};
}
// kind is "message" or "yesno"; every receive result box has the caption "Receive Data" and no
// icon.
Shown Upload(const char* kind, const std::string& text)
{
    return {kind, "Receive Data", text, Icon::None};
}

FakePort::Reaction Ack()
{
    return Says("ACK\r");
}

// Appended after a newline to the failing step's own error text when the port is lost.
const std::string kLost = "The port went away in the middle of the transfer (the line hung up): the cable or the "
                          "cradle was unplugged. Plug it in again and start the transfer again.";

TEST(DownloadCommand, EveryOutcome)
{
    // A null terminal leaves the port without a responder, so it never answers; trouble is the
    // opener's reason when the port does not open.
    struct Case {
        const char* name;
        bool portOpens;
        bool applyOk;
        std::function<FakePort::Reaction(std::string_view)> terminal;
        std::vector<Shown> shown;
        bool ok;
        int unplugAtSend = -1;
        std::string trouble = {};
    };
    // Counts 103-byte frames for the FULL case, whose terminal answers FULL to the third and ACK
    // otherwise; it lives outside the table so that lambda can capture it by reference.
    int blocks = 0;
    const Case cases[] = {
        {"success", true, true, [](std::string_view) { return Ack(); }, {Downloaded()}, true},
        {"port cannot be opened", false, true, nullptr, {Error("Cannot open the COM port!")}, false},
        {"line settings rejected", true, false, nullptr, {Error("Error on setting communication state")}, false},
        {"no ACK to 3 handshakes",
         true,
         true,
         [](std::string_view) { return Says("NAK\r"); },
         {Error("Terminal is not ready!"), Retry()},
         false},
        {"FULL to a frame",
         true,
         true,
         [&](std::string_view s) { return s.size() == 103 && ++blocks == 3 ? Says("FULL\r") : Ack(); },
         {Error("Memory full for Terminal!"), Retry()},
         false},
        {"7 failed tries of one frame",
         true,
         true,
         [](std::string_view s) { return s.size() == 103 && s[102] == 9 ? Silence() : Ack(); },
         {Error("Error on downloading!"), Retry()},
         false},
        {"port cannot be opened, and why",
         false,
         true,
         nullptr,
         {Error("Cannot open the COM port!\n/dev/ttyUSB3 does not exist: nothing is plugged in under that name.")},
         false,
         -1,
         "/dev/ttyUSB3 does not exist: nothing is plugged in under that name."},
        // Unplugged: the transfer ends at once, and never as a success.
        {"unplugged at the handshake",
         true,
         true,
         [](std::string_view) { return Ack(); },
         {Error("Terminal is not ready!\n" + kLost), Retry()},
         false,
         1,
         ""},
        {"unplugged at block 50",
         true,
         true,
         [](std::string_view) { return Ack(); },
         {Error("Error on downloading!\n" + kLost), Retry()},
         false,
         52,
         ""},
    };
    for (const Case& c : cases) {
        Bench b;
        b.portOpens = c.portOpens;
        b.trouble = c.trouble;
        b.port.applyOk = c.applyOk;
        b.port.responder = c.terminal;
        // Called after the responder is set so that the unplug wrapper chains to the case's
        // terminal.
        b.UnplugAtSend(c.unplugAtSend);
        Bar bar;
        // The two false arguments turn off the cradle and the lookup-file mode, which
        // CradleFailure and the LookupCommand tests turn on.
        EXPECT_EQ(RunDownload(b.context, b.project, b.preferences, false, false, bar), c.ok) << c.name;
        ExpectShown(b.prompter, c.shown, c.name);
        // Only unplug cases set lostAt; after a loss the command must neither wait on the clock
        // nor send anything more.
        if (b.port.lostAt) {
            EXPECT_EQ(b.clock.now, *b.port.lostAt) << c.name << ": nothing waited for after the loss";
            EXPECT_EQ(static_cast<int>(b.port.sent.size()), c.unplugAtSend) << c.name << ": nothing sent after";
        }
        // A purge is expected exactly when the port opened and its settings were applied, that is,
        // whenever there is an open line to close.
        EXPECT_EQ(b.port.purgedLast, c.portOpens && c.applyOk) << c.name << ": input purged before closing";
    }
}

TEST(DownloadCommand, SuccessDetails)
{
    Bench b;
    b.port.responder = [](std::string_view) { return Ack(); };
    Bar bar;
    ASSERT_TRUE(RunDownload(b.context, b.project, b.preferences, false, false, bar));
    EXPECT_EQ(bar.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(bar.last, 100);
    EXPECT_EQ(b.port.sent.front(), kHandshake);
    // 201 messages: the handshake first, then 200 more.
    EXPECT_EQ(b.port.sent.size(), 201u);
    ASSERT_EQ(b.port.applied.size(), 1u);
    EXPECT_EQ(b.port.applied[0].baudRate, 57600);
    // Every sleep on the fake clock is recorded, so an empty list means no fixed delay was used.
    EXPECT_TRUE(b.clock.sleeps.empty()) << "no cradle, no fixed waits";
    EXPECT_EQ(b.project.menus[0].itemName[0][0], ' ') << "the image preparation stays in the project";
}

// The first three handshakes go unanswered, which fails the first attempt as in EveryOutcome; the
// scripted Yes starts a second attempt whose handshake is acknowledged.
TEST(DownloadCommand, RetryStartsAgain)
{
    Bench b;
    int handshakes = 0;
    b.port.responder = [&](std::string_view s) {
        if (s == kHandshake)
            return ++handshakes <= 3 ? Silence() : Ack();
        return Ack();
    };
    b.prompter.answers = {Prompter::Answer::Yes};
    Bar bar;
    EXPECT_TRUE(RunDownload(b.context, b.project, b.preferences, false, false, bar));
    ExpectShown(b.prompter, {Error("Terminal is not ready!"), Retry(), Downloaded()}, "retry");
    EXPECT_EQ(b.opened, 2) << "the port is opened again";
}

// With the cradle flag set and no responder, cradle setup fails, and the run must end before any
// handshake is sent.
TEST(DownloadCommand, CradleFailure)
{
    Bench b;
    Bar bar;
    EXPECT_FALSE(RunDownload(b.context, b.project, b.preferences, true, false, bar));
    ExpectShown(b.prompter, {Error("Failed to configure IR device!")}, "cradle");
    EXPECT_EQ(b.port.CountSent(kHandshake), 0);
}

TEST(LookupCommand, SendsTheChosenFileAndRemembersIt)
{
    Bench b;
    const std::string file = b.Write("items.txt", "A;1\r\nB;2\r\n");
    // The second scripted answer is empty, which the second run below treats as a cancelled
    // dialog.
    b.prompter.files = {file, ""};
    b.port.responder = [](std::string_view) { return Ack(); };
    Bar bar;
    EXPECT_TRUE(RunDownload(b.context, b.project, b.preferences, false, true, bar));
    ExpectShown(b.prompter, {{"open", "", "", Icon::None}, Downloaded()}, "lookup");
    // One frame per line with the CRLF dropped, between the handshake and the closing line.
    EXPECT_EQ(b.port.sent, (std::vector<std::string>{kHandshake, LookupFrame("A;1"), LookupFrame("B;2"), kOverLine}));
    const Prompter::FileRequest& first = b.prompter.fileRequests.at(0);
    EXPECT_EQ(first.filters.at(0).label, "Lookup data files (*.TXT)");
    EXPECT_EQ(first.filters.at(0).pattern, "*.TXT");
    EXPECT_EQ(first.filters.at(1).label, "All files (*.*)");
    EXPECT_EQ(first.defaultExtension, "TXT");
    EXPECT_TRUE(first.mustExist);
    EXPECT_EQ(first.initialPath, "");

    // The empty scripted answer cancels the dialog, so nothing is opened or sent.
    EXPECT_FALSE(RunDownload(b.context, b.project, b.preferences, false, true, bar)) << "cancelled";
    EXPECT_EQ(b.prompter.fileRequests.at(1).initialPath, file) << "the last choice is offered";
    EXPECT_EQ(b.opened, 1) << "a cancelled dialog leaves the port alone";
}

// A terminal that takes every frame, keeping nothing but their count.
class CountingTerminal final : public Port {
public:
    bool Apply(const LineSettings&) override { return true; }
    // Each frame is counted and answered with exactly one ACK line; Receive hands the ACK over
    // once and then clears it, so memory stays flat however many frames arrive.
    bool Send(std::string_view) override
    {
        ++frames;
        reply = kAckLine;
        return true;
    }
    std::string Receive(std::size_t, int) override { return std::exchange(reply, {}); }
    void PurgeInput() override { reply.clear(); }
    std::size_t frames = 0;
    std::string reply;
};

// The bytes of the process's data segment and heap now (VmData).
long DataBytes()
{
    // Linux-only: returns -1 if the status file cannot be read or has no VmData line.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line; !(line = status.readLine()).isEmpty();)
        if (line.startsWith("VmData:"))
            return line.mid(7).trimmed().split(' ').first().toLong() * 1024;
    return -1;
}

TEST(LookupCommand, ALookupFileIsReadInPiecesWhateverItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the data limit would be used up by its own mappings, so the test
    // cannot run.
    GTEST_SKIP() << "AddressSanitizer's own mappings count against the data limit";
#endif
    Bench b;
    // 48 MiB of lines, sent by a process allowed 16 MiB more data than it
    // has: a file read whole does not fit.
    const std::string line = std::string(380, 'x') + "\r\n";
    // (48 << 20) / 382 = 50331648 / 382 = 131758 lines of 382 bytes each (380 x's plus CRLF).
    constexpr int kLines = (48 << 20) / 382;
    QFile file(QString::fromStdString(b.Path("big.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray block = QByteArray::fromStdString(line).repeated(1000);
    // Only whole blocks are written: 131758 / 1000 = 131 blocks, that is 131000 lines or 50042000
    // bytes.
    for (int i = 0; i < kLines / 1000; ++i)
        file.write(block);
    file.close();
    b.prompter.files = {b.Path("big.txt")};
    // Measured before the fork so that the limit is relative to what the process already uses.
    const long data = DataBytes();
    ASSERT_GT(data, 0);
    // The memory limit is set only in the child, so the test process keeps its own limits; the
    // child leaves through _exit with a status code instead of returning into the test framework.
    const pid_t child = ::fork();
    if (child == 0) {
        // Soft and hard limits alike: the current data size plus 16 << 20 = 16777216 bytes, well
        // below the 50 MB file.
        const rlimit limit{static_cast<rlim_t>(data + (16 << 20)), static_cast<rlim_t>(data + (16 << 20))};
        ::setrlimit(RLIMIT_DATA, &limit);
        CountingTerminal terminal;
        b.context.openPort = [&terminal](int, std::string&) { return std::make_unique<PortRef>(terminal); };
        Bar bar;
        // Success requires 131002 frames: the 131000 lines plus the handshake and the closing
        // line.
        const bool sent = RunDownload(b.context, b.project, b.preferences, false, true, bar);
        ::_exit(sent && terminal.frames == static_cast<std::size_t>(kLines / 1000 * 1000) + 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal, or one that reports a failed run or a wrong frame count, fails
    // this check.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST(LookupCommand, RefusedFiles)
{
    struct Case {
        const char* name;
        bool exists;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        // A file that cannot be read is named, with the system's reason.
        {"missing file", false, "", "Cannot open the file!\n{path}: No such file or directory"},
        {"a line too long for a frame", true, "ok\r\n" + std::string(382, 'x') + "\r\n",
         "The lookup file was not sent: line 2 has 382 characters, and a line may have at most 381."},
    };
    for (const Case& c : cases) {
        Bench b;
        const std::string path = c.exists ? b.Write("l.txt", c.bytes) : b.Path("missing.txt");
        b.prompter.files = {path};
        std::string message = c.message;
        // The temporary path is only known at run time, so "{path}" (6 characters) is replaced
        // with it.
        if (const auto at = message.find("{path}"); at != std::string::npos)
            message.replace(at, 6, path);
        Bar bar;
        EXPECT_FALSE(RunDownload(b.context, b.project, b.preferences, false, true, bar)) << c.name;
        // Both refusals come right after the file dialog, and the port is never opened.
        ExpectShown(b.prompter, {{"open", "", "", Icon::None}, Error(message.c_str())}, c.name);
        EXPECT_EQ(b.opened, 0) << c.name << ": nothing is sent";
    }
}

TEST(LookupCommand, RetryChoosesTheFileAgain)
{
    Bench b;
    const std::string file = b.Write("l.txt", "x\r\n");
    // Scripted twice because the retry asks for the file again.
    b.prompter.files = {file, file};
    b.prompter.answers = {Prompter::Answer::Yes};
    int handshakes = 0;
    b.port.responder = [&](std::string_view s) { return s == kHandshake && ++handshakes <= 3 ? Silence() : Ack(); };
    Bar bar;
    EXPECT_TRUE(RunDownload(b.context, b.project, b.preferences, false, true, bar));
    EXPECT_EQ(b.prompter.fileRequests.size(), 2u);
}

std::string FileBytes(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    // "<missing>" marks a file that does not exist, which the receive test expects whenever no
    // file was there and nothing was stored.
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// Results the cases expect: the record count on success, 0 when nothing was received, -1 when a
// started transfer stopped, and -3 when the port or its setup failed.
TEST(ReceiveCommand, EveryOutcome)
{
    const std::string noData = "No data received!";
    struct Case {
        const char* name;
        bool portOpens;
        bool applyOk;
        bool cradle;
        std::vector<std::string> frames;  // after "ACK\r"; empty: terminal silent
        std::string connectReply;
        std::vector<Shown> shown;
        int result;
        std::string records;  // what the file holds; empty: the file is as it was
        int unplugAtSend = -1;
    };
    // Record frames 0 and 1, then the closing line.
    const std::vector<std::string> twoRecords = {RecordFrame(0, "A;1"), RecordFrame(1, "B;2"), kOverLine};
    // Used by the case that sends record 0 and then eleven copies of record 2, each one skipping
    // record 1.
    const std::string refused = "The terminal sent 11 frames in a row that were damaged or out of order: the "
                                "transfer was stopped.";
    const Case cases[] = {
        {"two records",
         true,
         true,
         false,
         twoRecords,
         "ACK\r",
         {Upload("yesno", "Done : 2 records received.\nView the received data?")},
         2,
         "A;1\r\nB;2\r\n"},
        {"port cannot be opened", false, true, false, {}, "", {Error("Cannot open the COM port!", Icon::None)}, -3, ""},
        {"cradle fails", true, true, true, {}, "", {Error("Cannot configure IR device!")}, -3, ""},
        {"line settings rejected", true, false, false, {}, "", {}, -3, ""},
        {"no reply to READ",
         true,
         true,
         false,
         {},
         "",
         {Error("Time out!", Icon::None), Upload("message", noData)},
         0,
         ""},
        {"wrong replies to READ",
         true,
         true,
         false,
         {},
         "NAK\r",
         {Error("Failed to establish connection!", Icon::None), Upload("message", noData)},
         0,
         ""},
        {"OVER before any record", true, true, false, {kOverLine}, "ACK\r", {Upload("message", noData)}, 0, ""},
        {"silence after two records keeps them",
         true,
         true,
         false,
         {RecordFrame(0, "A;1"), RecordFrame(1, "B;2")},
         "ACK\r",
         {Error("Time out!", Icon::None),
          Upload("yesno", "The 2 records received before the transfer stopped were kept in the data file.\n"
                          "View the received data?")},
         -1,
         "A;1\r\nB;2\r\n"},
        {"silence before any record", true, true, false, {}, "ACK\r", {Error("Time out!", Icon::None)}, -1, ""},
        {"eleven refused frames after one record",
         true,
         true,
         false,
         {RecordFrame(0, "A;1"), RecordFrame(2, "C;3"), RecordFrame(2, "C;3"), RecordFrame(2, "C;3"),
          RecordFrame(2, "C;3"), RecordFrame(2, "C;3"), RecordFrame(2, "C;3"), RecordFrame(2, "C;3"),
          RecordFrame(2, "C;3"), RecordFrame(2, "C;3"), RecordFrame(2, "C;3"), RecordFrame(2, "C;3")},
         "ACK\r",
         {Error(refused.c_str()),
          Upload("yesno", "The 1 records received before the transfer stopped were kept in the data file.\n"
                          "View the received data?")},
         -1,
         "A;1\r\n"},
        // Unplugged: the records stored and acknowledged are kept and counted.
        {"unplugged after two records",
         true,
         true,
         false,
         {RecordFrame(0, "A;1"), RecordFrame(1, "B;2"), RecordFrame(2, "C;3"), kOverLine},
         "ACK\r",
         {Error(kLost),
          Upload("yesno", "The 2 records received before the transfer stopped were kept in the data file.\n"
                          "View the received data?")},
         -1,
         "A;1\r\nB;2\r\n",
         3},
        {"unplugged while connecting", true, true, false, twoRecords, "ACK\r", {Error(kLost)}, -1, "", 1},
    };
    // Each case with no file of that name, with one to replace, and with
    // one to add to: a receive that stores nothing leaves it as it was.
    const std::string old = "old line\r\n";
    enum class Before { None, Replace, Append };
    // Every case runs three times: with no file, with a file to replace, and with a file to append
    // to, the last selected through context.appendRecords.
    for (const Before before : {Before::None, Before::Replace, Before::Append}) {
        for (const Case& c : cases) {
            Bench b;
            const std::string path = before == Before::None ? b.Path("data.txt") : b.Write("data.txt", old);
            b.context.appendRecords = before == Before::Append;
            b.prompter.files = {path};
            b.portOpens = c.portOpens;
            b.port.applyOk = c.applyOk;
            // Index of the next frame the fake terminal sends; it is shared across responder
            // calls.
            std::size_t next = 0;
            b.port.responder = [&](std::string_view s) {
                // An empty connectReply leaves READ unanswered; an ACK reply carries the first
                // frame along with it, as the terminal does.
                if (s == kReadCommand) {
                    if (c.connectReply.empty())
                        return Silence();
                    std::string reply = c.connectReply;
                    if (reply == kAckLine && next < c.frames.size())
                        reply += c.frames[next++];  // the first frame follows the terminal's ACK
                    return Says(reply);
                }
                // Each ACK or NAK from the receiver gets the next frame; next > 0 keeps frames
                // from flowing before READ is answered, and silence follows the last frame.
                if ((s == kAckLine || s == kNakLine) && next > 0 && next < c.frames.size())
                    return Says(c.frames[next++]);
                return Silence();
            };
            b.UnplugAtSend(c.unplugAtSend);
            CountBox box;
            std::vector<std::string> viewed;
            const int result =
                RunReceive(b.context, b.preferences, c.cradle, box, [&](const std::string& p) { viewed.push_back(p); });
            EXPECT_EQ(result, c.result) << c.name;
            std::vector<Shown> shown = c.shown;
            // Every receive first shows the save dialog, so it is put ahead of the case's own
            // list.
            shown.insert(shown.begin(), {"save", "", "", Icon::None});
            ExpectShown(b.prompter, shown, c.name);
            const std::string unchanged = before == Before::None ? "<missing>" : old;
            // Nothing stored leaves the file as it was; otherwise appending keeps the old line
            // before the records, and replacing or creating leaves the records alone.
            const std::string expected = c.records.empty()          ? unchanged
                                         : before == Before::Append ? old + c.records
                                                                    : c.records;
            EXPECT_EQ(FileBytes(path), expected) << c.name << ", file before: " << static_cast<int>(before);
            // Exactly one file remains unless there was none and nothing was stored, so no
            // temporary or partial file may be left over.
            EXPECT_EQ(QDir(b.dir.path()).entryList(QDir::Files).size(),
                      before == Before::None && c.records.empty() ? 0 : 1)
                << c.name << ": no file left behind";
            // No answers are scripted here, and the viewer must never be called.
            EXPECT_TRUE(viewed.empty()) << c.name << ": No was answered";
            if (b.port.lostAt) {
                EXPECT_EQ(b.clock.now, *b.port.lostAt) << c.name << ": nothing waited for after the loss";
            }
        }
    }
}

TEST(ReceiveCommand, DialogBoxAndViewer)
{
    Bench b;
    const std::string path = b.Path("data.txt");
    b.prompter.files = {path};
    b.prompter.answers = {Prompter::Answer::Yes};
    std::size_t next = 0;
    const std::vector<std::string> frames = {RecordFrame(0, "x"), RecordFrame(1, "y"), kOverLine};
    b.port.responder = [&](std::string_view s) {
        if (s == kReadCommand)
            return Says("ACK\r" + frames[next++]);
        return next < frames.size() ? Says(frames[next++]) : Silence();
    };
    CountBox box;
    std::vector<std::string> viewed;
    EXPECT_EQ(RunReceive(b.context, b.preferences, false, box, [&](const std::string& p) { viewed.push_back(p); }), 2);
    EXPECT_EQ(viewed, std::vector<std::string>{path});
    // The box opens with the sizing text, gets one label per record, then closes.
    EXPECT_EQ(box.events, (std::vector<std::string>{"open Data received : 0   ", "Data received : 1",
                                                    "Data received : 2", "close"}));
    const Prompter::FileRequest& request = b.prompter.fileRequests.at(0);
    EXPECT_EQ(request.filters.at(0).label, "Data files (*.TXT)");
    EXPECT_EQ(request.filters.at(1).pattern, "*.*");
    EXPECT_TRUE(request.confirmOverwrite);
    EXPECT_EQ(request.initialPath, "");
    EXPECT_EQ(b.port.applied.back().baudRate, 57600);
}

TEST(ReceiveCommand, CancelledAndUncreatable)
{
    Bench cancelled;
    CountBox box;
    // An empty file script cancels the save dialog: the result is 0, the port is never opened, and
    // only that dialog is shown.
    EXPECT_EQ(RunReceive(cancelled.context, cancelled.preferences, false, box, [](const std::string&) {}), 0);
    EXPECT_EQ(cancelled.opened, 0);
    EXPECT_EQ(cancelled.prompter.shown.size(), 1u);

    Bench b;
    b.prompter.files = {b.Path("no/such/folder/data.txt")};
    // The file is created before the port is opened, so a folder that does not exist gives -2 and
    // no opening.
    EXPECT_EQ(RunReceive(b.context, b.preferences, false, box, [](const std::string&) {}), -2);
    // The system's text, then the file's path and the system's reason.
    ExpectShown(b.prompter,
                {{"save", "", "", Icon::None},
                 Error("File open/create failed!\n" + b.Path("no/such/folder/data.txt") + ": No such file or directory",
                       Icon::None)},
                "create");
    EXPECT_EQ(b.opened, 0);
}

TEST(LinkTexts, LanguageSlots)
{
    // An empty catalogue yields the built-in English texts; after slots 4 to 8 are set and the
    // language is made active, the texts come from those slots.
    TextCatalogue catalogue;
    EXPECT_EQ(DownloadProgressTexts(catalogue).caption, "Progress");
    EXPECT_EQ(DownloadProgressTexts(catalogue).label, "Downloading...");
    catalogue.SetSlot(4, "Fertig: ");
    catalogue.SetSlot(5, " Daten. Ansehen?");
    catalogue.SetSlot(6, "Empfangen:");
    catalogue.SetSlot(7, "Fortschritt");
    catalogue.SetSlot(8, "Laden...");
    catalogue.SetLanguageActive(true);
    // Slot 4, then the count, then slot 5, joined with nothing in between.
    EXPECT_EQ(ReceiveDoneQuestion(catalogue, 12), "Fertig: 12 Daten. Ansehen?");
    // Slot 6, a space, then the count.
    EXPECT_EQ(ReceiveCountLabel(catalogue, 3), "Empfangen: 3");
    EXPECT_EQ(ReceiveSizingLabel(catalogue), "Empfangen:");
    EXPECT_EQ(DownloadProgressTexts(catalogue).caption, "Fortschritt");
    EXPECT_EQ(DownloadProgressTexts(catalogue).label, "Laden...");
}

}  // namespace
}  // namespace kestrin
