#pragma once

#include "link/DetectedPorts.h"

#include <string>
#include <vector>

namespace kestrin::test {

// The serial devices a test says are plugged in.
class FixedPorts final : public PortEnumerator {
public:
    FixedPorts() = default;
    explicit FixedPorts(std::vector<DetectedPort> ports) : ports(std::move(ports)) {}
    std::vector<DetectedPort> Ports() override { return ports; }
    std::string Trouble() override { return trouble; }

    std::vector<DetectedPort> ports;
    std::string trouble;  // set: the list could not be had, and why
};

// A USB adapter with its stable name, and a built-in port without one.
inline std::vector<DetectedPort> AdapterAndBuiltIn()
{
    DetectedPort usb;
    usb.device = "/dev/ttyUSB0";
    usb.byIdPath = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0";
    usb.description = "FT232R USB UART";
    usb.manufacturer = "FTDI";
    usb.serialNumber = "A6008isP";
    usb.vendorId = 0x0403;
    usb.productId = 0x6001;
    DetectedPort builtIn;
    builtIn.device = "/dev/ttyS0";
    return {usb, builtIn};
}

}  // namespace kestrin::test
