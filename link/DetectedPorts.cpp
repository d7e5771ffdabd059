/*
 * Lists the serial devices present by asking the loaded link module, attaching to each the
 * /dev/serial/by-id link that resolves to it, then matches devices against the COM mapping text to
 * build the chooser rows and the printed port list. Two names count as one device when they are
 * equal as strings or, failing that, when both resolve to the same real path. Ports() serializes
 * callers through one static mutex, and SystemPorts() hands every caller the same function-local
 * enumerator.
 */
#include "link/DetectedPorts.h"

#include "base/FileIo.h"
#include "link/ComPortMap.h"
#include "link/LinkSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

namespace kestrin {

namespace {

constexpr char kByIdFolder[] = "/dev/serial/by-id";
// COM numbers are searched from 1 through this, so finding one port's numbers checks all 255
// mappings.
constexpr int kComMax = 255;

// Resolves links and relative parts; an empty string when the path does not exist or cannot be
// resolved, which callers take as no match by resolution.
std::string Canonical(const std::string& path)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    return error ? std::string() : resolved.string();
}

// Each device in /dev/serial/by-id, by the device its link resolves to.
std::map<std::string, std::string> ByIdLinks()
{
    std::map<std::string, std::string> links;
    std::error_code error;
    // With the error_code overload, a missing folder (no USB serial device plugged in) gives an
    // empty map instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(kByIdFolder, error)) {
        // A link that no longer resolves gives an empty device and is skipped.
        const std::string device = Canonical(entry.path().string());
        // Several links may lead to one device; the first in name order is kept.
        if (!device.empty() && (!links.count(device) || entry.path().string() < links[device]))
            links[device] = entry.path().string();
    }
    return links;
}

// Cheap string comparisons come first; `named` is resolved only when the port's own canonical path
// is known, and that path is passed in so ComNumbersOf resolves the port once rather than 255
// times.
bool SameDevice(const std::string& named, const DetectedPort& port, const std::string& portCanonical)
{
    if (named == port.device || (!port.byIdPath.empty() && named == port.byIdPath))
        return true;
    if (portCanonical.empty())
        return false;
    return Canonical(named) == portCanonical;
}

// Four lowercase hex digits with leading zeros, e.g. 0x403 gives "0403".
std::string Hex4(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", id);
    return text;
}

}  // namespace

std::vector<DetectedPort> SystemPortEnumerator::Ports()
{
    std::string trouble;
    LinkSystem* system = LoadLinkSystem(trouble);
    // Empty when the module cannot be loaded; Trouble() then says why.
    if (!system)
        return {};
    // Ports served at once may ask at the same time.
    static std::mutex asking;
    const std::lock_guard<std::mutex> hold(asking);
    const std::map<std::string, std::string> byId = ByIdLinks();
    std::vector<DetectedPort> ports = system->DetectPorts();
    for (DetectedPort& port : ports) {
        const auto link = byId.find(Canonical(port.device));
        if (link != byId.end())
            port.byIdPath = link->second;
    }
    // Plain string order, so /dev/ttyACM0 precedes /dev/ttyUSB0, and /dev/ttyUSB10 precedes
    // /dev/ttyUSB2.
    std::sort(ports.begin(), ports.end(),
              [](const DetectedPort& a, const DetectedPort& b) { return a.device < b.device; });
    return ports;
}

std::string SystemPortEnumerator::Trouble()
{
    std::string trouble;
    // Called only for its message; the module is loaded once, so this is the same outcome Ports()
    // met.
    LoadLinkSystem(trouble);
    return trouble;
}

PortEnumerator& SystemPorts()
{
    static SystemPortEnumerator ports;
    return ports;
}

