#include "link/ReceiveEngine.h"

#include "link/LinkProtocol.h"

#include <string>

namespace kestrin {

namespace {

constexpr int kSilentConnectsRetried = 3;
constexpr int kWrongConnectsRetried = 5;
constexpr int kSilencesAnswered = 10;

enum class CrPastKeep { Ignored, Ends };

// Bytes until a CR within `windowMs`, keeping at most `keep` bytes. False
// when the window ran out.
bool ReadLine(Port& port, Clock& clock, int windowMs, std::size_t keep, CrPastKeep crPastKeep, std::string& line)
{
    line.clear();
    const std::int64_t start = clock.NowMs();
    for (;;) {
        const std::int64_t elapsed = clock.NowMs() - start;
        if (elapsed > windowMs)
            return false;
        const std::string byte = port.Receive(1, static_cast<int>(windowMs - elapsed + 1));
        if (byte.empty())
            continue;
        const bool kept = line.size() < keep;
        if (kept)
            line += byte;
        if (byte[0] == kCr && (kept || crPastKeep == CrPastKeep::Ends))
            return true;
    }
}

} // namespace

ConnectResult Connect(Port& port, Clock& clock)
{
    for (int failed = 0;; ++failed) {
        port.Send(kReadCommand);
        std::string reply;
        if (!ReadLine(port, clock, kReplyWindowMs, kReplyMax, CrPastKeep::Ignored, reply) && failed >= kSilentConnectsRetried)
            return ConnectResult::TimedOut;
        if (reply == kAckLine)
            return ConnectResult::Connected;
        if (failed >= kWrongConnectsRetried)
            return ConnectResult::Refused;
    }
}

ReceiveResult ReceiveRecords(Port& port, Clock& clock, RecordSink& sink, const std::function<void(int)>& stored)
{
    ReceiveResult result;
    int expected = 0;
    int silences = 0;
    std::string frame;
    for (;;) {
        if (!ReadLine(port, clock, kFrameWindowMs, kRecordFrameMax, CrPastKeep::Ends, frame)) {
            if (silences == kSilencesAnswered) {
                result.end = ReceiveResult::End::TimedOut;
                return result;
            }
            ++silences;
            port.Send(kNakLine);
            continue;
        }
        silences = 0;
        if (frame == kOverLine) {
            result.end = ReceiveResult::End::Over;
            return result;
        }
        const int sequence = static_cast<unsigned char>(frame[0]);
        if (sequence == expected) {
            // A frame that lost its CR past the 255th byte never checks.
            if (!RecordFrameChecks(frame)) {
                port.Send(kNakLine);
                continue;
            }
            if (!sink.Store(std::string_view(frame).substr(1, frame.size() - 4))) {
                result.end = ReceiveResult::End::StoreFailed;
                return result;
            }
            ++result.count;
            expected = (expected + 1) % 10;
            stored(result.count);
            port.Send(kAckLine);
        } else if (sequence == (expected + 9) % 10) {
            // The terminal missed our ACK and sent the last frame again.
            port.Send(kAckLine);
        } else {
            port.Send(kNakLine);
        }
    }
}

} // namespace kestrin
