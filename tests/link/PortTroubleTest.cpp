// Why a port cannot be opened, found out from real files and devices on
// this machine: pseudo-terminals with their modes, owners and holders
// changed, a missing path, a folder, a regular file. The checks that need
// a user without rights run in a child process that becomes "nobody" when
// the tests run as root (root may open anything).

#include "link/PortTrouble.h"
#include "link/DetectedPorts.h"
#include "link/LinkSystem.h"
#include "link/PtyPort.h"
#include "tests/support/FixedPorts.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace kestrin {
namespace {

constexpr uid_t kNobody = 65534;

bool AsRoot()
{
    return geteuid() == 0;
}

// `check` run in a child process, as "nobody" (no groups) when we are
// root; what it returns comes back through a pipe.
std::string InChild(const std::function<std::string()>& check, bool dropRights)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        ::close(channel[0]);
        if (dropRights && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(2);
        const std::string text = check();
        const ssize_t written = ::write(channel[1], text.data(), text.size());
        _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 3);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "<child failed>";
    return text;
}

// What a failed open of `device` tells the user; "<opened>" when it opened.
std::string OpenTrouble(const std::string& device, const std::vector<DetectedPort>& ports = {},
                        const std::string& mapping = {})
{
    test::FixedPorts detected(ports);
    std::string trouble;
    return OpenSerialPort(device, mapping, detected, trouble) ? "<opened>" : trouble;
}

void ExpectSays(const std::string& text, std::initializer_list<std::string> parts, const char* what)
{
    for (const std::string& part : parts)
        EXPECT_NE(text.find(part), std::string::npos) << what << ": \"" << part << "\" missing in\n" << text;
}

TEST(PortTrouble, NotThereOrNotASerialDevice)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string file = test::WriteFile(dir, "notes.txt", "not a port\n");
    const std::string missing = folder + "/ttyUSB9";

    // A missing device is followed by the ports that are there, each with
    // its COM numbers.
    ExpectSays(OpenTrouble(missing, test::AdapterAndBuiltIn(), "COM3=/dev/ttyUSB0\n"),
               {missing + " does not exist", "Detected ports:\n    FT232R USB UART (/dev/ttyUSB0): COM3\n",
                "      /dev/serial/by-id/usb-FTDI", "    /dev/ttyS0: COM1\n", "Detected ports..."},
               "missing");
    EXPECT_EQ(OpenTrouble(missing).rfind(missing + " does not exist: nothing is plugged in under that name.\n"
                                                   "No serial port is detected on this computer",
                                         0),
              0u);
    // A link whose device went away (a by-id name after unplugging).
    const std::string dangling = folder + "/by-id-link";
    std::filesystem::create_symlink(folder + "/gone", dangling);
    ExpectSays(OpenTrouble(dangling), {dangling + " does not exist"}, "dangling link");

    // A name without a folder is looked for in /dev, as the serial layer does.
    EXPECT_EQ(OpenTrouble("ttyKestrinNone").rfind("/dev/ttyKestrinNone does not exist", 0), 0u);
    EXPECT_EQ(OpenTrouble(folder), folder + " is a folder, not a serial device.");
    EXPECT_EQ(OpenTrouble(file), file + " is a regular file, not a serial device.");
    EXPECT_EQ(OpenTrouble("/dev/null"), "/dev/null is not a serial device: it is a device of another kind.");

    const auto trouble = DiagnosePortTrouble(folder, "Is a directory", {}, "");
    EXPECT_EQ(trouble.kind, PortTrouble::Kind::NotSerial);
    EXPECT_EQ(PortTroubleMessage("Cannot open the COM port!", trouble),
              "Cannot open the COM port!\n" + folder + " is a folder, not a serial device.");
}