// The first pass touches no file system; the second resolves both sides, so a relative path or
// another link to the device still matches. The pointer is into `ports` and stays valid only while
// that vector is unchanged.
const DetectedPort* FindDetected(const std::vector<DetectedPort>& ports, const std::string& device)
{
    for (const DetectedPort& port : ports)
        if (device == port.device || (!port.byIdPath.empty() && device == port.byIdPath))
            return &port;
    const std::string resolved = Canonical(device);
    // A path that does not exist cannot match by resolution, so the ports are not resolved at all.
    if (resolved.empty())
        return nullptr;
    for (const DetectedPort& port : ports)
        if (resolved == Canonical(port.device))
            return &port;
    return nullptr;
}

std::string DetectedPortTitle(const DetectedPort& port)
{
    if (port.description.empty())
        return port.device;
    return port.description + " (" + port.device + ")";
}

std::vector<int> ComNumbersOf(std::string_view mapping, const DetectedPort& port)
{
    const std::string canonical = Canonical(port.device);
    std::vector<int> numbers;
    for (int com = 1; com <= kComMax; ++com)
        if (SameDevice(SerialDevicePath(ComPortDeviceIn(mapping, com)), port, canonical))
            numbers.push_back(com);
    return numbers;
}

ComPortMeaning MeaningOfComPort(std::string_view mapping, int comPort, const std::vector<DetectedPort>& ports)
{
    ComPortMeaning meaning;
    meaning.device = SerialDevicePath(ComPortDeviceIn(mapping, comPort));
    meaning.detected = FindDetected(ports, meaning.device);
    meaning.text = meaning.detected ? DetectedPortTitle(*meaning.detected) : meaning.device + " (not connected)";
    return meaning;
}

// Example: COM 3 maps to an unplugged /dev/ttyUSB1, giving first "/dev/ttyUSB1 - missing: not
// plugged in now" with port -1 and current true, then each detected port with current false.
std::vector<PortChooserRow> PortChooserRows(const std::vector<DetectedPort>& ports, std::string_view mapping,
                                            int comPort)
{
    std::vector<PortChooserRow> rows;
    const ComPortMeaning now = MeaningOfComPort(mapping, comPort, ports);
    if (!now.detected)
        rows.push_back({now.device + " - missing: not plugged in now", -1, true});
    for (std::size_t i = 0; i < ports.size(); ++i) {
        PortChooserRow row;
        row.port = static_cast<int>(i);
        // Pointer identity works because `now.detected` was found in this same `ports` vector.
        row.current = now.detected == &ports[i];
        row.text = DetectedPortTitle(ports[i]);
        const std::vector<int> numbers = ComNumbersOf(mapping, ports[i]);
        if (numbers.empty())
            row.text += " - no COM number";
        for (std::size_t n = 0; n < numbers.size(); ++n)
            row.text += (n ? ", COM" : " - COM") + std::to_string(numbers[n]);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string PortListText(const std::vector<DetectedPort>& ports, std::string_view mapping)
{
    if (ports.empty())
        return "No serial ports detected.\n";
    std::string text;
    for (const DetectedPort& port : ports) {
        text += port.device;
        const std::vector<int> numbers = ComNumbersOf(mapping, port);
        if (numbers.empty())
            text += "  (no COM number)";
        for (int com : numbers)
            text += "  COM" + std::to_string(com);
        text += '\n';
        std::vector<std::string> facts;
        if (!port.description.empty())
            facts.push_back(port.description);
        if (!port.manufacturer.empty())
            facts.push_back(port.manufacturer);
        if (!port.serialNumber.empty())
            facts.push_back("serial number " + port.serialNumber);
        // The USB line appears only when both ids are known.
        if (port.vendorId && port.productId)
            facts.push_back("USB " + Hex4(*port.vendorId) + ":" + Hex4(*port.productId));
        if (!facts.empty()) {
            text += "    ";
            for (std::size_t i = 0; i < facts.size(); ++i)
                text += (i ? ", " : "") + facts[i];
            text += '\n';
        }
        if (!port.byIdPath.empty())
            text += "    " + port.byIdPath + '\n';
    }
    return text;
}

}  // namespace kestrin
