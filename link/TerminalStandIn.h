#pragma once

#include "link/Clock.h"
#include "link/Port.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kestrin {

// Faults the stand-in injects. Frames count from 0 in the order of their
// exchange: the block number of the application, the line of a lookup
// file, the record of an upload. Each fault map gives a frame and how many
// times the fault hits it.
struct StandInFaults {
    std::map<int, int> lose;         // the reply to the frame is lost on the line
    std::map<int, int> corrupt;      // a byte of the frame is changed on the line
    std::map<int, int> late;         // the reply to a block or line comes after the PC's window
    std::map<int, int> longReply;    // the reply to a block or line is over 10 bytes, "ACK" at its end
    std::map<int, int> badSequence;  // a record's sequence byte arrives as the previous number
    int fullAt = -1;                 // answer "FULL" to this block or line
    std::map<int, int> briefFull;    // answer "FULL" to a block or line, then take it when it comes again
    bool silent = false;             // answer nothing at all
    int silentAfter = -1;            // go silent once this frame was answered
    bool busy = false;               // answer "BUSY" to the handshake and to "READ"
    bool noCradle = false;           // the cradle does not answer its probe
    int delayMs = 0;                 // before every reply
    int unplugAfter = -1;            // the line goes away once this frame was answered
};

struct StandInOptions {
    enum class Expect { Either, Application, Lookup };
    Expect expect = Expect::Either;    // what a terminal was told to load
    std::string imagePath;             // the received application image goes here
    std::string lookupPath;            // the received lookup lines go here
    std::vector<std::string> records;  // sent on "READ\r"
    std::string recordsPath;           // or these, one a line, read as they are sent
    // A record the PC acknowledged is gone from the terminal, so the next
    // "READ\r" sends only those left (without it every upload sends all).
    bool eraseAcknowledged = false;
    bool once = false;  // stop after one finished exchange
    StandInFaults faults;
    // Takes the line away for the unplug fault (closes the pseudo-terminal);
    // the stand-in stops serving after it.
    std::function<void()> unplug;
};

// How late a late reply comes: past the PC's 3000 ms window, before its
// second try's window ends.
constexpr int kLateReplyMs = 3500;
// The reply of the long-reply fault.
constexpr char kLongReply[] = "0123456789ACK\r";

// The terminal's side of every exchange: the cradle probe and speed
// command, the application download, the lookup-file download and the
// data upload. The cradle answers at any time, between the terminal's
// exchanges and during them, as the separate device it is.
class TerminalStandIn {
public:
    using Log = std::function<void(const std::string&)>;

    TerminalStandIn(Port& port, Clock& clock, StandInOptions options, Log log);

    // Serves until `stop` is set, or after one finished exchange with once.
    void Serve(const std::atomic<bool>& stop);

    // Checks a file of records, one a line (LF or CR LF ends a line),
    // reading it in pieces whatever its size: false with `error` set when
    // it cannot be read or a line cannot travel in one frame.
    static bool CheckRecordsFile(const std::string& path, std::string& error);

private:
    class Reader;
    class Records;

    void HandleLine(const std::string& line, Reader& reader, const std::atomic<bool>& stop);
    void DownloadSession(Reader& reader, const std::atomic<bool>& stop);
    void UploadSession(Reader& reader, const std::atomic<bool>& stop);
    bool HandleBlock(std::string frame);
    bool HandleLookupLine(const std::string& frame);
    void FinishLookup();
    void Reply(std::string_view bytes);
    // The reply to block or lookup line `frame` that stored it, with the
    // late and long-reply faults.
    void ReplyStored(int frame, std::string_view what);
    bool Hit(std::map<int, int>& faults, int frame);
    void AfterFrame(int frame);

    Port& port_;
    Clock& clock_;
    StandInOptions options_;
    Log log_;
    bool silent_ = false;
    bool finished_ = false;
    bool unplugged_ = false;

    std::string image_;
    int expectedBlock_ = 0;
    std::vector<std::string> lookupLines_;
    std::size_t erased_ = 0;  // records acknowledged, with eraseAcknowledged
};

}  // namespace kestrin
