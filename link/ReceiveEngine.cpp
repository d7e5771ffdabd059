/*
 * Handles the receiving side of the terminal link. Connect sends the read command until the
 * terminal acknowledges. ReceiveRecords then takes record frames until the over line: each sound
 * frame in sequence goes to the sink, and every frame is answered with an ACK or a NAK. Both read
 * through ReadLine, which gathers bytes up to a CR within a time window. Sequence numbers run 0 to
 * 9 and wrap.
 */
#include "link/ReceiveEngine.h"

#include "link/LinkProtocol.h"

#include <string>

namespace kestrin {

namespace {

// Connect gives up on silence once 3 attempts have failed, so the fourth silent one ends it. It
// gives up on wrong replies once 5 have failed, so there are at most 6 attempts.
constexpr int kSilentConnectsRetried = 3;
constexpr int kWrongConnectsRetried = 5;
constexpr int kSilencesAnswered = 10;
// Ten refused or repeated frames in a row are answered; the eleventh ends the transfer.
constexpr int kRefusalsAnswered = kRefusedFramesEnding - 1;

// Ends returns a line cut to `keep` bytes, without the CR, when the CR comes late. Ignored skips
// that CR, and since nothing more is kept, the read then runs until the window is over.
enum class CrPastKeep { Ignored, Ends };

// Bytes until a CR within `windowMs`, keeping at most `keep` bytes. False
// when the window ran out.
bool ReadLine(Port& port, Clock& clock, int windowMs, std::size_t keep, CrPastKeep crPastKeep, std::string& line)
{
    line.clear();
    const std::int64_t start = clock.NowMs();
    for (;;) {
        const std::int64_t elapsed = clock.NowMs() - start;
        if (elapsed > windowMs || port.Lost())
            return false;
        // The wait passed on is what is left of the window plus 1 ms, so it is not zero when
        // elapsed equals the window.
        const std::string bytes = port.ReceiveUntil(kCr, kReadPiece, static_cast<int>(windowMs - elapsed + 1));
        for (char c : bytes) {
            const bool kept = line.size() < keep;
            if (kept)
                line += c;
            if (c == kCr && (kept || crPastKeep == CrPastKeep::Ends))
                return true;
        }
    }
}

}  // namespace

ConnectResult Connect(Port& port, Clock& clock)
{
    for (int failed = 0;; ++failed) {
        port.PurgeInput();
        port.Send(kReadCommand);
        std::string reply;
        const bool complete = ReadLine(port, clock, kReplyWindowMs, kReplyMax, CrPastKeep::Ignored, reply);
        if (port.Lost())
            return ConnectResult::PortLost;
        if (!complete && failed >= kSilentConnectsRetried)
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
    int refusals = 0;  // complete frames in a row that brought no new record
    std::string frame;
    for (;;) {
        if (!ReadLine(port, clock, kFrameWindowMs, kRecordFrameMax, CrPastKeep::Ends, frame)) {
            if (port.Lost()) {
                result.end = ReceiveResult::End::PortLost;
                return result;
            }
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
        // A frame that lost its CR past the 255th byte never checks. A frame
        // that fails its check says nothing about its sequence number.
        const bool checks = RecordFrameChecks(frame);
        const int sequence = static_cast<unsigned char>(frame[0]);
        if (checks && sequence == expected) {
            // The data is the frame without its leading sequence byte and its last three bytes.
            if (!sink.Store(std::string_view(frame).substr(1, frame.size() - 4))) {
                result.end = ReceiveResult::End::StoreFailed;
                return result;
            }
            ++result.count;
            expected = (expected + 1) % 10;
            refusals = 0;
            stored(result.count);
            port.Send(kAckLine);
            continue;
        }
        if (refusals == kRefusalsAnswered) {
            result.end = ReceiveResult::End::RefusedFrames;
            return result;
        }
        ++refusals;
        // (expected + 9) % 10 is the sequence stored last, e.g. 9 when expected has wrapped to 0.
        // The count > 0 test keeps a first frame numbered 9 from passing as a repeat. Repeats
        // still count as refusals.
        if (checks && result.count > 0 && sequence == (expected + 9) % 10)
            port.Send(kAckLine);  // the terminal missed our ACK and sent the last record again
        else
            port.Send(kNakLine);
    }
}

}  // namespace kestrin
