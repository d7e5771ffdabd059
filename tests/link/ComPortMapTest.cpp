#include "link/ComPortMap.h"

#include "base/FileIo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kestrin {
namespace {

TEST(ComPortMap, MappedOrTtyS)
{
    const std::string mapping = "# USB adapters\n"
                                "COM3=/dev/ttyUSB0\r\n"
                                "  com12 = /dev/serial/by-id/usb-cradle  \n"
                                "COM4=\n"
                                "COM5\n"
                                "COMX=/dev/null\n";
    struct Case {
        int com;
        std::string device;
    };
    const Case cases[] = {
        {1, "/dev/ttyS0"},  {3, "/dev/ttyUSB0"}, {12, "/dev/serial/by-id/usb-cradle"},
        {4, "/dev/ttyS3"},  {5, "/dev/ttyS4"},   {255, "/dev/ttyS254"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComPortDeviceIn(mapping, c.com), c.device) << "COM" << c.com;
}

TEST(ComPortMap, FileInTheProgramFolderAndPortNames)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    EXPECT_EQ(ComPortDevice(folder, 2), "/dev/ttyS1") << "no file";
    ASSERT_TRUE(WriteFileAtomically(JoinPath(folder, kComPortsFileName), "COM2=/dev/pts/7\n"));
    EXPECT_EQ(ComPortDevice(folder, 2), "/dev/pts/7");
    EXPECT_EQ(PortDeviceForName(folder, "com2"), "/dev/pts/7");
    EXPECT_EQ(PortDeviceForName(folder, "COM9"), "/dev/ttyS8");
    EXPECT_EQ(PortDeviceForName(folder, "/dev/ttyACM0"), "/dev/ttyACM0");
    EXPECT_EQ(PortDeviceForName(folder, "COM0"), "COM0") << "not a COM number: a device name";
}

} // namespace
} // namespace kestrin
