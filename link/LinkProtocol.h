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

constexpr int kReplyWindowMs = 3000;   // a download reply, a connect reply
constexpr int kReplyMax = 10;          // bytes of a reply line
constexpr int kFrameWindowMs = 500;    // a record frame
constexpr int kRecordFrameMax = 255;   // bytes of a record frame kept, CR included
constexpr int kRecordDataMax = 251;
constexpr int kLookupFrameMax = 384;   // line, two check bytes, CR
constexpr int kLookupLineMax = kLookupFrameMax - 3;

constexpr int kSettleQuietMs = 300;    // a line with no more replies on their way

// Reads one reply line of the terminal, a byte at a time so nothing behind
// its CR is taken: until a CR or more than 3000 ms. The reply is what came
// before the CR, at most its first 10 bytes.
std::string ReadReply(Port& port, Clock& clock);

// After a send that was answered late, the terminal may still answer the
// earlier copies of it: reads and drops what arrives until the line has
// been quiet for 300 ms (3000 ms at most), so such a reply cannot pass for
// the answer to the next frame.
void SettleLine(Port& port, Clock& clock);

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

} // namespace kestrin
