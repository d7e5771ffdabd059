#include "link/TerminalStandIn.h"

#include "base/FileIo.h"
#include "base/StreamedFile.h"
#include "link/LinkProtocol.h"
#include "link/TerminalImage.h"

#include <deque>

namespace kestrin {

namespace {

constexpr std::size_t kBlockFrameSize = kImageBlockSize + 3;
constexpr int kPollMs = 50;
constexpr int kResyncMs = 300;         // silence that ends a partial frame
constexpr int kSettleMs = 20;          // whether more bytes follow a CR
constexpr int kSessionIdleMs = 5000;   // silence that ends a download session
constexpr int kUploadAnswerMs = 2000;  // the PC answers a record within 500 ms
constexpr char kProbeByte = 15;
constexpr char kSpeedCommand = 7;
constexpr std::size_t kLineMax = 512;

bool EndsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A byte changed on the line; never into a CR, which would split a frame.
void Damage(char& c)
{
    c = c == 'X' ? 'Y' : 'X';
}

}  // namespace

// The bytes from the PC, with the cradle's own bytes taken out: the cradle
// reads a byte while RTS is off, which a pseudo-terminal cannot show, so a
// lone byte with quiet before and after it counts as one for the cradle.
// The PC sends every frame and answer in one piece, and waits at least
// 100 ms around each cradle byte.
class TerminalStandIn::Reader {
public:
    Reader(Port& port, Clock& clock, bool cradleAnswers, const Log& log, const std::atomic<bool>& stop)
        : port_(port), clock_(clock), cradleAnswers_(cradleAnswers), log_(log), stop_(stop), lastArrival_(clock.NowMs())
    {
    }

    bool Next(char& c, int timeoutMs)
    {
        if (!Pending(timeoutMs))
            return false;
        c = queue_.front();
        queue_.pop_front();
        return true;
    }
    bool Pending(int timeoutMs)
    {
        const std::int64_t start = clock_.NowMs();
        // A stop (a signal, which also cuts the wait short) ends the wait,
        // and so does a device that went away: it would answer at once.
        while (queue_.empty() && !stop_ && !port_.Lost()) {
            const std::int64_t left = timeoutMs - (clock_.NowMs() - start);
            if (left < 0)
                break;
            Take(port_.Receive(4096, static_cast<int>(left)));
            if (left == 0)
                break;
        }
        return !queue_.empty();
    }

private:
    static constexpr int kQuietBeforeMs = 50;
    static constexpr int kQuietAfterMs = 20;

    void Take(const std::string& bytes)
    {
        if (bytes.empty())
            return;
        const std::int64_t now = clock_.NowMs();
        const bool quietBefore = queue_.empty() && now - lastArrival_ >= kQuietBeforeMs;
        lastArrival_ = now;
        if (quietBefore && bytes.size() == 1 && ForCradle(bytes[0])) {
            const std::string more = port_.Receive(4096, kQuietAfterMs);
            if (more.empty()) {
                Cradle(bytes[0]);
                return;
            }
            lastArrival_ = clock_.NowMs();
            queue_.push_back(bytes[0]);
            queue_.insert(queue_.end(), more.begin(), more.end());
            return;
        }
        queue_.insert(queue_.end(), bytes.begin(), bytes.end());
    }

    bool ForCradle(char c) const
    {
        return c == kProbeByte || c == kSpeedCommand || (speedDigit_ && c >= '2' && c <= '6') ||
               (speedEnd_ && c == 'Q');
    }

    void Cradle(char c)
    {
        if (c == kProbeByte) {
            speedDigit_ = speedEnd_ = false;
            if (cradleAnswers_)
                port_.Send(std::string_view(&kProbeByte, 1));
        } else if (c == kSpeedCommand) {
            speedEnd_ = false;
            speedDigit_ = true;
        } else if (speedDigit_) {
            speedDigit_ = false;
            speedEnd_ = true;
        } else {
            speedEnd_ = false;
            log_("cradle: speed changed");
        }
    }

