/*
 * Tests the sending side of the terminal link against FakePort and FakeClock. It covers reading a
 * reply, handshake and frame retries, sending the 200-block application image and a lookup file
 * line by line, and the progress positions reported along the way. Time is simulated: clock.now
 * moves only by the fake port's reply delays and waits, so windows such as the 3000 ms reply wait
 * are asserted to the millisecond. TerminalModel plays a terminal that answers frames strictly in
 * order and can be given per-frame faults. It shows that a reply arriving late, or past its
 * length, is never taken as the answer to a later frame.
 */
#include "link/DownloadEngine.h"

#include "FakeLink.h"
#include "link/LinkProtocol.h"

#include <gtest/gtest.h>

#include <map>

namespace kestrin {
namespace {

using test::FakeClock;
using test::FakePort;
using test::Line;
using test::Says;
using test::Silence;

TEST(ReadReply, TakesTheReplyWhenItsCrArrives)
{
    struct Case {
        const char* name;
        FakePort::Reaction reaction;
        std::string reply;
        std::int64_t elapsed;
    };
    // The reply window is 3000 ms. A CR at 2999 is in time, while a reply at 3002 or one without a
    // CR leaves the read waiting until 3001. At most 10 bytes are kept.
    const Case cases[] = {
        {"at once", Says("ACK\r"), "ACK", 0},
        {"late but in time", Says("ACK\r", 2999), "ACK", 2999},
        {"without CR: the window runs out", Says("ACK"), "ACK", 3001},
        {"silence", Silence(), "", 3001},
        {"longer than 10 bytes: cut at 10", Says("ACKNOWLEDGED\r"), "ACKNOWLEDG", 0},
        {"longer than 10 bytes: read to its CR", Says("0123456789ACK\r"), "0123456789", 0},
        {"after the window", Says("ACK\r", 3002), "", 3001},
    };
    for (const Case& c : cases) {
        Line line;
        line.port.script = {c.reaction};
        line.port.Send("x");
        EXPECT_EQ(ReadReply(line.port, line.clock), c.reply) << c.name;
        EXPECT_EQ(line.clock.now, c.elapsed) << c.name;
        // ReadReply waits by reading the port, never by sleeping on the clock.
        EXPECT_TRUE(line.clock.sleeps.empty()) << c.name;
    }
}

TEST(ReadReply, LeavesWhatFollowsTheCr)
{
    Line line;
    // Two replies in one arrival: each call consumes only up to its own CR.
    line.port.Push("ACK\rFULL\r");
    EXPECT_EQ(ReadReply(line.port, line.clock), "ACK");
    EXPECT_EQ(ReadReply(line.port, line.clock), "FULL");
    line.port.Push("0123456789ACK\rFULL\r");
    EXPECT_EQ(ReadReply(line.port, line.clock), "0123456789");
    // The bytes past the first 10 are dropped up to their CR, so the next call reads FULL, not
    // ACK.
    EXPECT_EQ(ReadReply(line.port, line.clock), "FULL") << "the tail of a long reply is no reply";
}

TEST(ReplyIs, ComparesUpToTheFirstNul)
{
    // An embedded NUL ends the comparison, so "ACK\0x" matches. A longer or shorter reply does
    // not.
    EXPECT_TRUE(ReplyIs(std::string("ACK\0x", 5), "ACK"));
    EXPECT_FALSE(ReplyIs("ACKX", "ACK"));
    EXPECT_FALSE(ReplyIs("AC", "ACK"));
}

TEST(Handshake, UpToThreeTries)
{
    struct Case {
        const char* name;
        std::deque<FakePort::Reaction> replies;
        bool ok;
        int handshakes;
    };
    // An empty script means silence on every try. "ACK " with a trailing space is a wrong reply.
    const Case cases[] = {
        {"ACK at once", {Says("ACK\r")}, true, 1},
        {"two silences, then ACK", {Silence(), Silence(), Says("ACK\r")}, true, 3},
        {"three wrong replies", {Says("NAK\r"), Says("BUSY\r"), Says("ACK \r")}, false, 3},
        {"three silences", {}, false, 3},
    };
    for (const Case& c : cases) {
        Line line;
        line.port.script = c.replies;
        EXPECT_EQ(Handshake(line.port, line.clock), c.ok) << c.name;
        EXPECT_EQ(line.port.CountSent(kHandshake), c.handshakes) << c.name;
        // The sent count equals the handshake count, so Handshake sends nothing but handshakes.
        EXPECT_EQ(line.port.sent.size(), static_cast<std::size_t>(c.handshakes)) << c.name << ": no frame";
    }
}

TEST(SendFrame, TriesUntilAckOrFull)
{
    const DownloadOptions designer;
    DownloadOptions downloader;
    downloader.frameTries = 4;
    downloader.fullStops = false;
    struct Case {
        const char* name;
        DownloadOptions options;
        std::deque<FakePort::Reaction> replies;
        FrameResult result;
        int sends;
    };
    // With default options there are 7 tries and FULL ends at once as Full. The downloader options
    // give 4 tries and make FULL just a failed try. Empty reactions are silences.
    const Case cases[] = {
        {"ACK", designer, {Says("ACK\r")}, FrameResult::Ack, 1},
        {"lost reply, then ACK", designer, {Silence(), Says("ACK\r")}, FrameResult::Ack, 2},
        {"wrong reply, then ACK", designer, {Says("NAK\r"), Says("ACK\r")}, FrameResult::Ack, 2},
        {"ACK at the seventh try", designer, {{}, {}, {}, {}, {}, {}, Says("ACK\r")}, FrameResult::Ack, 7},
        {"seven failed tries", designer, {}, FrameResult::Failed, 7},
        {"FULL stops at once", designer, {Says("FULL\r")}, FrameResult::Full, 1},
        {"downloader: four tries", downloader, {}, FrameResult::Failed, 4},
        {"downloader: FULL is a failed try", downloader, {Says("FULL\r"), Says("ACK\r")}, FrameResult::Ack, 2},
    };
    for (const Case& c : cases) {
        Line line;
        line.port.script = c.replies;
        EXPECT_EQ(SendFrame(line.port, line.clock, "frame", c.options), c.result) << c.name;
        EXPECT_EQ(line.port.CountSent("frame"), c.sends) << c.name;
    }
}

TEST(SendApplication, TwoHundredFramesAndTheBar)
{
    Line line;
    // Every frame is answered ACK 1 ms later, so 200 blocks take 200 simulated ms.
    line.port.responder = [](std::string_view) { return Says("ACK\r", 1); };
    TerminalImage image{};
    for (int i = 0; i < kImageSize; ++i)
        image[i] = static_cast<Byte>(i * 7);
    std::vector<int> bar;
    std::vector<std::size_t> framesSent;  // when each position was set
    const SendResult r = SendApplication(line.port, line.clock, image, {}, [&](int p) {
        bar.push_back(p);
        framesSent.push_back(line.port.sent.size());
    });
    EXPECT_EQ(r, SendResult::Done);
    ASSERT_EQ(line.port.sent.size(), 200u) << "no end marker";
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(line.port.sent[i], BlockFrame(image, i)) << "block " << i;
    EXPECT_EQ(line.clock.now, 200) << "each reply taken when it arrives";
    EXPECT_EQ(line.port.reads, 200) << "each reply read in one call";
    // The bar gets 102 positions: a first 5, then one step per two blocks (6 after block 1, up to
    // 105 after block 199), and a last 100.
    ASSERT_EQ(bar.size(), 102u);
    EXPECT_EQ(bar.front(), 5);
    EXPECT_EQ(bar[1], 6);
    EXPECT_EQ(framesSent[1], 2u) << "the bar grows after block 1, not after block 0";
    EXPECT_EQ(bar[100], 105) << "after block 199";
    EXPECT_EQ(bar.back(), 100);
}

TEST(SendApplication, StopsAtTheFirstFailedFrame)
{
    Line line;
    int frames = 0;
    // The fourth frame gets FULL, so block 3 is the last sent and the result is MemoryFull.
    line.port.responder = [&](std::string_view) { return ++frames == 4 ? Says("FULL\r") : Says("ACK\r"); };
    EXPECT_EQ(SendApplication(line.port, line.clock, TerminalImage{}, {}, [](int) {}), SendResult::MemoryFull);
    EXPECT_EQ(line.port.sent.size(), 4u);

    Line silent;
    EXPECT_EQ(SendApplication(silent.port, silent.clock, TerminalImage{}, {}, [](int) {}), SendResult::FrameFailed);
    EXPECT_EQ(silent.port.sent.size(), 7u);
    // A silent port: block 0 is tried 7 times, each try waiting 3001 ms, 21007 ms in all.
    EXPECT_EQ(silent.clock.now, 7 * 3001);
}

std::vector<std::string> SentLookup(const std::string& file, SendResult expected = SendResult::Done)
{
    Line line;
    line.port.responder = [](std::string_view) { return Says("ACK\r"); };
    EXPECT_EQ(SendLookup(line.port, line.clock, file, {}, [](int) {}), expected);
    return line.port.sent;
}

TEST(SendLookup, Frames)
{
    // Each frame is the line's bytes, a high and a low check byte of their sum, and CR. For
    // example, "AB" sums to 0x41+0x42=0x83, giving 0x00 0x83. Here both bytes of the sum equal
    // CR's code 13, and the expected frame carries 14 in each.
    const std::string sum3341 = std::string(13, '\xFF') + '\x1A';  // 13 x 255 + 26 = 13 x 256 + 13
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"CR LF lines", "AB\r\nC\r\n", {std::string("AB\0\x83\r", 5), std::string("C\0C\r", 4), "OVER\r"}},
        {"sum 3341: both check bytes 14", sum3341 + "\r\n", {sum3341 + "\x0E\x0E\r", "OVER\r"}},
        {"an empty line", "\r\n", {std::string("\0\0\r", 3), "OVER\r"}},
        {"last line without CR", "A\r\nB", {std::string("A\0A\r", 4), std::string("B\0B\r", 4), "OVER\r"}},
        {"LF alone ends a line", "A\nB\n", {std::string("A\0A\r", 4), std::string("B\0B\r", 4), "OVER\r"}},
        {"CR alone ends a line", "A\rB\r", {std::string("A\0A\r", 4), std::string("B\0B\r", 4), "OVER\r"}},
        {"an empty file", "", {"OVER\r"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SentLookup(c.file), c.frames) << c.name;
}

TEST(SendLookup, BarFollowsTheFileInPiecesOf128)
{
    Line line;
    line.port.responder = [](std::string_view) { return Says("ACK\r"); };
    // Positions follow bytes of the file: 128/300 gives 42, 256/300 gives 85, the whole line gives
    // 100, and a last 100 follows.
    const std::string file(300, 'x');
    std::vector<int> bar;
    SendLookup(line.port, line.clock, file, {}, [&](int p) { bar.push_back(p); });
    EXPECT_EQ(bar, (std::vector<int>{42, 85, 100, 100}));
}

TEST(SendLookup, FailedLineOrOver)
{
    Line full;
    full.port.script = {Says("ACK\r"), Says("FULL\r")};
    // Line A is ACKed and line B gets FULL, so C and OVER are never sent.
    EXPECT_EQ(SendLookup(full.port, full.clock, "A\r\nB\r\nC\r\n", {}, [](int) {}), SendResult::MemoryFull);
    EXPECT_EQ(full.port.sent.size(), 2u);

    Line overFull;
    overFull.port.script = {Says("ACK\r"), Says("FULL\r")};
    EXPECT_EQ(SendLookup(overFull.port, overFull.clock, "A\r\n", {}, [](int) {}), SendResult::MemoryFull)
        << "the reply to OVER is the result";
}

// A terminal that answers each frame in turn: the reply to a frame goes
// out after the replies to the frames before it, as one program on the
// other end sends them. Every reply is "ACK\r" 1 ms later unless `faults`
// gives another for that arrival (0 = the first frame after the handshake).
struct ReplyFault {
    std::string bytes;
    int delayMs = 1;
    // false makes the terminal drop the frame while still sending this reply.
    bool stores = true;
};

// It arrives 200 ms after the sender's window has closed.
const ReplyFault late{"ACK\r", 3200};  // after the 3000 ms window
const ReplyFault longReply{"0123456789ACK\r"};
const ReplyFault refused{"NAK\r", 1, false};

class TerminalModel {
public:
    explicit TerminalModel(Line& line) : line_(line)
    {
        // The responder keeps `this`, so the model must stay where it is while the port is used.
        line.port.responder = [this](std::string_view sent) { return Answer(sent); };
    }

