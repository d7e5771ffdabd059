#include "link/ComPortMap.h"

#include "base/FileIo.h"

#include <charconv>

namespace kestrin {

namespace {

constexpr qint64 kMappingFileMax = 64 * 1024;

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
    if (name.size() < 4 || (name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'o' || (name[2] | 0x20) != 'm')
        return 0;
    int n = 0;
    const auto digits = name.substr(3);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (error != std::errc() || end != digits.data() + digits.size() || n < 1 || n > 255)
        return 0;
    return n;
}

} // namespace

std::string ComPortDeviceIn(std::string_view mapping, int comPort)
{
    while (!mapping.empty()) {
        const auto end = mapping.find('\n');
        const std::string_view line = Trim(mapping.substr(0, end));
        mapping = end == std::string_view::npos ? std::string_view() : mapping.substr(end + 1);
        const auto equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const std::string_view device = Trim(line.substr(equals + 1));
        if (ComNumber(Trim(line.substr(0, equals))) == comPort && !device.empty())
            return std::string(device);
    }
    return "/dev/ttyS" + std::to_string(comPort - 1);
}

std::string ComPortDevice(const std::string& programFolder, int comPort)
{
    return ComPortDeviceIn(ReadFileBytes(JoinPath(programFolder, kComPortsFileName), kMappingFileMax), comPort);
}

std::string PortDeviceForName(const std::string& programFolder, const std::string& name)
{
    const int n = ComNumber(name);
    return n > 0 ? ComPortDevice(programFolder, n) : name;
}

} // namespace kestrin
