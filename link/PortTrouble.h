#pragma once

#include "link/DetectedPorts.h"
#include "link/Port.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// Why a device could not be opened as a serial port, found out from the
// device itself after the open failed.
struct PortTrouble {
    enum class Kind {
        Missing,     // no such device (or no device behind its node)
        NotSerial,   // a folder, a regular file, another kind of file
        Permission,  // the user may not read and write it
        Busy,        // another program has it open
        Other,       // the system's reason, as it gave it
    };
    Kind kind = Kind::Other;
    // What is wrong and what to do, for the second part of the message
    // under the program's own "Cannot open the COM port!". Its first line
    // says what is wrong in one sentence.
    std::string text;
};

// Looks at the device `name` stands for (SerialDevicePath) after an open
// failed with `systemReason` (the serial layer's words): whether it exists and is a serial device, whether this
// user may open it (its group, whether the user is in it, the command that
// adds them), whether a program holds it (exclusively, or by a lock file
// that names the process). A missing device is followed by `detected`, each
// with its COM numbers in `mapping`.
PortTrouble DiagnosePortTrouble(const std::string& name, std::string_view systemReason,
                                const std::vector<DetectedPort>& detected, std::string_view mapping);

// Opens `device` as a serial port. When it cannot be opened, `trouble`
// (the message's second part) tells what is wrong, with the ports that
// `ports` detects and their COM numbers in `mapping`.
std::unique_ptr<Port> OpenSerialPort(const std::string& device, std::string_view mapping, PortEnumerator& ports,
                                     std::string& trouble);

// The message of a port that could not be opened: the program's own text,
// a blank line, then what is wrong and what to do.
std::string PortTroubleMessage(std::string_view ownText, const PortTrouble& trouble);

// The message of a port that went away in the middle of a transfer (the
// cable or cradle unplugged); `reason` is the port's own account.
std::string PortLostMessage(std::string_view reason);

}  // namespace kestrin
