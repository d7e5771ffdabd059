/*
 * Tests Connect and ReceiveRecords against the scripted FakePort and FakeClock from FakeLink.h,
 * with frames built by RecordFrame. Connect cases list the terminal's replies in order and count
 * how many read commands went out. ReceiveRecords runs go through Receive, which pushes a first
 * frame and lets Sends supply the terminal's next frame after each reply, so the replies the
 * engine wrote line up one to one with the frames it read. Records is the sink, and it can refuse
 * one chosen record to show what a failed store does.
 */
#include "link/ReceiveEngine.h"

#include "FakeLink.h"
#include "link/LinkProtocol.h"

#include <gtest/gtest.h>

namespace kestrin {
namespace {

using test::FakeClock;
using test::FakePort;
using test::Line;
using test::Says;
using test::Silence;

// Sink that keeps each stored record as its bytes. failAt names the zero-based record whose Store
// returns false; the default of -1 never equals a size, so nothing fails.
class Records final : public RecordSink {
public:
    bool Store(std::string_view data) override
    {
        // stored.size() is the index the incoming record would get, so a failAt of 1 keeps the
        // first record and refuses the second without storing it.
        if (failAt == static_cast<int>(stored.size()))
            return false;
        stored.emplace_back(data);
        return true;
    }
    std::vector<std::string> stored;
    int failAt = -1;
};

// Read together, the cases show three silent or unusable answers being retried and a fourth ending
// in TimedOut, and five wrong replies being retried and a sixth ending in Refused. An ACK without
// its CR and a line longer than 10 bytes count as silence, while ACK with a trailing space counts
// as a wrong reply. Two wrong replies followed by silences end in TimedOut after four reads in
// all.
TEST(Connect, RetriesAndGivesUp)
{
    const auto ack = Says("ACK\r");
    const auto wrong = Says("NAK\r");
    struct Case {
        const char* name;
        std::deque<FakePort::Reaction> replies;
        ConnectResult result;
        int reads;
    };
    const Case cases[] = {
        {"ACK at once", {ack}, ConnectResult::Connected, 1},
        {"three silences are retried", {Silence(), Silence(), Silence(), ack}, ConnectResult::Connected, 4},
        {"a fourth silence times out", {}, ConnectResult::TimedOut, 4},
        {"five wrong replies are retried", {wrong, wrong, wrong, wrong, wrong, ack}, ConnectResult::Connected, 6},
        {"six wrong replies refuse", {wrong, wrong, wrong, wrong, wrong, wrong, ack}, ConnectResult::Refused, 6},
        {"ACK without CR is no reply",
         {Says("ACK"), Says("ACK"), Says("ACK"), Says("ACK")},
         ConnectResult::TimedOut,
         4},
        {"\"ACK\" alone is wrong", {Says("ACK \r"), ack}, ConnectResult::Connected, 2},
        {"more than 10 bytes count as silence",
         {Says("ACKACKACKACK\r"), Says("ACKACKACKACK\r"), Says("ACKACKACKACK\r"), Says("ACKACKACKACK\r")},
         ConnectResult::TimedOut,
         4},
        {"wrong, then silences", {wrong, wrong, Silence(), Silence()}, ConnectResult::TimedOut, 4},
    };
    for (const Case& c : cases) {
        Line line;
        line.port.script = c.replies;
        EXPECT_EQ(Connect(line.port, line.clock), c.result) << c.name;
        EXPECT_EQ(line.port.CountSent(kReadCommand), c.reads) << c.name;
        // Retries follow at once: in none of these cases does Connect sleep on the clock.
        EXPECT_TRUE(line.clock.sleeps.empty()) << c.name;
    }
}

// A terminal that sends `frames` in turn, the next after each reply (and
// repeats nothing on its own).
std::function<FakePort::Reaction(std::string_view)> Sends(std::vector<std::string> frames)
{
    // The position lives behind a shared_ptr because the lambda's call operator is const, and
    // because every copy of the returned std::function must walk the same list.
    auto next = std::make_shared<std::size_t>(0);
    return [frames = std::move(frames), next](std::string_view) {
        // Once the list is used up, every later reply meets silence, which lets the engine's own
        // silence handling end a run.
        if (*next >= frames.size())
            return Silence();
        return Says(frames[(*next)++]);
    };
}

// Everything one ReceiveRecords run leaves behind; elapsed is the fake clock's time when the run
// returned.
struct ReceiveRun {
    ReceiveResult result;
    std::vector<std::string> stored;
    std::vector<std::string> replies;  // what we sent
    std::int64_t elapsed = 0;
};

// first is already in the port before the engine starts, like a frame waiting after Connect; each
// frame of then arrives only in answer to a reply.
ReceiveRun Receive(const std::string& first, std::vector<std::string> then, int failAt = -1)
{
    Line line;
    line.port.responder = Sends(std::move(then));
    line.port.Push(first);
    Records sink;
    sink.failAt = failAt;
    ReceiveRun run;
    // Progress counts are ignored here; CountsBeforeAcknowledging checks them.
    run.result = ReceiveRecords(line.port, line.clock, sink, [](int) {});
    run.stored = sink.stored;
    run.replies = line.port.sent;
    run.elapsed = line.clock.now;
    return run;
}

// Each case ends on OVER, so the end is always Over and the count equals the number of records
// stored. The replies show which frames drew an ACK and which a NAK.
TEST(ReceiveRecords, Frames)
{
    const std::string r0 = RecordFrame(0, "A1");
    const std::string r1 = RecordFrame(1, "B2");
    const std::string ack = kAckLine;
    const std::string nak = kNakLine;
    struct Case {
        const char* name;
        std::string first;
        std::vector<std::string> then;
        std::vector<std::string> stored;
        std::vector<std::string> replies;
    };
    // A frame is the sequence byte, the data, two check bytes and CR. For r1, with two data bytes,
    // index 3 is the first check byte. In r0, index 2 is the last data byte, and flipping it
    // breaks the check of what would otherwise be an exact repeat.
    std::string badCheck = r1;
    badCheck[3] ^= 1;
    std::string badRepeat = r0;
    badRepeat[2] ^= 1;
    // With its sequence byte set to 0 this looks like a repeat of r0, but its check no longer
    // fits, so it draws a NAK instead of the ACK a repeat gets.
    std::string r1Noisy = r1;  // record 1 whose sequence byte became 0 on the line
    r1Noisy[0] = 0;
    const Case cases[] = {
        {"OVER at once", kOverLine, {}, {}, {}},
        {"two records", r0, {r1, kOverLine}, {"A1", "B2"}, {ack, ack}},
        {"a repeat is acknowledged, not stored", r0, {r0, r1, kOverLine}, {"A1", "B2"}, {ack, ack, ack}},
        {"a bad check is refused", r0, {badCheck, r1, kOverLine}, {"A1", "B2"}, {ack, nak, ack}},
        {"an unexpected number is refused", r0, {RecordFrame(5, "X"), r1, kOverLine}, {"A1", "B2"}, {ack, nak, ack}},
        {"a frame shorter than 4 bytes", std::string("\0\r", 2), {r0, kOverLine}, {"A1"}, {nak, ack}},
        {"an empty record", RecordFrame(0, ""), {kOverLine}, {""}, {ack}},
        {"bytes stored as they came",
         RecordFrame(0, std::string("\0\xFF\x80z", 4)),
         {kOverLine},
         {std::string("\0\xFF\x80z", 4)},
         {ack}},
        {"a first frame numbered 9 is no repeat before any record",
         RecordFrame(9, "Z"),
         {r0, kOverLine},
         {"A1"},
         {nak, ack}},
        {"a repeat that fails its check is refused",
         r0,
         {badRepeat, r0, r1, kOverLine},
         {"A1", "B2"},
         {ack, nak, ack, ack}},
        {"noise on the sequence byte: refused, and the record comes again",
         r0,
         {r1Noisy, r1, kOverLine},
         {"A1", "B2"},
         {ack, nak, ack}},
    };
    for (const Case& c : cases) {
        const ReceiveRun run = Receive(c.first, c.then);
        EXPECT_EQ(run.result.end, ReceiveResult::End::Over) << c.name;
        EXPECT_EQ(run.result.count, static_cast<int>(c.stored.size())) << c.name;
        EXPECT_EQ(run.stored, c.stored) << c.name;
        EXPECT_EQ(run.replies, c.replies) << c.name;
    }
}

TEST(ReceiveRecords, CheckBytesOf13TravelAs14)
{
    // Sequence 0 and data summing to 13 + 13 x 256.
    const std::string data = std::string(13, '\xFF') + '\x1A';
    // 13 x 255 + 26 = 3341 = 13 + 13 x 256, so both check bytes would equal CR. The frame must
    // carry them as 14 so that its only CR is the last byte, and the data must still be stored.
    const std::string frame = RecordFrame(0, data);
    EXPECT_EQ(frame.substr(frame.size() - 3), "\x0E\x0E\r");
    const ReceiveRun run = Receive(frame, {kOverLine});
    EXPECT_EQ(run.stored, std::vector<std::string>{data});
}

TEST(ReceiveRecords, AFrameIsReadInOneCallAndWhatFollowsItsCrStays)
{
    // The terminal's ACK and its first record arrive together, and so do a
    // record and an unasked repeat of it: each line is read in one call,
    // and nothing behind a CR is lost or taken for the line before it.
    Line line;
    // Connect reads the ACK line and must leave r0 in the port for ReceiveRecords; r1 + r1 puts a
    // record and its repeat into one read.
    const std::string r0 = RecordFrame(0, "ITEM0001;12");
    const std::string r1 = RecordFrame(1, "ITEM0002;7");
    line.port.script = {Says(kAckLine + r0), Says(r1 + r1), Says(kOverLine)};
    ASSERT_EQ(Connect(line.port, line.clock), ConnectResult::Connected);
    Records sink;
    const ReceiveResult result = ReceiveRecords(line.port, line.clock, sink, [](int) {});
    EXPECT_EQ(result.end, ReceiveResult::End::Over);
    EXPECT_EQ(sink.stored, (std::vector<std::string>{"ITEM0001;12", "ITEM0002;7"}));
    // One read command, then ACKs for r0, r1 and the repeat of r1. The five reads are the ACK
    // line, r0, r1, r1 and OVER.
    EXPECT_EQ(line.port.sent, (std::vector<std::string>{kReadCommand, kAckLine, kAckLine, kAckLine}))
        << "the repeat is acknowledged, not stored";
    EXPECT_EQ(line.port.reads, 5) << "one read for each line";
}

TEST(ReceiveRecords, SequenceWrapsAfterTen)
{
    std::vector<std::string> frames;
    // After the first record 0, the numbers run 1 to 9, then 0 and 1: twelve records in all. A 0
    // following a 9 is taken as the next record.
    for (int i = 1; i < 12; ++i)
        frames.push_back(RecordFrame(i % 10, "r" + std::to_string(i)));
    frames.push_back(kOverLine);
    const ReceiveRun run = Receive(RecordFrame(0, "r0"), frames);
    ASSERT_EQ(run.result.count, 12);
    EXPECT_EQ(run.stored[10], "r10") << "the eleventh record carries 0 again";
    EXPECT_EQ(run.stored[11], "r11");
    EXPECT_EQ(std::count(run.replies.begin(), run.replies.end(), kAckLine), 12);
}

TEST(ReceiveRecords, SilenceIsAnsweredTenTimes)
{
    // Ten silent windows each draw a NAK; the eleventh ends the transfer.
    const ReceiveRun silent = Receive(RecordFrame(0, "kept"), {});
    EXPECT_EQ(silent.result.end, ReceiveResult::End::TimedOut);
    EXPECT_EQ(silent.result.count, 1);
    std::vector<std::string> replies(11, kNakLine);
    replies[0] = kAckLine;
    EXPECT_EQ(silent.replies, replies);
    // Eleven waits of 501 fake time units each: one before each of the ten NAKs, and the last one
    // that gives up.
    EXPECT_EQ(silent.elapsed, 11 * 501);

    // A complete frame in between starts the count again.
    Line line;
    line.port.Push(RecordFrame(0, "a"));
    // Send 1 is the ACK for a and sends 2 to 10 are nine NAKs, so b arrives after nine. Its ACK is
    // send 11 and sends 12 to 21 are ten NAKs. OVER after those ten is still read only because
    // storing b restarted the count.
    int sends = 0;
    line.port.responder = [&](std::string_view) {
        ++sends;
        if (sends == 10)
            return Says(RecordFrame(1, "b"));  // after 9 NAKs
        if (sends == 21)
            return Says(kOverLine);  // after 10 more NAKs
        return Silence();
    };
    Records sink;
    const ReceiveResult r = ReceiveRecords(line.port, line.clock, sink, [](int) {});
    EXPECT_EQ(r.end, ReceiveResult::End::Over);
    EXPECT_EQ(sink.stored, (std::vector<std::string>{"a", "b"}));
}

TEST(ReceiveRecords, TenRefusalsInARowEndTheTransfer)
{
    // The terminal took an ACK for a record we never stored, and keeps
    // sending the next one, which can never be the expected one.
    std::vector<std::string> frames(30, RecordFrame(2, "next"));
    const ReceiveRun run = Receive(RecordFrame(0, "a"), frames);
    EXPECT_EQ(run.result.end, ReceiveResult::End::RefusedFrames);
    EXPECT_EQ(run.stored, std::vector<std::string>{"a"});
    std::vector<std::string> replies(11, kNakLine);
    replies[0] = kAckLine;
    EXPECT_EQ(run.replies, replies) << "ten refusals answered, the eleventh frame ends it";

    // Repeats count as frames without a new record; a stored record starts
    // the count again.
    std::vector<std::string> mixed(9, RecordFrame(0, "a"));
    mixed.push_back(RecordFrame(1, "b"));
    mixed.insert(mixed.end(), 9, RecordFrame(7, "x"));
    mixed.push_back(kOverLine);
    const ReceiveRun ok = Receive(RecordFrame(0, "a"), mixed);
    EXPECT_EQ(ok.result.end, ReceiveResult::End::Over);
    EXPECT_EQ(ok.stored, (std::vector<std::string>{"a", "b"}));
}

TEST(ReceiveRecords, AFrameEndsAtAnyCr)
{
    // 300 data bytes: only 255 are kept, the CR past them still ends the
    // frame, which then fails its check.
    const std::string longFrame = RecordFrame(0, std::string(300, 'q'));
    const ReceiveRun run = Receive(longFrame, {RecordFrame(0, "ok"), kOverLine});
    EXPECT_EQ(run.stored, std::vector<std::string>{"ok"});
    EXPECT_EQ(run.replies.front(), kNakLine);
}

TEST(ReceiveRecords, AFailedStoreIsNotAcknowledged)
{
    // With failAt 1, record b cannot be stored, so only a is counted and acknowledged, and the run
    // ends on StoreFailed.
    const ReceiveRun run = Receive(RecordFrame(0, "a"), {RecordFrame(1, "b"), kOverLine}, 1);
    EXPECT_EQ(run.result.end, ReceiveResult::End::StoreFailed);
    EXPECT_EQ(run.result.count, 1);
    EXPECT_EQ(run.replies, std::vector<std::string>{kAckLine});
}

TEST(ReceiveRecords, CountsBeforeAcknowledging)
{
    Line line;
    line.port.Push(RecordFrame(0, "a"));
    line.port.responder = Sends({RecordFrame(1, "b"), kOverLine});
    Records sink;
    // Each pair records the count shown and the number of replies sent by then: record 1 is shown
    // before its ACK, and record 2 after only the first ACK.
    std::vector<std::pair<int, std::size_t>> shown;  // count, replies sent by then
    ReceiveRecords(line.port, line.clock, sink, [&](int n) { shown.emplace_back(n, line.port.sent.size()); });
    EXPECT_EQ(shown, (std::vector<std::pair<int, std::size_t>>{{1, 0}, {2, 1}}));
}

}  // namespace
}  // namespace kestrin
