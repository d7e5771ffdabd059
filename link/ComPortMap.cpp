/*
 * Reads and writes ComPorts.ini, the text that maps COM numbers to device paths. Lookup trims each
 * line, skips empty lines, '#' comments and lines without '=', and takes the first line whose left
 * side is COM<n> with a device after '='; an unmapped port falls back to /dev/ttyS<n-1>. At most
 * 64 KiB is read, and a cut file loses its partial last line. WithComPortMapping matches lines by
 * the same rules, so the line it rewrites is the one the reader would take.
 */
#include "link/ComPortMap.h"

#include "base/FileIo.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace kestrin {

namespace {

constexpr qint64 kMappingFileMax = 64 * 1024;

// A trailing '\r' goes too, so CRLF lines read like LF lines.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The number of "COM<n>", or 0.
int ComNumber(std::string_view name)
{
    // OR with 0x20 folds ASCII upper case, so "Com3" and "COM3" both match.
    if (name.size() < 4 || (name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm')
        return 0;
    int n = 0;
    const auto digits = name.substr(3);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // All the digits must be consumed and the number in 1..255: "COM3x", "COM0", "COM-1" and
    // "COM256" all give 0.
    if (error != std::errc() || end != digits.data() + digits.size() || n < 1 || n > 255)
        return 0;
    return n;
}

}  // namespace

namespace {

// The device that a line of `mapping` gives COM `comPort`, if one does.
std::optional<std::string> MappedDevice(std::string_view mapping, int comPort)
{
    while (!mapping.empty()) {
        const auto end = mapping.find('\n');
        const std::string_view line = Trim(mapping.substr(0, end));
        // A last line without a newline is still read.
        mapping = end == std::string_view::npos ? std::string_view() : mapping.substr(end + 1);
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view device = Trim(line.substr(equals + 1));
        if (ComNumber(Trim(line.substr(0, equals))) == comPort && !device.empty())
            return std::string(device);
    }
    return std::nullopt;
}

}  // namespace

std::string ComPortDeviceIn(std::string_view mapping, int comPort, std::string* trouble)
{
    if (const auto nul = mapping.find('\0'); nul != std::string_view::npos) {
        if (trouble) {
            const auto line = std::count(mapping.begin(), mapping.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
            *trouble = "line " + std::to_string(line) + " holds a NUL byte";
        }
        return {};
    }
    // COM1 falls back to /dev/ttyS0.
    return MappedDevice(mapping, comPort).value_or("/dev/ttyS" + std::to_string(comPort - 1));
}

std::string ComPortDevice(const std::string& programFolder, int comPort, std::string* trouble)
{
    const std::string path = JoinPath(programFolder, kComPortsFileName);
    std::string mapping;
    std::string reason;
    bool cut = false;
    const auto refuse = [&](const std::string& why) {
        if (trouble)
            *trouble = FileMessage("", path, why).substr(1);
        return std::string();
    };
    // A file that does not exist reads as empty and falls back to the ttyS default; only an
    // existing file that cannot be read is refused.
    if (!ReadRegularFile(path, kMappingFileMax, mapping, &reason, &cut) && PathExists(path))
        return refuse(reason);
    if (cut)
        mapping.erase(mapping.find_last_of('\n') + 1);  // a line cut in two maps nothing
    const std::string device = ComPortDeviceIn(mapping, comPort, &reason);
    if (device.empty())
        return refuse(reason);
    // In a cut file the port may be mapped past the cut, so the default is not trusted; only a
    // mapping in the kept lines is used.
    if (cut && !MappedDevice(mapping, comPort))
        return refuse("it is longer than " + std::to_string(kMappingFileMax / 1024) + " KiB, and its first " +
                      std::to_string(kMappingFileMax / 1024) + " KiB do not map COM" + std::to_string(comPort));
    return device;
}

std::string PortDeviceForName(const std::string& programFolder, const std::string& name, std::string* trouble)
{
    const int n = ComNumber(name);
    // 0 means the name is not COM<n>, so it is a device as given.
    return n > 0 ? ComPortDevice(programFolder, n, trouble) : name;
}

std::string SerialDevicePath(std::string_view name)
{
    if (name.starts_with('/') || name.starts_with("./") || name.starts_with("../"))
        return std::string(name);
    return "/dev/" + std::string(name);
}

std::string ReadComPortMapping(const std::string& programFolder)
{
    return ReadFileBytes(JoinPath(programFolder, kComPortsFileName), kMappingFileMax);
}

std::string WithComPortMapping(std::string_view mapping, int comPort, std::string_view device)
{
    const std::string line = "COM" + std::to_string(comPort) + "=" + std::string(device);
    std::string out;
    bool placed = false;
    std::string_view rest = mapping;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view raw = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::string_view trimmed = Trim(raw);
        const auto equals = trimmed.find('=');
        // The line that the reader takes for this COM number, as it takes it.
        const bool maps = !placed && !trimmed.empty() && trimmed.front() != '#' && equals != std::string_view::npos &&
                          ComNumber(Trim(trimmed.substr(0, equals))) == comPort &&
                          !Trim(trimmed.substr(equals + 1)).empty();
        if (maps) {
            out += line;
            // The line keeps its own CRLF ending.
            if (!raw.empty() && raw.back() == '\r')
                out += '\r';
            placed = true;
        } else {
            out += raw;
        }
        // A newline is put back only where one was, so a file without a final newline keeps that.
        if (end != std::string_view::npos)
            out += '\n';
    }
    if (!placed) {
        // An added line takes CRLF if the file has any CRLF, and the last line first gets an
        // ending if it lacks one.
        const bool crlf = mapping.find("\r\n") != std::string_view::npos;
        if (!out.empty() && out.back() != '\n')
            out += crlf ? "\r\n" : "\n";
        out += line + (crlf ? "\r\n" : "\n");
    }
    return out;
}

bool WriteComPortMapping(const std::string& programFolder, int comPort, const std::string& device, std::string& error)
{
    // Blanks at either end would be trimmed away on reading, and a line break would split the
    // mapping, so such a device is refused.
    if (device.empty() || device.find_first_of("\r\n") != std::string::npos || Trim(device) != device) {
        error = "a device path on a line of its own, without blanks around it, is needed";
        return false;
    }
    // No file reads as empty, so the first write makes a file of one line.
    const std::string mapping = ReadComPortMapping(programFolder);
    return WriteFileAtomically(JoinPath(programFolder, kComPortsFileName), WithComPortMapping(mapping, comPort, device),
                               &error);
}

}  // namespace kestrin
