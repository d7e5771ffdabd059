#include "link/DownloadEngine.h"

#include "link/LinkProtocol.h"

#include <memory>

namespace kestrin {

namespace {

constexpr int kHandshakeTries = 3;
constexpr std::size_t kFilePiece = 128;

// Splits a lookup file into lines the way it is sent, calling `line` for
// each complete line (its bytes, at most one more than a frame carries, and
// its whole length) and `piece` after each 128 bytes; stops when `line`
// returns false. False too when the file could not be read to its end.
template <typename LineFn, typename PieceFn>
bool ForEachLookupLine(const LookupSource& file, LineFn&& line, PieceFn&& piece)
{
    std::string current;
    std::size_t length = 0;
    bool afterCr = false;
    std::uint64_t read = 0;
    for (std::string_view chunk; file.read(chunk, kFilePiece) && !chunk.empty();) {
        for (char c : chunk) {
            if (c == kCr || (c == kLf && !afterCr)) {
                if (!line(current, length))
                    return false;
                current.clear();
                length = 0;
            } else if (c != kLf) {
                if (current.size() <= static_cast<std::size_t>(kLookupLineMax))
                    current += c;
                ++length;
            }
            afterCr = c == kCr;
        }
        read += chunk.size();
        piece(read);
    }
    if (read != file.size)
        return false;  // a read error, or a file that changed under us
    if (length > 0)
        return line(current, length);
    return true;
}

}  // namespace

namespace {

// One frame (or handshake) and its tries: each try drops whatever arrived
// unasked, sends and reads the reply. It counts the tries that got no
// complete reply, whose replies may still be on their way, and gives the
// guard the round trip of a frame answered at its first try.
class Exchange {
public:
    Exchange(Port& port, Clock& clock, std::string_view bytes, ReplyGuard& guard)
        : port_(port), clock_(clock), bytes_(bytes), guard_(guard)
    {
    }

    // The reply to one more try; false when the bytes could not be sent.
    bool Try(std::string& reply)
    {
        port_.PurgeInput();
        const std::int64_t sent = clock_.NowMs();
        ++tries_;
        if (!port_.Send(bytes_))
            return false;
        bool complete = false;
        reply = ReadReply(port_, clock_, &complete);
        if (!complete)
            ++unanswered_;
        else if (tries_ == 1)
            guard_.Measured(clock_.NowMs() - sent);
        return true;
    }
    // The exchange is done: the replies still owed are no answer to what
    // follows. They come within the guard of the last reply, or never.
    void Done() { DropLateReplies(port_, clock_, unanswered_, guard_.WaitMs()); }

private:
    Port& port_;
    Clock& clock_;
    std::string_view bytes_;
    ReplyGuard& guard_;
    int unanswered_ = 0;
    int tries_ = 0;
};

}  // namespace

bool Handshake(Port& port, Clock& clock)
{
    ReplyGuard guard;
    Exchange exchange(port, clock, kHandshake, guard);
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
    ReplyGuard guard;
    return SendFrame(port, clock, frame, options, guard);
}

FrameResult SendFrame(Port& port, Clock& clock, std::string_view frame, const DownloadOptions& options,
                      ReplyGuard& guard)
{
    Exchange exchange(port, clock, frame, guard);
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

}  // namespace

SendResult SendApplication(Port& port, Clock& clock, const TerminalImage& image, const DownloadOptions& options,
                           const ProgressPosition& progress)
{
    int position = 5;
    progress(position);
    ReplyGuard guard;
    for (int block = 0; block < kImageBlockCount; ++block) {
        const FrameResult r = SendFrame(port, clock, BlockFrame(image, block), options, guard);
        if (r != FrameResult::Ack)
            return ToSendResult(r);
        if (block % 2 == 1)
            progress(++position);
    }
    progress(100);
    return SendResult::Done;
}

LookupSource LookupText(std::string_view text)
{
    auto at = std::make_shared<std::size_t>(0);
    return {text.size(), [text, at](std::string_view& piece, std::size_t max) {
                piece = text.substr(*at, max);
                *at += piece.size();
                return true;
            }};
}

SendResult SendLookup(Port& port, Clock& clock, std::string_view file, const DownloadOptions& options,
                      const ProgressPosition& progress)
{
    return SendLookup(port, clock, LookupText(file), options, progress);
}

SendResult SendLookup(Port& port, Clock& clock, const LookupSource& file, const DownloadOptions& options,
                      const ProgressPosition& progress)
{
    FrameResult failed = FrameResult::Failed;
    ReplyGuard guard;
    const bool sent = ForEachLookupLine(
        file,
        [&](const std::string& line, std::size_t) {
            const FrameResult r = SendFrame(port, clock, LookupFrame(line), options, guard);
            if (r != FrameResult::Ack)
                failed = r;
            return r == FrameResult::Ack;
        },
        [&](std::uint64_t read) { progress(file.size > 0 ? static_cast<int>(read * 100 / file.size) : 100); });
    if (!sent)
        return ToSendResult(failed);
    progress(100);
    const FrameResult r = SendFrame(port, clock, kOverLine, options, guard);
    return r == FrameResult::Ack ? SendResult::Done : ToSendResult(r);
}

std::optional<LongLookupLine> FindLongLookupLine(const LookupSource& file)
{
    std::optional<LongLookupLine> found;
    int number = 0;
    ForEachLookupLine(
        file,
        [&](const std::string&, std::size_t length) {
            ++number;
            if (length > static_cast<std::size_t>(kLookupLineMax))
                found = LongLookupLine{number, length};
            return !found;
        },
        [](std::uint64_t) {});
    return found;
}

std::optional<LongLookupLine> FindLongLookupLine(std::string_view file)
{
    return FindLongLookupLine(LookupText(file));
}

}  // namespace kestrin