    // Keyed by arrival: every frame but handshakes, counted from 0.
    std::map<int, ReplyFault> faults;
    int replyMs = 1;                 // how long the terminal takes over a frame
    std::vector<int> blocks;         // blocks stored, each once
    std::vector<std::string> lines;  // lookup lines stored, repeats too: a line carries no number
    bool over = false;

private:
    FakePort::Reaction Answer(std::string_view sent)
    {
        // Handshakes are always accepted and take no arrival number.
        if (sent == kHandshake)
            return At(replyMs, "ACK\r");
        ReplyFault reply{"ACK\r", replyMs};
        if (const auto it = faults.find(arrival_++); it != faults.end())
            reply = it->second;
        // OVER marks the end once a reply that stores it is given.
        if (sent == kOverLine) {
            over = over || reply.stores;
        } else if (sent.size() == 103) {
            const int block = static_cast<unsigned char>(sent[102]);
            if (block > static_cast<int>(blocks.size()))
                reply = {"NAK\r", reply.delayMs};
            else if (block == static_cast<int>(blocks.size()) && reply.stores)
                blocks.push_back(block);
        } else if (reply.stores) {
            // A lookup line is stored without its two check bytes and CR, repeats included.
            lines.emplace_back(sent.substr(0, sent.size() - 3));
        }
        return At(reply.delayMs, reply.bytes);
    }

