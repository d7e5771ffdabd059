/*
 * Explains why a serial device failed to open by looking at the device after the serial layer's
 * open has failed. OpenSerialPort loads the link system, tries the open and, only on failure, runs
 * DiagnosePortTrouble under a static mutex. On Unix the checks run in order: stat (missing, or not
 * a character device), a UUCP lock file naming a live process, its own non-blocking open
 * (permission, exclusive use, no device behind the node), then tcgetattr. When every check passes,
 * or off Unix, the system's own reason is returned.
 */
#include "link/PortTrouble.h"

#include "link/ComPortMap.h"
#include "link/LinkSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#if defined(__unix__)
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kestrin {

namespace {

// With no ports, the text advises checking the cable. Otherwise each port gets its title, its COM
// numbers as ": COM3, COM7", and its by-id path on an indented line of its own.
std::string DetectedList(const std::vector<DetectedPort>& detected, std::string_view mapping)
{
    if (detected.empty())
        return "No serial port is detected on this computer: check the cable, or the cradle's USB plug.";
    std::string text = "Detected ports:";
    for (const DetectedPort& port : detected) {
        text += "\n    " + DetectedPortTitle(port);
        const std::vector<int> numbers = ComNumbersOf(mapping, port);
        for (std::size_t i = 0; i < numbers.size(); ++i)
            text += (i ? ", COM" : ": COM") + std::to_string(numbers[i]);
        if (!port.byIdPath.empty())
            text += "\n      " + port.byIdPath;
    }
    text += "\nChoose one with \"Detected ports...\" (Preferences, Comm Properties) or name it in ComPorts.ini.";
    return text;
}

PortTrouble Missing(const std::string& device, std::string_view why, const std::vector<DetectedPort>& detected,
                    std::string_view mapping)
{
    return {PortTrouble::Kind::Missing, device + " " + std::string(why) + "\n" + DetectedList(detected, mapping)};
}

#if defined(__unix__)

// Renders the mode the way ls does: 'c' for a character device, else '-', then the nine permission
// letters, where letters[i] is kept when bit 0400>>i is set. Mode 020660 gives "crw-rw----".
std::string ModeText(mode_t mode)
{
    std::string text = S_ISCHR(mode) ? "c" : "-";
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i)
        text += (mode & (0400 >> i)) ? letters[i] : '-';
    return text;
}

std::string GroupName(gid_t gid)
{
    const group* g = getgrgid(gid);
    return g ? g->gr_name : std::to_string(gid);
}

std::string ProcessName(pid_t pid)
{
    std::string name;
    // Reads the kernel's short command name from /proc. An unreadable or vanished process leaves
    // the name empty, and ProcessText then leaves out the parentheses.
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, f))
            name = line;
        std::fclose(f);
    }
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    return name;
}

std::string ProcessText(pid_t pid)
{
    const std::string name = ProcessName(pid);
    return "process " + std::to_string(pid) + (name.empty() ? std::string() : " (" + name + ")");
}

