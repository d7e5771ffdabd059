#pragma once

#include <string>
#include <string_view>

namespace kestrin {

// The file in the program folder (next to Kestrin.ini) that maps COM
// numbers to devices, one "COM<n>=DEVICE" a line.
constexpr char kComPortsFileName[] = "ComPorts.ini";

// The device of COM `comPort` in `mapping` (the text of the file), or
// /dev/ttyS<n-1> when the file does not map it. A file with a NUL byte on a
// line is not used (a device name would end at it): empty, and `trouble`
// names the line.
std::string ComPortDeviceIn(std::string_view mapping, int comPort, std::string* trouble = nullptr);

// The device of COM `comPort` as the program folder's ComPorts.ini maps it.
// Empty when the file cannot be used, with `trouble` giving its path and
// why: it is not a regular file, a line holds a NUL byte, or it is longer
// than is read and does not map the port before it is cut.
std::string ComPortDevice(const std::string& programFolder, int comPort, std::string* trouble = nullptr);

// A port named on a command line: "COM<n>" (any case) through the mapping,
// anything else is a device path as given.
std::string PortDeviceForName(const std::string& programFolder, const std::string& name,
                              std::string* trouble = nullptr);

// The path the serial layer opens for a device name: a name that starts
// with "/", "./" or "../" as it is, any other in /dev ("ttyUSB0" is
// /dev/ttyUSB0).
std::string SerialDevicePath(std::string_view name);

// The text of the program folder's ComPorts.ini; empty when there is none.
std::string ReadComPortMapping(const std::string& programFolder);

// `mapping` with COM `comPort` mapped to `device`: the line that maps it
// now is rewritten in its place, or a line is added at the end; every other
// line (comments, the user's own mappings) stays as it was.
std::string WithComPortMapping(std::string_view mapping, int comPort, std::string_view device);

// Maps COM `comPort` to `device` in the program folder's ComPorts.ini,
// replacing the file atomically. False, with the system's reason in
// `error`, when it cannot be written or `device` cannot stand on a line.
bool WriteComPortMapping(const std::string& programFolder, int comPort, const std::string& device, std::string& error);

}  // namespace kestrin