    Port& port_;
    Clock& clock_;
    bool cradleAnswers_;
    const Log& log_;
    const std::atomic<bool>& stop_;
    std::deque<char> queue_;
    std::int64_t lastArrival_;
    bool speedDigit_ = false;
    bool speedEnd_ = false;
};

TerminalStandIn::TerminalStandIn(Port& port, Clock& clock, StandInOptions options, Log log)
    : port_(port), clock_(clock), options_(std::move(options)), log_(std::move(log))
{
}

namespace {

// A record from a line of its file: false with `error` when it cannot
// travel in one frame.
bool RecordOfLine(std::string_view line, std::size_t length, std::size_t number, std::string& record,
                  std::string& error)
{
    if (length > 0 && length == line.size() && line.back() == kCr) {
        line.remove_suffix(1);
        --length;
    }
    if (length > static_cast<std::size_t>(kRecordDataMax) || line.find(kCr) != std::string_view::npos) {
        error = "record " + std::to_string(number) + " has more than " + std::to_string(kRecordDataMax) +
                " bytes or a CR inside";
        return false;
    }
    record.assign(line);
    return true;
}

}  // namespace

// The records of an upload, one at a time: from the list, or read from
// their file as they are sent.
class TerminalStandIn::Records {
public:
    explicit Records(const StandInOptions& options) : options_(options)
    {
        if (!options_.recordsPath.empty())
            file_.Open(options_.recordsPath);
    }
    bool Next(std::string& record)
    {
        if (options_.recordsPath.empty()) {
            if (next_ >= options_.records.size())
                return false;
            record = options_.records[next_++];
            return true;
        }
        std::string line;
        std::size_t length = 0;
        std::string error;
        return file_.ReadLine(line, kRecordDataMax + 1, length) && RecordOfLine(line, length, ++next_, record, error);
    }
    void Restart()
    {
        next_ = 0;
        file_.Rewind();
    }

private:
    const StandInOptions& options_;
    StreamedFile file_;
    std::size_t next_ = 0;
};

bool TerminalStandIn::CheckRecordsFile(const std::string& path, std::string& error)
{
    StreamedFile file;
    if (!file.Open(path)) {
        error = file.Error();
        return false;
    }
    std::string line;
    std::string record;
    std::size_t length = 0;
    for (std::size_t number = 1; file.ReadLine(line, kRecordDataMax + 1, length); ++number)
        if (!RecordOfLine(line, length, number, record, error))
            return false;
    error = file.Error();
    return !file.Failed();
}

void TerminalStandIn::Reply(std::string_view bytes)
{
    if (silent_ || options_.faults.silent)
        return;
    clock_.Sleep(options_.faults.delayMs);
    port_.Send(bytes);
}

void TerminalStandIn::ReplyStored(int frame, std::string_view what)
{
    const std::string name = std::string(what) + " " + std::to_string(frame);
    if (Hit(options_.faults.lose, frame)) {
        log_("reply to " + name + " lost");
    } else if (Hit(options_.faults.late, frame)) {
        log_("reply to " + name + " sent late");
        clock_.Sleep(kLateReplyMs);
        Reply(kAckLine);
    } else if (Hit(options_.faults.longReply, frame)) {
        log_("reply to " + name + " over 10 bytes");
        Reply(kLongReply);
    } else {
        Reply(kAckLine);
    }
}

bool TerminalStandIn::Hit(std::map<int, int>& faults, int frame)
{
    const auto it = faults.find(frame);
    if (it == faults.end() || it->second <= 0)
        return false;
    --it->second;
    return true;
}

void TerminalStandIn::AfterFrame(int frame)
{
    if (options_.faults.unplugAfter == frame && !unplugged_) {
        log_("unplugged after frame " + std::to_string(frame));
        if (options_.unplug)
            options_.unplug();
        unplugged_ = silent_ = finished_ = true;
        return;
    }
    if (options_.faults.silentAfter == frame && !silent_) {
        silent_ = true;
        log_("silent from now on, after frame " + std::to_string(frame));
    }
}

void TerminalStandIn::Serve(const std::atomic<bool>& stop)
{
    Reader reader(port_, clock_, !options_.faults.noCradle, log_, stop);
    std::string line;
    std::int64_t lastByte = clock_.NowMs();
    while (!stop && !finished_) {
        char c;
        if (!reader.Next(c, kPollMs)) {
            if (port_.Lost()) {
                log_("the line went away: " + port_.LostReason());
                return;
            }
            if (clock_.NowMs() - lastByte > kResyncMs)
                line.clear();
            continue;
        }
        lastByte = clock_.NowMs();
        line += c;
        if (c == kCr) {
            HandleLine(line, reader, stop);
            line.clear();
            lastByte = clock_.NowMs();
        } else if (line.size() > kLineMax) {
            line.clear();
        }
    }
}

void TerminalStandIn::HandleLine(const std::string& line, Reader& reader, const std::atomic<bool>& stop)
{
    if (line == kHandshake || line == kReadCommand) {
        if (options_.faults.busy) {
            Reply("BUSY\r");
            return;
        }
        if (line == kHandshake) {
            Reply(kAckLine);
            DownloadSession(reader, stop);
        } else {
            UploadSession(reader, stop);
        }
    } else if (line == kOverLine) {
        Reply(kAckLine);  // the end of a lookup file again: our reply was lost
    }
}

void TerminalStandIn::DownloadSession(Reader& reader, const std::atomic<bool>& stop)
{
    using Expect = StandInOptions::Expect;
    Expect mode = options_.expect;
    auto start = [&] {
        mode = options_.expect;
        image_.assign(kImageSize, '\0');
        expectedBlock_ = 0;
        lookupLines_.clear();
    };
    start();
    std::string frame;
    std::int64_t lastByte = clock_.NowMs();
    while (!stop) {
        char c;
        if (!reader.Next(c, kPollMs)) {
            if (port_.Lost())
                return;
            const std::int64_t quiet = clock_.NowMs() - lastByte;
            if (!frame.empty() && quiet > kResyncMs) {
                // A block that never completed: the PC gave up and starts
                // again, or turned to receiving.
                if (EndsWith(frame, kHandshake)) {
                    start();
                    Reply(kAckLine);
                } else if (EndsWith(frame, kReadCommand)) {
                    UploadSession(reader, stop);
                    return;
                }
                frame.clear();
                lastByte = clock_.NowMs();
            }
            if (frame.empty() && quiet > kSessionIdleMs)
                return;
            continue;
        }
        lastByte = clock_.NowMs();
        frame += c;
        if (mode != Expect::Lookup && frame.size() == kBlockFrameSize) {
            mode = Expect::Application;
            if (!HandleBlock(frame))
                return;
            frame.clear();
            continue;
        }
        if (c != kCr || mode == Expect::Application)
            continue;
        const bool handshake = frame == kHandshake;
        const bool over = frame == kOverLine;
        const bool line = IsValidLookupFrame(frame);
        if (mode == Expect::Either) {
            // Until the first frame tells, a CR may sit inside a block; a
            // lookup line is followed by silence while the PC waits.
            if (!handshake && !over && !line)
                continue;
            if (reader.Pending(kSettleMs))
                continue;
        }
        if (handshake) {
            start();
            Reply(kAckLine);
        } else if (over) {
            const int index = static_cast<int>(lookupLines_.size());
            if (index == options_.faults.fullAt) {
                Reply(kFullLine);
                return;
            }
            if (!Hit(options_.faults.lose, index))
                Reply(kAckLine);
            FinishLookup();
            return;
        } else {
            mode = Expect::Lookup;
            if (!HandleLookupLine(frame))
                return;
        }
        frame.clear();
    }
}

bool TerminalStandIn::HandleBlock(std::string frame)
{
    const int block = static_cast<unsigned char>(frame[kImageBlockSize + 2]);
    if (block == expectedBlock_ && Hit(options_.faults.corrupt, block))
        Damage(frame[0]);
    unsigned sum = 0;
    for (std::size_t i = 0; i < kImageBlockSize; ++i)
        sum += static_cast<unsigned char>(frame[i]);
    const bool checks = static_cast<unsigned char>(frame[kImageBlockSize]) == sum / 256 &&
                        static_cast<unsigned char>(frame[kImageBlockSize + 1]) == sum % 256;
    if (!checks) {
        log_("block " + std::to_string(block) + " failed its check");
        Reply(kNakLine);
        return true;
    }
    if (block + 1 == expectedBlock_) {
        Reply(kAckLine);  // a repeat: our reply to it was lost
        return true;
    }
    if (block != expectedBlock_ || block >= kImageBlockCount) {
        Reply(kNakLine);
        return true;
    }
    if (Hit(options_.faults.briefFull, block)) {
        log_("memory full for a moment at block " + std::to_string(block));
        Reply(kFullLine);
        return true;
    }
    if (block == options_.faults.fullAt) {
        log_("memory full at block " + std::to_string(block));
        Reply(kFullLine);
        return false;
    }
    image_.replace(static_cast<std::size_t>(block) * kImageBlockSize, kImageBlockSize, frame, 0, kImageBlockSize);
    ++expectedBlock_;
    ReplyStored(block, "block");
    AfterFrame(block);
    if (unplugged_)
        return false;
    if (expectedBlock_ < kImageBlockCount)
        return true;
    std::string error;
    if (!options_.imagePath.empty() && !WriteFileAtomically(options_.imagePath, image_, &error))
        log_("cannot write " + options_.imagePath + ": " + error);
    else
        log_("application stored: " + std::to_string(kImageBlockCount) + " blocks" +
             (options_.imagePath.empty() ? std::string() : " in " + options_.imagePath));
    finished_ = options_.once;
    return !finished_;
}

bool TerminalStandIn::HandleLookupLine(const std::string& frame)
{
    const int index = static_cast<int>(lookupLines_.size());
    if (!IsValidLookupFrame(frame) || Hit(options_.faults.corrupt, index)) {
        log_("lookup line " + std::to_string(index) + " failed its check");
        Reply(kNakLine);
        return true;
    }
    if (Hit(options_.faults.briefFull, index)) {
        log_("memory full for a moment at lookup line " + std::to_string(index));
        Reply(kFullLine);
        return true;
    }
    if (index == options_.faults.fullAt) {
        log_("memory full at lookup line " + std::to_string(index));
        Reply(kFullLine);
        return false;
    }
    // A lookup line carries no number, so a terminal cannot tell a repeat
    // from a new line: a lost reply here loses the line with it.
    if (Hit(options_.faults.lose, index)) {
        log_("lookup line " + std::to_string(index) + " lost");
        return true;
    }
    lookupLines_.push_back(frame.substr(0, frame.size() - 3));
    ReplyStored(index, "lookup line");
    AfterFrame(index);
    return !unplugged_;
}

void TerminalStandIn::FinishLookup()
{
    std::string text;
    for (const std::string& line : lookupLines_)
        text += line + "\r\n";
    std::string error;
    if (!options_.lookupPath.empty() && !WriteFileAtomically(options_.lookupPath, text, &error))
        log_("cannot write " + options_.lookupPath + ": " + error);
    else
        log_("lookup file stored: " + std::to_string(lookupLines_.size()) + " lines" +
             (options_.lookupPath.empty() ? std::string() : " in " + options_.lookupPath));
    finished_ = options_.once;
}

void TerminalStandIn::UploadSession(Reader& reader, const std::atomic<bool>& stop)
{
    // The PC's answer to a frame: a line up to its CR, empty after silence.
    auto answer = [&]() {
        std::string line;
        for (;;) {
            char c;
            if (stop || !reader.Next(c, kUploadAnswerMs))
                return std::string();
            line += c;
            if (c == kCr)
                return line;
            if (line.size() > kLineMax)
                line.clear();
        }
    };

    Reply(kAckLine);
    Records records(options_);
    std::string record;
    // `i` is the record's place on the terminal, `n` counts the frames of
    // this upload (for the sequence numbers and the faults). Records the PC
    // acknowledged before are skipped when the terminal erases them.
    std::size_t i = 0;
    int n = 0;
    const auto fromStart = [&] {
        records.Restart();
        i = 0;
        n = 0;
        bool more = records.Next(record);
        for (; more && options_.eraseAcknowledged && i < erased_; ++i)
            more = records.Next(record);
        return more;
    };
    const std::size_t first = options_.eraseAcknowledged ? erased_ : 0;
    bool more = fromStart();
    while (!stop && more && !port_.Lost()) {
        std::string frame = RecordFrame(n % 10, record);
        if (Hit(options_.faults.corrupt, n))
            Damage(frame[1]);  // the first data byte, or the low check byte of an empty record
        if (Hit(options_.faults.badSequence, n)) {
            // Noise on the sequence byte alone: the check bytes no longer match.
            frame[0] = static_cast<char>((n + 9) % 10);
            if (RecordFrameChecks(frame))
                Damage(frame[1]);
            log_("record " + std::to_string(n) + " sent with sequence byte " + std::to_string((n + 9) % 10));
        }
        Reply(frame);
        std::string reply = answer();
        while (!reply.empty() && Hit(options_.faults.lose, n)) {
            log_("answer to record " + std::to_string(n) + " lost");
            reply = answer();
        }
        if (reply.empty()) {
            log_("upload abandoned at record " + std::to_string(n) + ": the PC stopped answering");
            return;
        }
        if (reply == kAckLine) {
            AfterFrame(n);
            if (unplugged_)
                return;
            ++i;
            ++n;
            if (options_.eraseAcknowledged)
                erased_ = i;
            more = records.Next(record);
        } else if (reply == kReadCommand) {
            Reply(kAckLine);
            more = fromStart();
        }
    }
    if (stop)
        return;
    Reply(kOverLine);
    log_("upload done: " + std::to_string(i - first) + " records sent" +
         (options_.eraseAcknowledged ? ", " + std::to_string(erased_) + " erased in all" : std::string()));
    finished_ = options_.once;
}

}  // namespace kestrin
