#pragma once

#include "link/Clock.h"
#include "link/Port.h"

#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

constexpr char kHandshake[] = "KORVAN\r";
constexpr char kReadCommand[] = "READ\r";
constexpr char kAckLine[] = "ACK\r";
constexpr char kNakLine[] = "NAK\r";
constexpr char kOverLine[] = "OVER\r";
constexpr char kFullLine[] = "FULL\r";
constexpr char kCr = '\r';
constexpr char kLf = '\n';

constexpr int kReplyWindowMs = 3000;  // a download reply, a connect reply
constexpr int kReplyMax = 10;         // bytes of a reply line
constexpr int kFrameWindowMs = 500;   // a record frame
constexpr int kRecordFrameMax = 255;  // bytes of a record frame kept, CR included
constexpr int kRecordDataMax = 251;
constexpr int kLookupFrameMax = 384;  // line, two check bytes, CR
constexpr int kLookupLineMax = kLookupFrameMax - 3;
constexpr std::size_t kReadPiece = 512;  // bytes taken from the port in one read, at most

// Reads one reply line of the terminal, what has arrived in one read, but
// nothing behind its CR: until a CR or more than `windowMs` (3000 ms). The
// reply is what came before the CR, at most its first 10 bytes; `complete`
// tells whether the CR came.
std::string ReadReply(Port& port, Clock& clock, bool* complete = nullptr, int windowMs = kReplyWindowMs);

// After a frame was sent `count` more times than replies came, the terminal
// may still answer the earlier copies, in turn, each within `waitMs` of the
// one before: reads and drops up to `count` replies, so that none of them
// can pass for the answer to the next frame; stops at a wait without one.
void DropLateReplies(Port& port, Clock& clock, int count, int waitMs = kReplyWindowMs);

// How long to wait for a reply still owed once a later try was answered.
// The terminal answers in order, so a reply owed to an earlier copy of a
// frame comes before the later copy's, or, when the reply that came was the
// earlier copy's, within about one exchange after it. The guard is a few
// of the slowest round trip the transfer measured (a frame sent once and
// answered, from the send to the reply's CR), at least a floor against the
// scheduling of two processes; until a round trip is measured, the whole
// reply window.
class ReplyGuard {
public:
    static constexpr int kRoundTrips = 4;
    static constexpr int kFloorMs = 100;

    void Measured(std::int64_t roundTripMs);
    int WaitMs() const;

private:
    std::int64_t slowest_ = -1;
};

// A reply compared as a text: up to its first NUL.
bool ReplyIs(std::string_view reply, std::string_view word);

// A check byte that would be 13 (CR) travels as 14, so CR only ends frames.
inline char CheckByte(unsigned value)
{
    const auto b = static_cast<unsigned char>(value & 0xFF);
    return static_cast<char>(b == 13 ? 14 : b);
}

// The frame of one lookup line: the bytes, sum / 256, sum % 256, CR.
std::string LookupFrame(std::string_view line);
// Whether `frame` (CR included) is a lookup frame whose check bytes match.
bool IsValidLookupFrame(std::string_view frame);

// The frame of one record: sequence number, data, low and high byte of
// the 16-bit sum of both, CR.
std::string RecordFrame(int sequence, std::string_view data);
// Whether the check bytes of a record frame (CR included, at least 4 bytes)
// match its sequence number and data.
bool RecordFrameChecks(std::string_view frame);

}  // namespace kestrin
