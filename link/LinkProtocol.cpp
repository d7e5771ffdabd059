/*
 * Speaks the terminal's line protocol: ReadReply collects one CR-ended reply within a time window,
 * DropLateReplies and ReplyGuard deal with replies still owed to earlier tries, and the frame
 * builders append check bytes that CheckByte keeps from ever equalling CR. Lookup frames carry sum
 * / 256 then sum % 256; record frames carry the low then high byte of a 16-bit sum that includes
 * the sequence number.
 */
#include "link/LinkProtocol.h"

#include <algorithm>

namespace kestrin {

std::string ReadReply(Port& port, Clock& clock, bool* complete, int windowMs)
{
    std::string reply;
    const std::int64_t start = clock.NowMs();
    if (complete)
        *complete = false;
    for (;;) {
        const std::int64_t elapsed = clock.NowMs() - start;
        if (elapsed > windowMs || port.Lost())
            break;
        // The remaining window plus 1 ms: with 2990 of 3000 ms gone, this read waits up to 11 ms.
        std::string bytes = port.ReceiveUntil(kCr, kReadPiece, static_cast<int>(windowMs - elapsed + 1));
        const bool ended = !bytes.empty() && bytes.back() == kCr;
        if (ended)
            bytes.pop_back();
        // Bytes past the tenth are read and dropped, so the tail of an
        // over-long reply cannot pass for the next one.
        reply.append(bytes, 0, kReplyMax - std::min<std::size_t>(reply.size(), kReplyMax));
        if (ended) {
            if (complete)
                *complete = true;
            return reply;
        }
    }
    // The window ran out or the port was lost: any partial bytes come back with `complete` still
    // false.
    return reply;
}

void DropLateReplies(Port& port, Clock& clock, int count, int waitMs)
{
    for (int i = 0; i < count; ++i) {
        bool complete = false;
        ReadReply(port, clock, &complete, waitMs);
        // A wait with no reply means no later owed reply is coming either.
        if (!complete)
            return;
    }
}

void ReplyGuard::Measured(std::int64_t roundTripMs)
{
    slowest_ = std::max(slowest_, roundTripMs);
}

int ReplyGuard::WaitMs() const
{
    if (slowest_ < 0)
        return kReplyWindowMs;
    // A slowest round trip of 30 ms gives 120 ms; 10 ms gives 40, raised to 100; 1000 ms gives
    // 4000, cut to 3000.
    return static_cast<int>(std::clamp<std::int64_t>(kRoundTrips * slowest_, kFloorMs, kReplyWindowMs));
}

bool ReplyIs(std::string_view reply, std::string_view word)
{
    const auto nul = reply.find('\0');
    return reply.substr(0, nul) == word;
}

std::string LookupFrame(std::string_view line)
{
    unsigned sum = 0;
    for (char c : line)
        sum += static_cast<unsigned char>(c);
    std::string frame(line);
    // Line "AB" sums to 131, giving check bytes 0 and 131.
    frame += CheckByte(sum / 256);
    frame += CheckByte(sum % 256);
    frame += kCr;
    return frame;
}

bool IsValidLookupFrame(std::string_view frame)
{
    if (frame.size() < 3 || frame.back() != kCr)
        return false;
    // Rebuilding the frame from the line and comparing the whole checks both check bytes and the
    // CR at once.
    const std::string_view line = frame.substr(0, frame.size() - 3);
    if (line.find(kCr) != std::string_view::npos || line.find(kLf) != std::string_view::npos)
        return false;
    return LookupFrame(line) == frame;
}

std::string RecordFrame(int sequence, std::string_view data)
{
    std::string frame(1, static_cast<char>(sequence));
    frame += data;
    unsigned sum = 0;
    for (char c : frame)
        sum += static_cast<unsigned char>(c);
    sum &= 0xFFFF;
    frame += CheckByte(sum & 0xFF);
    frame += CheckByte(sum >> 8);
    frame += kCr;
    return frame;
}

bool RecordFrameChecks(std::string_view frame)
{
    if (frame.size() < 4 || frame.back() != kCr)
        return false;
    // Index of the low check byte; the sum covers the sequence byte and data before it.
    const std::size_t low = frame.size() - 3;
    unsigned sum = 0;
    for (std::size_t i = 0; i < low; ++i)
        sum += static_cast<unsigned char>(frame[i]);
    sum &= 0xFFFF;
    return frame[low] == CheckByte(sum & 0xFF) && frame[low + 1] == CheckByte(sum >> 8);
}

}  // namespace kestrin