TEST(PortTrouble, PermissionRefused)
{
    const auto pty = PtyPort::OpenNew();
    ASSERT_TRUE(pty);
    const std::string device = pty->SlavePath();
    if (!AsRoot()) {
        // Our own device with no rights left: the owner is told how to get
        // them back.
        ASSERT_EQ(chmod(device.c_str(), 0), 0);
        ExpectSays(
            InChild([&] { return OpenTrouble(device); }, false),
            {"Permission denied: the user ", "may not read and write " + device, "It is yours", "chmod u+rw " + device},
            "own device");
        return;
    }
    // A cradle's port as Debian sets it up: root's, group dialout, 0660,
    // checked by a user who is not in the group.
    const group* dialout = getgrnam("dialout");
    ASSERT_NE(dialout, nullptr);
    ASSERT_EQ(chown(device.c_str(), 0, dialout->gr_gid), 0);
    ASSERT_EQ(chmod(device.c_str(), 0660), 0);
    ExpectSays(InChild([&] { return OpenTrouble(device); }, true),
               {"Permission denied: the user nobody may not read and write " + device + ".\n",
                "It belongs to the group \"dialout\" (mode crw-rw----), and nobody is not in that group.\n",
                "Add the user to it, then log out and log in again:\n    sudo adduser nobody dialout"},
               "dialout");
    // Mode 000: the group would not help either.
    ASSERT_EQ(chmod(device.c_str(), 0), 0);
    const std::string none = InChild([&] { return OpenTrouble(device); }, true);
    ExpectSays(none, {"Permission denied: the user nobody", "(mode c---------)", "may not read and write it either"},
               "mode 000");
    EXPECT_EQ(none.find("sudo adduser"), std::string::npos) << none;
}

TEST(PortTrouble, HeldByAnotherProgram)
{
    const auto pty = PtyPort::OpenNew();
    ASSERT_TRUE(pty);
    const std::string device = pty->SlavePath();
    // Held for itself alone (TIOCEXCL), as a terminal program holds a port.
    // Root passes that lock, so a user without rights checks it.
    const int held = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(ioctl(held, TIOCEXCL), 0);
    ASSERT_EQ(chmod(device.c_str(), 0666), 0);
    ExpectSays(
        InChild([&] { return OpenTrouble(device); }, AsRoot()),
        {device + " is in use: another program has it open for itself alone (exclusive access).", "Close that program"},
        "exclusive");
    ioctl(held, TIOCNXCL);
    ::close(held);

    // Held by a program that wrote a lock file naming itself, as serial
    // programs (this one too) do: the message names the process.
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        auto port = OpenSerialDevice(device);
        const char c = port ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        char wait;
        (void)!::read(done[0], &wait, 1);
        port.reset();  // gives the line back to others, as a program that ends does
        _exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char opened = 0;
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    ASSERT_EQ(opened, 'y');
    const std::string text = OpenTrouble(device);
    ::close(done[1]);
    waitpid(holder, nullptr, 0);
    ExpectSays(text, {device + " is in use: its lock file ", "It is held by process " + std::to_string(holder)},
               "lock file");
    EXPECT_EQ(OpenTrouble(device), "<opened>") << "the lock went with its process";
}

TEST(PortTrouble, ALinkMeansTheDeviceItLeadsTo)
{
    // A pseudo-terminal stands for a detected device, and a link to it (as
    // the stand-in's --link makes) names the same port.
    const auto pty = PtyPort::OpenNew();
    ASSERT_TRUE(pty);
    QTemporaryDir dir;
    const std::string link = dir.filePath(QStringLiteral("terminal")).toStdString();
    std::filesystem::create_symlink(pty->SlavePath(), link);
    DetectedPort port;
    port.device = pty->SlavePath();
    const std::vector<DetectedPort> ports{port};
    EXPECT_EQ(FindDetected(ports, link), &ports[0]);
    EXPECT_EQ(ComNumbersOf("COM4=" + link + "\n", port), (std::vector<int>{4}));
    EXPECT_EQ(FindDetected(ports, dir.filePath(QStringLiteral("nothing")).toStdString()), nullptr);
}

}  // namespace
}  // namespace kestrin

int main(int argc, char** argv)
{
    // QSerialPort needs the application object of its thread.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
