/*
 * Tests the serial-port listing with COM numbers, what a COM number resolves to under a mapping
 * text, and how the mapping is edited, written and read back in a folder. The mapping is plain
 * text of "COMn=device" lines. PortListText and MeaningOfComPort read it against the two ports
 * from test::AdapterAndBuiltIn: the adapter first, then the built-in /dev/ttyS0.
 * WithComPortMapping edits the text in memory, and WriteComPortMapping, ReadComPortMapping and
 * ComPortDevice do the same through a file in the given folder.
 */
#include "link/DetectedPorts.h"
#include "link/ComPortMap.h"
#include "tests/support/FixedPorts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrin {
namespace {

// The adapter's by-id name; the expected listing prints it under /dev/ttyUSB0, so a mapping may
// name the adapter either way.
constexpr char kById[] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0";

TEST(DetectedPorts, TheListWithTheComNumbersOfTheMapping)
{
    const std::vector<DetectedPort> ports = test::AdapterAndBuiltIn();
    // The adapter by its stable name; COM1 is /dev/ttyS0 by default.
    EXPECT_EQ(PortListText(ports, std::string("COM3=") + kById + "\n"),
              std::string("/dev/ttyUSB0  COM3\n"
                          "    FT232R USB UART, FTDI, serial number A6008isP, USB 0403:6001\n"
                          "    ") +
                  kById + "\n/dev/ttyS0  COM1\n");
    // COM1 taken by the adapter (twice, by both its names) leaves the
    // built-in port without a number.
    const std::string remapped = PortListText(ports, std::string("COM1=/dev/ttyUSB0\nCOM7=") + kById + "\n");
    // rfind(..., 0) == 0 checks that the text starts with this line: both numbers land on the
    // adapter, COM1 by its device name and COM7 by its by-id name.
    EXPECT_EQ(remapped.rfind("/dev/ttyUSB0  COM1  COM7\n", 0), 0u) << remapped;
    EXPECT_NE(remapped.find("\n/dev/ttyS0  (no COM number)\n"), std::string::npos) << remapped;
    // With no detected ports the mapping is ignored and only this fixed line comes out.
    EXPECT_EQ(PortListText({}, "COM1=/dev/ttyUSB0\n"), "No serial ports detected.\n");
}

TEST(DetectedPorts, WhatAComNumberMeansNow)
{
    const std::vector<DetectedPort> ports = test::AdapterAndBuiltIn();
    struct Case {
        std::string mapping;
        int com;
        std::string device;
        const DetectedPort* detected;
        std::string text;
    };
    // With an empty mapping COMn falls back to /dev/ttyS(n-1): COM1 is /dev/ttyS0, which is
    // ports[1], and COM2 is /dev/ttyS1, which is not detected, so detected is null and the text
    // says so.
    const Case cases[] = {
        {"", 1, "/dev/ttyS0", &ports[1], "/dev/ttyS0"},
        {"", 2, "/dev/ttyS1", nullptr, "/dev/ttyS1 (not connected)"},
        {std::string("COM3=") + kById, 3, kById, &ports[0], "FT232R USB UART (/dev/ttyUSB0)"},
        {"COM3=/dev/ttyUSB0", 3, "/dev/ttyUSB0", &ports[0], "FT232R USB UART (/dev/ttyUSB0)"},
        // A name without a folder is in /dev, as the serial layer opens it.
        {"COM5=ttyUSB0", 5, "/dev/ttyUSB0", &ports[0], "FT232R USB UART (/dev/ttyUSB0)"},
        {"COM2=/dev/serial/by-id/usb-gone", 2, "/dev/serial/by-id/usb-gone", nullptr,
         "/dev/serial/by-id/usb-gone (not connected)"},
    };
    for (const Case& c : cases) {
        const ComPortMeaning m = MeaningOfComPort(c.mapping, c.com, ports);
        EXPECT_EQ(m.device, c.device) << c.mapping;
        EXPECT_EQ(m.detected, c.detected) << c.mapping;
        EXPECT_EQ(m.text, c.text) << c.mapping;
    }
}

TEST(ComPortMapping, AChoiceRewritesItsLineAndKeepsTheRest)
{
    struct Case {
        const char* before;
        int com;
        const char* after;
    };
    // Matching ignores case and spaces ("  com3 = /dev/old  ") and keeps the text's line ending.
    // An appended line takes that ending too, and a missing final newline is supplied. Commented
    // lines, COM30 and COM3x are not COM3. An empty "COM3=" is not the line the reader takes.
    const Case cases[] = {
        {"", 3, "COM3=/dev/new\n"},
        {"# my ports\nCOM3=/dev/ttyUSB0\nCOM4=/dev/x\n", 3, "# my ports\nCOM3=/dev/new\nCOM4=/dev/x\n"},
        {"  com3 = /dev/old  \r\nCOM4=/dev/x\r\n", 3, "COM3=/dev/new\r\nCOM4=/dev/x\r\n"},
        // The line the reader takes is the one rewritten.
        {"COM3=\nCOM3=/dev/a\nCOM3=/dev/b\n", 3, "COM3=\nCOM3=/dev/new\nCOM3=/dev/b\n"},
        {"#COM3=/dev/a\nCOM1=/dev/b", 3, "#COM3=/dev/a\nCOM1=/dev/b\nCOM3=/dev/new\n"},
        {"COM1=/dev/b\r\n", 2, "COM1=/dev/b\r\nCOM2=/dev/new\r\n"},
        {"COM30=/dev/a\nCOM3x=/dev/b\n", 3, "COM30=/dev/a\nCOM3x=/dev/b\nCOM3=/dev/new\n"},
    };
    for (const Case& c : cases) {
        const std::string after = WithComPortMapping(c.before, c.com, "/dev/new");
        EXPECT_EQ(after, c.after) << c.before;
        EXPECT_EQ(ComPortDeviceIn(after, c.com), "/dev/new") << c.before;
        // Every other COM number must read the same before and after, so an edit touches only its
        // own line.
        for (int other : {1, 2, 4, 30}) {
            if (other != c.com) {
                EXPECT_EQ(ComPortDeviceIn(after, other), ComPortDeviceIn(c.before, other)) << c.before;
            }
        }
    }
}

TEST(ComPortMapping, DeviceNamesAsTheSerialLayerOpensThem)
{
    // A bare name, even one with a folder part such as serial/by-id/x or one starting with a dot,
    // is put under /dev. Only names starting with ./ or ../ stay relative.
    const std::pair<const char*, const char*> cases[] = {
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"ttyUSB0", "/dev/ttyUSB0"},        {"serial/by-id/x", "/dev/serial/by-id/x"},
        {"./terminal", "./terminal"},     {"../a/terminal", "../a/terminal"}, {".terminal", "/dev/.terminal"},
    };
    for (const auto& [name, path] : cases)
        EXPECT_EQ(SerialDevicePath(name), path) << name;
}

TEST(ComPortMapping, WrittenIntoTheProgramFoldersFile)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::string error;
    ASSERT_TRUE(WriteComPortMapping(folder, 2, kById, error)) << error;
    EXPECT_EQ(ReadComPortMapping(folder), std::string("COM2=") + kById + "\n");
    ASSERT_TRUE(WriteComPortMapping(folder, 5, "/dev/ttyACM0", error)) << error;
    EXPECT_EQ(ComPortDevice(folder, 2), kById);
    EXPECT_EQ(ComPortDevice(folder, 5), "/dev/ttyACM0");

    // Refused devices: one with a newline (it would add a COM1 line), one with a leading space,
    // and an empty one. COM1 still reading the /dev/ttyS0 default shows that none of them was
    // written.
    for (const char* refused : {"/dev/a\nCOM1=/dev/b", " /dev/a", ""}) {
        EXPECT_FALSE(WriteComPortMapping(folder, 1, refused, error)) << refused;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(ComPortDevice(folder, 1), "/dev/ttyS0");
    error.clear();
    // A folder that does not exist fails with a message rather than creating it.
    EXPECT_FALSE(WriteComPortMapping(folder + "/missing", 1, "/dev/a", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace kestrin
