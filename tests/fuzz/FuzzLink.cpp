// The link engines against a terminal whose every reply, fault and delay
// the input chooses (its last byte picks the engine), on the in-memory line and clock of the link tests.
//
// Receive: records stored = records acknowledged. The PC stores the
// terminal's records in order, each once, and the terminal never counts a
// record delivered that the PC did not store.
// Download: "Downloaded completely!" only when the terminal stored every
// block; every line of a lookup file arrives, in order.
//
// The device may go away (unplugged) at a time the input chooses: then the
// engine ends at that moment (a download complete before it stays so).
//
// The terminal keeps to what the protocol can carry: it answers each frame
// in turn, sends one frame per answer, and no noise forges a frame that
// passes its check. Its replies to blocks come within the reply window, or
// one of them late, after it.

#include "../link/FakeLink.h"
#include "FuzzCheck.h"
#include "link/DownloadEngine.h"
#include "link/LinkProtocol.h"
#include "link/ReceiveEngine.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>

using namespace kestrin;
using kestrin::test::FakePort;
using kestrin::test::Line;
using kestrin::test::Says;
using kestrin::test::Silence;

namespace {

void MayUnplug(Line& line, FuzzedDataProvider& in)
{
    if (in.ConsumeIntegralInRange(0, 7) == 0)
        line.port.lostAt = in.ConsumeIntegralInRange<std::int64_t>(0, 60000);
}

bool EndedAtTheLoss(const Line& line)
{
    return !line.port.Lost() || line.clock.now == *line.port.lostAt;
}

class Records final : public RecordSink {
public:
    bool Store(std::string_view data) override
    {
        if (static_cast<int>(stored.size()) == failAt)
            return false;
        stored.emplace_back(data);
        return true;
    }
    std::vector<std::string> stored;
    int failAt = -1;
};

void FuzzReceive(FuzzedDataProvider& in)
{
    std::vector<std::string> records(in.ConsumeIntegralInRange<std::size_t>(0, 12));
    for (std::string& r : records) {
        r = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 24));
        std::replace(r.begin(), r.end(), kCr, 'c');
    }
    Line line;
    MayUnplug(line, in);
    std::size_t next = 0;
    int delivered = 0;
    const auto frameOrOver = [&]() -> FakePort::Reaction {
        if (next == records.size())
            return Says(kOverLine, in.ConsumeIntegralInRange(0, 400));
        const std::string clean = RecordFrame(static_cast<int>(next % 10), records[next]);
        std::string frame = clean;
        switch (in.ConsumeIntegralInRange(0, 5)) {
        case 1: {  // noise on one byte, never a CR
            const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, frame.size() - 2);
            frame[at] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
            if (frame[at] == kCr || (frame != clean && RecordFrameChecks(frame)))
                frame = clean;
            break;
        }
        case 2:  // the CR is lost
            frame.pop_back();
            break;
        case 3:  // garbage instead of the frame
            frame = in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 8));
            std::replace(frame.begin(), frame.end(), kCr, 'c');
            frame += kCr;
            if (RecordFrameChecks(frame) || frame == kOverLine)
                frame = clean;
            break;
        case 4:  // nothing at all
            return Silence();
        default: break;
        }
        return Says(frame, in.ConsumeIntegralInRange(0, 400));
    };
    line.port.responder = [&](std::string_view sent) -> FakePort::Reaction {
        if (in.ConsumeBool())  // the PC's answer is lost: the terminal waits on
            return Silence();
        if (sent == kAckLine && next < records.size())
            delivered = static_cast<int>(++next);
        if (sent == kAckLine || sent == kNakLine)
            return frameOrOver();
        return Silence();
    };
    if (const FakePort::Reaction first = frameOrOver(); !first.bytes.empty())
        line.port.Push(first.bytes, first.delayMs);
    Records sink;
    if (in.ConsumeBool())
        sink.failAt = in.ConsumeIntegralInRange(0, 12);
    const ReceiveResult result = ReceiveRecords(line.port, line.clock, sink, [](int) {});

    const int stored = static_cast<int>(sink.stored.size());
    FUZZ_CHECK(result.count == stored);
    FUZZ_CHECK(std::equal(sink.stored.begin(), sink.stored.end(), records.begin()));
    FUZZ_CHECK(delivered <= stored && stored <= delivered + 1);
    if (result.end == ReceiveResult::End::Over)
        FUZZ_CHECK(stored == static_cast<int>(records.size()));
    FUZZ_CHECK(EndedAtTheLoss(line));
}

// A terminal on the download's side: each frame is answered after the
// one before it; `store` decides what happens to a frame and its reply.
class DownloadTerminal {
public:
    // A terminal takes about the same time over each frame (its `baseMs_`,
    // up to twice that), as the engine's reply guard assumes: a reply owed
    // to an earlier try comes within a few round trips or never.
    DownloadTerminal(Line& line, FuzzedDataProvider& in)
        : line_(line), in_(in), baseMs_(in.ConsumeIntegralInRange(0, 1499))
    {
    }

