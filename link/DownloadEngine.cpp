#include "link/DownloadEngine.h"

#include "link/LinkProtocol.h"

namespace kestrin {

namespace {

constexpr int kHandshakeTries = 3;
constexpr std::size_t kFilePiece = 128;

// Splits a lookup file into lines the way it is sent, calling `line` for
// each complete line and `piece` after each 128 bytes; stops when `line`
// returns false.
template <typename LineFn, typename PieceFn>
bool ForEachLookupLine(std::string_view file, LineFn&& line, PieceFn&& piece)
{
    std::string current;
    bool afterCr = false;
    for (std::size_t start = 0; start < file.size(); start += kFilePiece) {
        const std::string_view chunk = file.substr(start, kFilePiece);
        for (char c : chunk) {
            if (c == kCr || (c == kLf && !afterCr)) {
                if (!line(current))
                    return false;
                current.clear();
            } else if (c != kLf) {
                current += c;
            }
            afterCr = c == kCr;
        }
        piece(start + chunk.size());
    }
    if (!current.empty())
        return line(current);
    return true;
}

} // namespace

namespace {

// One frame (or handshake) and its tries: each try drops whatever arrived
// unasked, sends and reads the reply. It counts the tries that got no
// complete reply, whose replies may still be on their way.
class Exchange {
public:
    Exchange(Port& port, Clock& clock, std::string_view bytes) : port_(port), clock_(clock), bytes_(bytes) {}

    // The reply to one more try; false when the bytes could not be sent.
    bool Try(std::string& reply)
    {
        port_.PurgeInput();
        if (!port_.Send(bytes_))
            return false;
        bool complete = false;
        reply = ReadReply(port_, clock_, &complete);
        if (!complete)
            ++unanswered_;
        return true;
    }
    // The exchange is done: the replies still owed are no answer to what follows.
    void Done() { DropLateReplies(port_, clock_, unanswered_); }

private:
    Port& port_;
    Clock& clock_;
    std::string_view bytes_;
    int unanswered_ = 0;
};

} // namespace

bool Handshake(Port& port, Clock& clock)
{
    Exchange exchange(port, clock, kHandshake);
    for (int i = 0; i < kHandshakeTries; ++i) {
        std::string reply;
        if (exchange.Try(reply) && ReplyIs(reply, "ACK")) {
            exchange.Done();
            return true;
        }
        if (port.Lost())
            return false;
    }
    return false;
}

FrameResult SendFrame(Port& port, Clock& clock, std::string_view frame, const DownloadOptions& options)
{
    Exchange exchange(port, clock, frame);
    for (int i = 0; i < options.frameTries; ++i) {
        std::string reply;
        const bool sent = exchange.Try(reply);
        if (port.Lost())
            return FrameResult::Lost;
        if (!sent)
            continue;
        if (options.fullStops && ReplyIs(reply, "FULL"))
            return FrameResult::Full;
        if (ReplyIs(reply, "ACK")) {
            exchange.Done();
            return FrameResult::Ack;
        }
    }
    return FrameResult::Failed;
}

namespace {

SendResult ToSendResult(FrameResult r)
{
    if (r == FrameResult::Lost)
        return SendResult::PortLost;
    return r == FrameResult::Full ? SendResult::MemoryFull : SendResult::FrameFailed;
}

} // namespace

SendResult SendApplication(Port& port, Clock& clock, const TerminalImage& image, const DownloadOptions& options,
                           const ProgressPosition& progress)
{
    int position = 5;
    progress(position);
    for (int block = 0; block < kImageBlockCount; ++block) {
        const FrameResult r = SendFrame(port, clock, BlockFrame(image, block), options);
        if (r != FrameResult::Ack)
            return ToSendResult(r);
        if (block % 2 == 1)
            progress(++position);
    }
    progress(100);
    return SendResult::Done;
}

SendResult SendLookup(Port& port, Clock& clock, std::string_view file, const DownloadOptions& options,
                      const ProgressPosition& progress)
{
    FrameResult failed = FrameResult::Ack;
    const bool sent = ForEachLookupLine(
        file,
        [&](const std::string& line) {
            const FrameResult r = SendFrame(port, clock, LookupFrame(line), options);
            if (r != FrameResult::Ack)
                failed = r;
            return r == FrameResult::Ack;
        },
        [&](std::size_t read) { progress(static_cast<int>(read * 100 / file.size())); });
    if (!sent)
        return ToSendResult(failed);
    progress(100);
    const FrameResult r = SendFrame(port, clock, kOverLine, options);
    return r == FrameResult::Ack ? SendResult::Done : ToSendResult(r);
}

std::optional<LongLookupLine> FindLongLookupLine(std::string_view file)
{
    std::optional<LongLookupLine> found;
    int number = 0;
    ForEachLookupLine(
        file,
        [&](const std::string& line) {
            ++number;
            if (line.size() > static_cast<std::size_t>(kLookupLineMax))
                found = LongLookupLine{number, line.size()};
            return !found;
        },
        [](std::size_t) {});
    return found;
}

} // namespace kestrin
