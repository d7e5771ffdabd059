#pragma once

#include <string>
#include <string_view>

namespace kestrin {

// The port settings of one run; nothing keeps them between runs.
struct PortChoice {
    int via = 1;   // 0 "RS232 or IrDA", 1 "Cradle-IR"
    int port = 0;  // 0..7: COM1..COM8
    int baud = 0;  // 0..4: 115200, 57600, 38400, 19200, 9600 bit/s

    bool operator==(const PortChoice&) const = default;
};

// The entries of the port dialog's three lists, by the values above.
inline constexpr const char* kViaNames[] = {"RS232 or IrDA", "Cradle-IR"};
inline constexpr const char* kPortNames[] = {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"};
inline constexpr const char* kBaudNames[] = {"115200", "57600", "38400", "19200", "9600"};

// What the command line asks for.
struct PushwellCommand {
    std::string path;  // empty: the file and the port are chosen in dialogs
    PortChoice choice;
};

// "path,V,P,B": the path is the text before the first comma, as it is;
// V, P and B are single digits at the first, third and fifth character
// after that comma: V 1 RS232 or IrDA, 2 Cradle-IR; P 1..6 COM1..COM6;
// B 1..5 115200..9600 bit/s. A digit out of its range, a missing one, or a
// line without a comma leaves that setting at its default.
PushwellCommand ParsePushwellCommand(std::string_view line);

}  // namespace kestrin
