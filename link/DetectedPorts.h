#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrin {

// A serial device that is plugged in now, as the system reports it.
struct DetectedPort {
    std::string device;        // /dev/ttyUSB0
    std::string byIdPath;      // /dev/serial/by-id/..., the same device under a name that survives replugging
    std::string description;   // "FT232R USB UART"
    std::string manufacturer;  // "FTDI"
    std::string serialNumber;
    std::optional<std::uint16_t> vendorId;  // USB ids, when it is a USB device
    std::optional<std::uint16_t> productId;

    // The path a mapping should name: the by-id path when there is one.
    const std::string& StablePath() const { return byIdPath.empty() ? device : byIdPath; }
};

// The serial devices present. Behind an interface so that tests give a
// fixed list.
class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual std::vector<DetectedPort> Ports() = 0;
    // Why no list could be had at all (empty: Ports() is the answer, even
    // when it lists none).
    virtual std::string Trouble() { return {}; }
};

// The system's list, through QSerialPortInfo (udev or sysfs), with each
// device's link in /dev/serial/by-id.
class SystemPortEnumerator final : public PortEnumerator {
public:
    std::vector<DetectedPort> Ports() override;
    // The link module could not be loaded: which file, and why.
    std::string Trouble() override;
};

// The enumerator the programs use; one for the whole run.
PortEnumerator& SystemPorts();

// The detected port that `device` names: its device path, its by-id path,
// or a link that resolves to its device. Null when none.
const DetectedPort* FindDetected(const std::vector<DetectedPort>& ports, const std::string& device);

// "FT232R USB UART (/dev/ttyUSB0)", or the device path alone when the
// system gives no description.
std::string DetectedPortTitle(const DetectedPort& port);

// The COM numbers (1..255) that `mapping`, the text of ComPorts.ini, maps to
// `port`, an unmapped COM n counting as /dev/ttyS<n-1>.
std::vector<int> ComNumbersOf(std::string_view mapping, const DetectedPort& port);

// What COM `comPort` means now: its device, and the detected port it is,
// or "not connected".
struct ComPortMeaning {
    std::string device;
    const DetectedPort* detected = nullptr;  // into the list it was found in
    std::string text;                        // "FT232R USB UART (/dev/ttyUSB0)" or "/dev/ttyS4 (not connected)"
};
ComPortMeaning MeaningOfComPort(std::string_view mapping, int comPort, const std::vector<DetectedPort>& ports);

// The rows of the "Detected ports" chooser for COM `comPort`: first, when
// the device it means now is not plugged in, that device marked as missing
// (it cannot be chosen); then every detected port with its COM numbers.
struct PortChooserRow {
    std::string text;
    int port = -1;         // index into the detected ports; -1 for the missing device
    bool current = false;  // the device COM `comPort` means now
};
std::vector<PortChooserRow> PortChooserRows(const std::vector<DetectedPort>& ports, std::string_view mapping,
                                            int comPort);

// The detected ports as `kestrin-tool ports` prints them, each with its COM
// numbers; a line saying so when there are none.
std::string PortListText(const std::vector<DetectedPort>& ports, std::string_view mapping);

}  // namespace kestrin
