#pragma once

#include "link/Clock.h"
#include "link/LinkProtocol.h"
#include "link/Port.h"
#include "link/TerminalImage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrin {

// Where the stand-alone downloader's sending differs; defaults are the
// designer's.
struct DownloadOptions {
    int frameTries = 7;     // the downloader gives a frame 4 tries
    bool fullStops = true;  // the downloader counts "FULL" as a failed try
};

// Lost, PortLost: the device went away (Port::Lost); nothing more was tried.
enum class FrameResult { Ack, Full, Failed, Lost };
enum class SendResult { Done, MemoryFull, FrameFailed, PortLost };

// The bar position of the progress window, 0..100 (values above 100 show
// as 100).
using ProgressPosition = std::function<void(int)>;

// "KORVAN\r" up to 3 times until the terminal answers "ACK"; false at once
// when the port is lost.
bool Handshake(Port& port, Clock& clock);

// Sends `frame` and reads the reply, up to frameTries times, until "ACK"
// (or "FULL", when that stops the transfer).
FrameResult SendFrame(Port& port, Clock& clock, std::string_view frame, const DownloadOptions& options);
// The same within a transfer, whose round trips set how long replies still
// owed are waited for (see ReplyGuard).
FrameResult SendFrame(Port& port, Clock& clock, std::string_view frame, const DownloadOptions& options,
                      ReplyGuard& guard);

// The 200 blocks of `image`. The bar starts at 5 and grows after each odd
// block; it ends at 100.
SendResult SendApplication(Port& port, Clock& clock, const TerminalImage& image, const DownloadOptions& options,
                           const ProgressPosition& progress);

// A lookup file as the engine reads it: its size, and its bytes from the
// start in pieces of at most `max` (empty at the end; false on a read
// error), so that memory stays flat whatever the file's size.
struct LookupSource {
    std::uint64_t size = 0;
    std::function<bool(std::string_view& piece, std::size_t max)> read;
};
// A lookup file held in memory; `text` must outlive the source.
LookupSource LookupText(std::string_view text);

// The lines of a lookup file, then "OVER\r". A line ends at CR, or at an LF
// that does not follow a CR (files written on Linux); other LFs are dropped.
// A file that cannot be read to its end fails as a frame does.
SendResult SendLookup(Port& port, Clock& clock, const LookupSource& file, const DownloadOptions& options,
                      const ProgressPosition& progress);
SendResult SendLookup(Port& port, Clock& clock, std::string_view file, const DownloadOptions& options,
                      const ProgressPosition& progress);

// The first line of a lookup file too long for one frame: its number
// (from 1) and length.
struct LongLookupLine {
    int line = 0;
    std::size_t length = 0;
};
std::optional<LongLookupLine> FindLongLookupLine(const LookupSource& file);
std::optional<LongLookupLine> FindLongLookupLine(std::string_view file);

}  // namespace kestrin