bool Alive(pid_t pid)
{
    // Signal 0 only tests whether the process exists. EPERM means it exists under another user, so
    // it still counts as alive. A pid of 0 or below is rejected, so a blank or garbled lock file
    // never names a process group.
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// A lock file (the UUCP convention that serial programs, Qt's among them,
// follow) that names a running process: "LCK.." and the device's name
// under /dev with its slashes as underscores, holding the process id.
struct LockHolder {
    pid_t pid;
    std::string file;
};

std::optional<LockHolder> FindLockHolder(const std::string& device)
{
    std::vector<std::string> names;
    std::error_code error;
    // Both the name as given and its weakly_canonical form are tried, so a symlinked name still
    // finds the real device's lock file. "/dev/ttyUSB0" gives "LCK..ttyUSB0", and "/dev/serial/x"
    // gives "LCK..serial_x".
    for (const std::string& path : {device, std::filesystem::weakly_canonical(device, error).string()}) {
        std::string name = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
        for (char& c : name)
            if (c == '/')
                c = '_';
        names.push_back("LCK.." + name);
    }
    for (const char* folder : {"/var/lock", "/run/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp"}) {
        for (const std::string& name : names) {
            const std::string file = std::string(folder) + "/" + name;
            FILE* f = std::fopen(file.c_str(), "r");
            if (!f)
                continue;
            char line[32] = {};
            const bool read = std::fgets(line, sizeof line, f) != nullptr;
            std::fclose(f);
            // An unreadable file counts as pid 0, which Alive rejects. A lock naming this very
            // process is skipped, so the program's own lock never makes the port look busy.
            const long pid = read ? std::strtol(line, nullptr, 10) : 0;
            if (pid != getpid() && Alive(static_cast<pid_t>(pid)))
                return LockHolder{static_cast<pid_t>(pid), file};
        }
    }
    return std::nullopt;
}

// The processes (of those this user may look into) that have `device` open.
std::vector<pid_t> ProcessesHolding(const std::string& device)
{
    std::vector<pid_t> holders;
    std::error_code error;
    // canonical fails when the device is gone, and then no holder is reported. Comparing resolved
    // paths lets a symlinked name match the targets of the fd links.
    const auto target = std::filesystem::canonical(device, error);
    if (error)
        return holders;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == getpid())
            continue;
        std::error_code fdError;
        // fdError keeps a failure to list another user's fd folder from throwing; that process is
        // simply skipped.
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError) == target) {
                holders.push_back(pid);
                break;
            }
        }
    }
    return holders;
}

PortTrouble Busy(const std::string& device, const std::string& how, const std::vector<pid_t>& holders)
{
    std::string text = device + " is in use: " + how;
    for (std::size_t i = 0; i < holders.size(); ++i)
        text += (i ? ", " : " It is held by ") + ProcessText(holders[i]);
    if (!holders.empty())
        text += ".";
    text += "\nClose that program (a terminal program, another transfer), or wait until it is done, and try again.";
    return {PortTrouble::Kind::Busy, text};
}

bool InSessionGroups(gid_t gid)
{
    if (getegid() == gid)
        return true;
    // The first call only asks for the count. If the count changes before the second call, that
    // call does not return `count`, and the list is ignored.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0 && getgroups(count, groups.data()) == count)
        for (gid_t g : groups)
            if (g == gid)
                return true;
    return false;
}

// The groups the account database lists now, which may include groups added after this session
// began. Comparing them with InSessionGroups tells whether a fresh login is needed.
bool InAccountGroups(const passwd* user, gid_t gid)
{
    if (!user)
        return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // getgrouplist returns -1 when 64 slots are too few and sets `count` to the number needed, so
    // the list is resized and asked once more.
    if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0)
            return false;
    }
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    return false;
}

PortTrouble Permission(const std::string& device, const struct stat& st)
{
    const passwd* user = getpwuid(geteuid());
    const std::string who = user ? user->pw_name : "uid " + std::to_string(geteuid());
    const std::string group = GroupName(st.st_gid);
    const std::string mode = ModeText(st.st_mode);
    const bool groupMayUse = (st.st_mode & 060) == 060;
    std::string text = "Permission denied: the user " + who + " may not read and write " + device + ".\n";
    if (st.st_uid == geteuid()) {
        text += "It is yours, but its mode (" + mode + ") does not let you read and write it: chmod u+rw " + device +
                " gives it back.";
        return {PortTrouble::Kind::Permission, text};
    }
    const bool inSession = InSessionGroups(st.st_gid);
    const bool inAccount = InAccountGroups(user, st.st_gid);
    text += "It belongs to the group \"" + group + "\" (mode " + mode + "), and " + who;
    if (inSession)
        text += " is in that group.";
    else if (inAccount)
        text += " was added to that group, but this session started before that.";
    else
        text += " is not in that group.";
    // A group without read and write bits, or root's group 0, needs the administrator. Failing
    // that, a group gained since login needs a new login; failing that, the user must be added. A
    // user already in a usable group gets no advice line.
    if (!groupMayUse || st.st_gid == 0) {
        text += "\nThe group " +
                std::string(st.st_gid == 0 ? "is the administrator's own" : "may not read and write it either") +
                ": ask the administrator for a udev rule that gives the group \"dialout\" access "
                "(GROUP=\"dialout\", MODE=\"0660\").";
    } else if (inAccount && !inSession) {
        text += "\nLog out and log in again (or restart the computer) so that the new group counts.";
    } else if (!inSession) {
        text += "\nAdd the user to it, then log out and log in again:\n    sudo adduser " + who + " " + group;
    }
    return {PortTrouble::Kind::Permission, text};
}

