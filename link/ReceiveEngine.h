#pragma once

#include "link/Clock.h"
#include "link/Port.h"

#include <functional>
#include <string_view>

namespace kestrin {

// Where accepted records go; Store returns false when a record could not
// be kept, and the record is then not acknowledged.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual bool Store(std::string_view data) = 0;
};

// Frames in a row without a new record that end a transfer.
constexpr int kRefusedFramesEnding = 11;

enum class ConnectResult { Connected, TimedOut, Refused, PortLost };

// "READ\r" until the terminal answers "ACK\r": a silent attempt is retried
// while fewer than 3 attempts failed, a wrong reply while fewer than 5.
ConnectResult Connect(Port& port, Clock& clock);

struct ReceiveResult {
    // RefusedFrames: ten frames in a row were refused or repeats, and an eleventh
    // came; a line that no sound frame crosses.
    // PortLost: the device went away (Port::Lost); the records stored so far are counted.
    enum class End { Over, TimedOut, StoreFailed, RefusedFrames, PortLost };
    End end = End::Over;
    int count = 0;  // records stored
};

// Record frames until "OVER\r". `stored` is called with the new count after
// each stored record, before it is acknowledged. A frame is acknowledged
// when it is the expected record, stored, or a true repeat of the record
// stored last (its check bytes right); every other frame is refused.
ReceiveResult ReceiveRecords(Port& port, Clock& clock, RecordSink& sink, const std::function<void(int)>& stored);

}  // namespace kestrin
