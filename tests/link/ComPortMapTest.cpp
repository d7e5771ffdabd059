/*
 * Tests how a COM number becomes a device path. ComPortDeviceIn reads a mapping text directly,
 * while ComPortDevice and PortDeviceForName read the file named kComPortsFileName in a program
 * folder. An unmapped COMn falls back to /dev/ttyS(n-1). A file that fails the checks gives an
 * empty device and a reason that starts with its path.
 */
#include "link/ComPortMap.h"

#include "base/FileIo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kestrin {
namespace {

TEST(ComPortMap, MappedOrTtyS)
{
    // Comment lines, CRLF endings, spaces around the parts and lower-case "com" all still map.
    // "COM4=" with no device, "COM5" with no '=' and the non-numeric "COMX" map nothing, so COM4
    // and COM5 fall back in the cases below.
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
    // The fallback subtracts one, for example COM255 gives /dev/ttyS254.
    const Case cases[] = {
        {1, "/dev/ttyS0"}, {3, "/dev/ttyUSB0"}, {12, "/dev/serial/by-id/usb-cradle"},
        {4, "/dev/ttyS3"}, {5, "/dev/ttyS4"},   {255, "/dev/ttyS254"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComPortDeviceIn(mapping, c.com), c.device) << "COM" << c.com;
}

TEST(ComPortMap, FileInTheProgramFolderAndPortNames)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // With no mapping file in the folder, COM2 falls back to /dev/ttyS1.
    EXPECT_EQ(ComPortDevice(folder, 2), "/dev/ttyS1") << "no file";
    ASSERT_TRUE(WriteFileAtomically(JoinPath(folder, kComPortsFileName), "COM2=/dev/pts/7\n"));
    EXPECT_EQ(ComPortDevice(folder, 2), "/dev/pts/7");
    EXPECT_EQ(PortDeviceForName(folder, "com2"), "/dev/pts/7");
    EXPECT_EQ(PortDeviceForName(folder, "COM9"), "/dev/ttyS8");
    EXPECT_EQ(PortDeviceForName(folder, "/dev/ttyACM0"), "/dev/ttyACM0");
    // COM0 has no ttyS fallback, so the name is returned unchanged as a device name.
    EXPECT_EQ(PortDeviceForName(folder, "COM0"), "COM0") << "not a COM number: a device name";
}

TEST(ComPortMap, AFileThatCannotBeTrustedOpensNothingAndSaysWhy)
{
    struct Case {
        const char* name;
        std::string file;  // "" for a FIFO
        int com;
        std::string device;
        std::string trouble;
    };
    // Over 64 KiB of comment lines, so a mapping placed after them lies past the part that is
    // read.
    std::string big;
    while (big.size() < 64 * 1024)
        big += "# padding, a line of comment that maps nothing at all\n";
    const Case cases[] = {
        {"a NUL in a device name", std::string("# ports\nCOM1=/dev/ttyUSB0\0 evil\n", 32), 1, "",
         "line 2 holds a NUL byte"},
        {"a NUL on another line", std::string("COM1=/dev/ttyUSB0\nCOM2=/dev/\0\n", 30), 1, "",
         "line 2 holds a NUL byte"},
        {"mapped before the cut", "COM1=/dev/ttyUSB0\n" + big + "COM2=/dev/ttyUSB1\n", 1, "/dev/ttyUSB0", ""},
        {"mapped past the cut", "COM1=/dev/ttyUSB0\n" + big + "COM2=/dev/ttyUSB1\n", 2, "",
         "it is longer than 64 KiB, and its first 64 KiB do not map COM2"},
        {"a FIFO", "", 1, "", "it is not a regular file"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        const std::string path = JoinPath(folder, kComPortsFileName);
        // An empty file text stands for a FIFO at the mapping path, which exercises the
        // regular-file check.
        if (c.file.empty())
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        else
            ASSERT_TRUE(WriteFileAtomically(path, c.file));
        std::string trouble;
        EXPECT_EQ(ComPortDevice(folder, c.com, &trouble), c.device) << c.name;
        EXPECT_EQ(trouble, c.trouble.empty() ? "" : path + ": " + c.trouble) << c.name;
    }
}

}  // namespace
}  // namespace kestrin