#endif

}  // namespace

PortTrouble DiagnosePortTrouble(const std::string& name, std::string_view systemReason,
                                const std::vector<DetectedPort>& detected, std::string_view mapping)
{
    // The path the serial layer tried.
    const std::string device = SerialDevicePath(name);
#if defined(__unix__)
    struct stat st {};
    // stat follows symlinks, so a by-id link to an unplugged device reads as ENOENT; ENOTDIR
    // covers a path that runs through a file.
    if (::stat(device.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Missing(device, "does not exist: nothing is plugged in under that name.", detected, mapping);
        return {PortTrouble::Kind::Other, device + ": " + std::strerror(errno)};
    }
    if (S_ISDIR(st.st_mode))
        return {PortTrouble::Kind::NotSerial, device + " is a folder, not a serial device."};
    if (S_ISREG(st.st_mode))
        return {PortTrouble::Kind::NotSerial, device + " is a regular file, not a serial device."};
    if (!S_ISCHR(st.st_mode))
        return {PortTrouble::Kind::NotSerial, device + " is not a serial device (not a character device)."};
    // The lock file is checked before opening, because such a lock does not stop an open from
    // succeeding.
    if (const auto holder = FindLockHolder(device))
        return Busy(device, "its lock file " + holder->file + " names a running program.", {holder->pid});
    // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY keeps the device from
    // becoming this process's controlling terminal. The descriptor only serves the checks below
    // and is closed right after them.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM)
            return Permission(device, st);
        // EBUSY means a holder asked for exclusive use. Since no live lock file named it, the
        // holders are searched for in /proc.
        if (error == EBUSY)
            return Busy(device, "another program has it open for itself alone (exclusive access).",
                        ProcessesHolding(device));
        if (error == ENXIO || error == ENODEV)
            return Missing(device,
                           "is there, but no device answers behind it (" + std::string(std::strerror(error)) + ").",
                           detected, mapping);
        return {PortTrouble::Kind::Other, device + ": " + std::strerror(error)};
    }
    termios settings{};
    // tcgetattr succeeds only on terminals, so a character device that is not a terminal is told
    // apart here.
    const bool terminal = ::tcgetattr(fd, &settings) == 0;
    ::close(fd);
    if (!terminal)
        return {PortTrouble::Kind::NotSerial, device + " is not a serial device: it is a device of another kind."};
#else
    (void)detected;
    (void)mapping;
#endif
    // Reached when every check passes, or off Unix: the serial layer's own words are the only
    // explanation left.
    return {PortTrouble::Kind::Other, device + ": " + std::string(systemReason)};
}

std::unique_ptr<Port> OpenSerialPort(const std::string& device, std::string_view mapping, PortEnumerator& ports,
                                     std::string& trouble)
{
    // A failed load leaves its reason in `trouble`, which is then prefixed with the device.
    LinkSystem* system = LoadLinkSystem(trouble);
    if (!system) {
        trouble = device + ": " + trouble;
        return nullptr;
    }
    std::string reason;
    std::unique_ptr<Port> port = system->OpenSerial(device, &reason);
    if (!port) {
        // The user and group look-ups keep their answers in shared storage,
        // and ports served at once may fail at the same time.
        static std::mutex diagnosing;
        const std::lock_guard<std::mutex> hold(diagnosing);
        // The ports are detected only on failure, for the list that follows a missing device; only
        // the text is kept and the kind is dropped.
        trouble = DiagnosePortTrouble(device, reason, ports.Ports(), mapping).text;
    }
    return port;
}

std::string PortTroubleMessage(std::string_view ownText, const PortTrouble& trouble)
{
    return std::string(ownText) + "\n" + trouble.text;
}

std::string PortLostMessage(std::string_view reason)
{
    return "The port went away in the middle of the transfer (" + std::string(reason) +
           "): the cable or the cradle was unplugged. Plug it in again and start the transfer again.";
}

}  // namespace kestrin