    // Which reply the terminal gives, and whether it keeps the frame.
    struct Reply {
        std::string bytes;
        bool keeps = true;
        int delayMs = 0;
    };
    Reply Choose(bool mayRefuse)
    {
        Reply r{"ACK\r", true, baseMs_ + in_.ConsumeIntegralInRange(0, baseMs_)};
        switch (in_.ConsumeIntegralInRange(0, 7)) {
        case 1: r = {"NAK\r", false, r.delayMs}; break;
        case 2:
            r.bytes = "0123456789ACK\r";  // over 10 bytes, "ACK" at the end
            break;
        case 3:
            r.bytes.clear();  // the reply is lost on the line
            break;
        case 4:  // one reply of any other bytes, with or without its CR
            r = {in_.ConsumeBytesAsString(in_.ConsumeIntegralInRange<std::size_t>(1, 12)), false, r.delayMs};
            std::replace(r.bytes.begin(), r.bytes.end(), kCr, 'c');
            if (r.bytes.find("ACK") != std::string::npos)
                r.bytes = "?";
            if (in_.ConsumeBool())
                r.bytes += kCr;
            break;
        case 5:
            if (!lastLate_)
                r.delayMs = in_.ConsumeIntegralInRange(3001, 6000);  // late
            break;
        case 6:
            if (mayRefuse)
                r = {"FULL\r", false, r.delayMs};
            break;
        default: break;
        }
        lastLate_ = r.delayMs > 3000;
        return r;
    }
    FakePort::Reaction At(const Reply& r)
    {
        busyUntil_ = std::max(busyUntil_, line_.clock.now) + r.delayMs;
        if (r.bytes.empty())
            return Silence();
        return Says(r.bytes, static_cast<int>(busyUntil_ - line_.clock.now));
    }

private:
    Line& line_;
    FuzzedDataProvider& in_;
    int baseMs_;
    std::int64_t busyUntil_ = 0;
    bool lastLate_ = false;
};

void FuzzApplication(FuzzedDataProvider& in)
{
    Line line;
    MayUnplug(line, in);
    DownloadTerminal terminal(line, in);
    DownloadOptions options;
    if (in.ConsumeBool()) {
        options.frameTries = 4;  // the stand-alone downloader
        options.fullStops = false;
    }
    int stored = 0;  // blocks 0..stored-1
    bool full = false;
    line.port.responder = [&](std::string_view sent) {
        if (sent == kHandshake)
            return terminal.At({"ACK\r", true, in.ConsumeIntegralInRange(0, 2999)});
        DownloadTerminal::Reply reply = terminal.Choose(true);
        const int block = static_cast<unsigned char>(sent.back());
        if (full)
            reply = {"FULL\r", false, reply.delayMs};  // a full terminal stays full
        else if (block > stored)
            reply = {"NAK\r", false, reply.delayMs};  // a block it did not expect
        if (block == stored && reply.keeps)
            ++stored;
        full = reply.bytes == "FULL\r";
        return terminal.At(reply);
    };
    TerminalImage image{};
    if (!Handshake(line.port, line.clock)) {
        FUZZ_CHECK(EndedAtTheLoss(line));
        return;
    }
    const SendResult result = SendApplication(line.port, line.clock, image, options, [](int) {});
    if (result == SendResult::Done)
        FUZZ_CHECK(stored == kImageBlockCount);
    FUZZ_CHECK(EndedAtTheLoss(line));
}

// Runs of equal lines made one: a line sent again is stored again.
std::vector<std::string> Runs(const std::vector<std::string>& lines)
{
    std::vector<std::string> runs;
    for (const std::string& l : lines)
        if (runs.empty() || runs.back() != l)
            runs.push_back(l);
    return runs;
}

void FuzzLookup(FuzzedDataProvider& in)
{
    std::vector<std::string> lines(in.ConsumeIntegralInRange<std::size_t>(0, 8));
    std::string file;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = "L" + std::to_string(i) + in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 6));
        lines[i].erase(std::remove_if(lines[i].begin(), lines[i].end(), [](char c) { return c == kCr || c == kLf; }),
                       lines[i].end());
        file += lines[i] + "\r\n";
    }
    Line line;
    MayUnplug(line, in);
    DownloadTerminal terminal(line, in);
    std::vector<std::string> stored;
    bool over = false;
    line.port.responder = [&](std::string_view sent) {
        DownloadTerminal::Reply reply = terminal.Choose(false);
        if (sent == kOverLine)
            over = over || reply.keeps;
        else if (reply.keeps)
            stored.emplace_back(sent.substr(0, sent.size() - 3));
        return terminal.At(reply);
    };
    if (SendLookup(line.port, line.clock, file, {}, [](int) {}) == SendResult::Done) {
        FUZZ_CHECK(over);
        FUZZ_CHECK(Runs(stored) == Runs(lines));
    }
    FUZZ_CHECK(EndedAtTheLoss(line));
}

void FuzzConnect(FuzzedDataProvider& in)
{
    Line line;
    line.port.responder = [&](std::string_view) {
        return Says(in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(0, 16)),
                    in.ConsumeIntegralInRange(0, 4000));
    };
    Connect(line.port, line.clock);
    FUZZ_CHECK(line.port.CountSent(kReadCommand) <= 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: FuzzReceive(in); break;
    case 1: FuzzApplication(in); break;
    case 2: FuzzLookup(in); break;
    default: FuzzConnect(in); break;
    }
    return 0;
}