    FakePort::Reaction At(int delayMs, std::string bytes)
    {
        // Replies go out in order: each waits for the one before. A reply due at 3200 holds back
        // the answer to a frame resent at 3001 until 3201.
        busyUntil_ = std::max(busyUntil_, line_.clock.now) + delayMs;
        return Says(std::move(bytes), static_cast<int>(busyUntil_ - line_.clock.now));
    }

    Line& line_;
    int arrival_ = 0;
    std::int64_t busyUntil_ = 0;
};

TEST(SendApplication, ALateOrLongReplyNeverCountsForTheNextBlock)
{
    struct Case {
        const char* name;
        std::map<int, ReplyFault> faults;
        int sendsOfLastBlock;
        int replyMs = 1;
    };
    // Arrivals: 0..197 are blocks 0..197, 198 the first copy of block 198.
    const ReplyFault slowRefusal{"NAK\r", 2500, false};
    // Each case makes a stale reply arrive while a later frame waits, then refuses a later frame
    // once. Done with all 200 blocks stored proves the refusal was heard and the frame resent:
    // block 199 is sent twice where it is the refused one.
    const Case cases[] = {
        {"late reply to block 198, block 199 refused once", {{198, late}, {200, refused}}, 2},
        {"reply to block 2 over 10 bytes, block 3 refused once", {{2, longReply}, {4, refused}}, 1},
        {"late replies to blocks 198 and 199", {{198, late}, {200, late}}, 2},
        {"a terminal that takes 2.5 s a block, one reply late, the next block refused once",
         {{198, late}, {200, slowRefusal}},
         2,
         2500},
    };
    for (const Case& c : cases) {
        Line line;
        TerminalModel terminal(line);
        terminal.faults = c.faults;
        terminal.replyMs = c.replyMs;
        TerminalImage image{};
        const SendResult r = SendApplication(line.port, line.clock, image, {}, [](int) {});
        EXPECT_EQ(r, SendResult::Done) << c.name;
        EXPECT_EQ(terminal.blocks.size(), 200u) << c.name << ": every block on the terminal";
        EXPECT_EQ(line.port.CountSent(BlockFrame(image, 199)), c.sendsOfLastBlock) << c.name;
    }
}

TEST(SendApplication, ALostReplyCostsOneWindowAndAShortGuard)
{
    const ReplyFault lost{"", 1};  // stored, its reply lost on the line
    struct Case {
        const char* name;
        std::map<int, ReplyFault> faults;
        int replyMs;
        std::int64_t costAtLeast;
        std::int64_t costAtMost;  // beyond the same download without the fault
    };
    // Bounds are measured against the same download without faults and given in ReplyGuard's
    // constants. A lost first reply may cost up to two windows, as no reply time has been measured
    // yet.
    const Case cases[] = {
        {"one lost reply", {{100, lost}}, 1, 3000, 3000 + ReplyGuard::kFloorMs + 2},
        {"one lost reply, a terminal taking 60 ms a block",
         {{100, lost}},
         60,
         3000,
         3000 + ReplyGuard::kRoundTrips * 60 + 60},
        {"one late reply", {{100, late}}, 1, 3200, 3200 + 2},
        {"the first block's reply lost: nothing measured yet", {{0, lost}}, 1, 3000, 6000 + 2},
    };
    for (const Case& c : cases) {
        std::int64_t clean = 0;
        // The clean run comes first and sets `clean` for the faulty run of the same case.
        for (const bool faulty : {false, true}) {
            Line line;
            TerminalModel terminal(line);
            terminal.replyMs = c.replyMs;
            if (faulty)
                terminal.faults = c.faults;
            EXPECT_EQ(SendApplication(line.port, line.clock, TerminalImage{}, {}, [](int) {}), SendResult::Done);
            EXPECT_EQ(terminal.blocks.size(), 200u) << c.name;
            if (!faulty) {
                clean = line.clock.now;
                continue;
            }
            EXPECT_GE(line.clock.now - clean, c.costAtLeast) << c.name;
            EXPECT_LE(line.clock.now - clean, c.costAtMost) << c.name;
        }
    }
}

TEST(Handshake, ALateAnswerDoesNotAnswerTheFirstBlock)
{
    Line line;
    int handshakes = 0;
    std::int64_t busyUntil = 0;
    // The first handshake's ACK arrives at 3200, after a second handshake was sent, and block 0's
    // first copy is refused. Two sends of block 0 show that the stray ACK was not taken as its
    // reply.
    line.port.responder = [&](std::string_view sent) {
        // The first handshake is answered late, the second at once; block 0
        // is refused once.
        int delay = 1;
        std::string reply = "ACK\r";
        if (sent == kHandshake && handshakes++ == 0)
            delay = 3200;
        else if (sent.size() == 103 && line.port.CountSent(sent) == 1)
            reply = "NAK\r";
        busyUntil = std::max(busyUntil, line.clock.now) + delay;
        return Says(reply, static_cast<int>(busyUntil - line.clock.now));
    };
    ASSERT_TRUE(Handshake(line.port, line.clock));
    EXPECT_EQ(SendFrame(line.port, line.clock, BlockFrame(TerminalImage{}, 0), {}), FrameResult::Ack);
    EXPECT_EQ(line.port.CountSent(BlockFrame(TerminalImage{}, 0)), 2) << "the refusal was heard";
}

TEST(SendLookup, ALateOrLongReplyNeverCountsForTheNextLine)
{
    struct Case {
        const char* name;
        std::map<int, ReplyFault> faults;
    };
    // A line sent again after a late or long reply is stored twice: the
    // terminal cannot tell it from a new line.
    const Case cases[] = {
        {"late reply to line A, line B refused once", {{0, late}, {2, refused}}},
        {"reply to line A over 10 bytes, line B refused once", {{0, longReply}, {2, refused}}},
    };
    for (const Case& c : cases) {
        Line line;
        TerminalModel terminal(line);
        terminal.faults = c.faults;
        EXPECT_EQ(SendLookup(line.port, line.clock, "A\r\nB\r\n", {}, [](int) {}), SendResult::Done) << c.name;
        // A is stored twice because the late or long reply made the sender resend it. B is refused
        // once and stored only from its second copy.
        EXPECT_EQ(terminal.lines, (std::vector<std::string>{"A", "A", "B"})) << c.name;
        EXPECT_TRUE(terminal.over) << c.name;
    }
}

TEST(FindLongLookupLine, RefusesWhatDoesNotFitAFrame)
{
    // A line of 381 bytes fits a frame. 382 is refused, reported with its 1-based line number and
    // its length.
    EXPECT_FALSE(FindLongLookupLine(std::string(381, 'a') + "\r\n" + std::string(381, 'b')));
    const auto found = FindLongLookupLine("short\r\n" + std::string(382, 'a') + "\r\nshort");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->line, 2);
    EXPECT_EQ(found->length, 382u);
    EXPECT_TRUE(FindLongLookupLine(std::string(400, 'z'))) << "a last line without CR counts too";
}

}  // namespace
}  // namespace kestrin
