// pushwell: sends a saved project file to the terminal, from its command
// line or through two small dialogs.

#include "downloader/PushwellBatch.h"
#include "downloader/PushwellCommand.h"
#include "downloader/ui/PushwellIcon.h"
#include "downloader/ui/PushwellWindows.h"
#include "session/AppState.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The status for usage errors, which the help text lists as 2.
constexpr int kUsageError = 2;

// The settings folder; a settings file an earlier version kept elsewhere
// that could not be moved is said on stderr.
std::string ProgramFolder()
{
    // DefaultProgramFolder fills notMoved with each settings file it could not move. Each one is
    // printed as its text, then "path: reason".
    std::vector<kestrin::FileNotRead> notMoved;
    std::string folder = kestrin::DefaultProgramFolder(&notMoved);
    for (const kestrin::FileNotRead& file : notMoved)
        std::fprintf(stderr, "pushwell: %s\n%s: %s\n", file.text.c_str(), file.path.c_str(), file.reason.c_str());
    return folder;
}

// Printed unchanged by --help; a raw string keeps the quotes and the `$` as written.
constexpr char kHelp[] = R"(Usage: pushwell [FILE[,V,P,B]]
  or:  pushwell --batch FILE[,V,P,B] [FILE,V,P,B...]
Send a Kestrin project file (.KPR) to a hand-held terminal over a serial line.

Without FILE, pushwell asks for the project file in a file dialog (it opens
in the folder chosen last), then for the connection, the COM port and the
speed in "Comm Properties". With FILE it sends the file at once: only the
progress window and the messages show. A failed transfer asks "Would you
like to retry?", which tries again on the same port.

The command line is one argument (quote it when the path holds blanks): the
file's path, then after a comma three single digits separated by commas:
  V   connection: 1 RS232 or IrDA (a cable), 2 Cradle-IR (default)
  P   port: 1-6 for COM1-COM6 (default 1, COM1)
  B   speed: 1 115200 (default), 2 57600, 3 38400, 4 19200, 5 9600 bit/s
A digit out of its range, or a command line without a comma, leaves the
default. The path ends at the first comma, so it cannot hold one.

In "Comm Properties", "Send to several ports..." sends the file to several
COM ports at once, with a progress bar for each.

Options:
  --batch     no windows at all: each message goes to standard error, and
              the question "Would you like to retry?" is answered No. Each
              further FILE,V,P,B (an argument with a comma) is sent at the
              same time, one transfer per port, its messages after its
              port's name. At the end one line per port goes to standard
              output: "COM3 /dev/ttyUSB2: Downloaded completely!" or what
              failed (which goes to standard error too)
  --help      show this help and exit
  --version   show the version and exit

Ports:
  COM n is the device that a line "COMn=DEVICE" in the file ComPorts.ini in
  the program folder names, for example COM1=/dev/ttyUSB0; without such a
  line it is /dev/ttyS<n-1>. "Detected ports..." in "Comm Properties"
  writes that line for a device chosen from those plugged in. The program folder is pushwell's own folder
  when it is writable (a build tree, a portable copy); an installed
  pushwell, or one in a folder it cannot write, uses ~/.config/kestrin
  ($XDG_CONFIG_HOME/kestrin), the designer's folder. Pushwell.ini there
  keeps the folder of the file chosen last; without it the file dialog
  starts in your documents folder.

Exit status:
  0   the terminal took the application ("Downloaded completely!"); with
      several targets, every terminal did
  1   nothing was sent or the transfer failed: the file could not be read
      or is not a project, the port or the cradle could not be set up, the
      terminal did not answer or did not take a block, or a dialog was
      cancelled
  2   usage error: --batch without FILE, or two targets on one port

Examples:
  pushwell --batch "warehouse.KPR,1,1,1"
        send over a cable on COM1 at 115200 bit/s, messages on stderr
  pushwell "warehouse.KPR,2,3,5"
        send through the infrared cradle on COM3 at 9600 bit/s
  pushwell --batch "warehouse.KPR,2,1,1" "warehouse.KPR,2,2,1" "warehouse.KPR,2,3,1"
        load three terminals in their cradles on COM1 to COM3 at once
)";

// The command line as one text, as the program's own line after its name:
// the arguments by their bytes, joined by blanks.
std::string CommandLine(int argc, char* argv[], int first)
{
    // Arguments are joined with single blanks, so a path the shell split at a blank, such as `my`
    // and `file.KPR,2,1,1`, becomes one line again.
    std::string line;
    for (int i = first; i < argc; ++i) {
        if (i > first)
            line += ' ';
        line += argv[i];
    }
    return line;
}

// The targets of --batch: each argument is one when there are several and
// each holds a comma ("FILE,V,P,B"); otherwise the arguments are one
// command line, as a path with blanks given without quotes arrives.
std::vector<std::string> Targets(int argc, char* argv[], int first)
{
    std::vector<std::string> targets;
    // `each` holds only with two or more arguments that all contain a comma. `a.KPR,2,1,1
    // b.KPR,2,2,1` gives two targets, while `my project.KPR,2,1,1` is joined into one because `my`
    // has no comma.
    bool each = argc - first > 1;
    for (int i = first; i < argc; ++i)
        each = each && std::strchr(argv[i], ',') != nullptr;
    if (!each) {
        // With no arguments there are no targets, which main reports as a usage error.
        if (argc > first)
            targets.push_back(CommandLine(argc, argv, first));
        return targets;
    }
    for (int i = first; i < argc; ++i)
        targets.emplace_back(argv[i]);
    return targets;
}

}  // namespace

int main(int argc, char* argv[])
{
    // With no arguments `first` is empty, so none of the option tests below match and the windowed
    // path runs.
    const char* first = argc > 1 ? argv[1] : "";
    // --help, -h and --version count only when they are the sole argument. With more arguments
    // they fall through and become part of the command line.
    if (argc == 2 && (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(first, "--version") == 0) {
        std::puts("pushwell " KESTRIN_VERSION);
        return 0;
    }
    // --batch is taken only as the first argument, and with any number of arguments after it.
    if (std::strcmp(first, "--batch") == 0) {
        QCoreApplication app(argc, argv);
        std::vector<kestrin::PushwellCommand> targets;
        // The targets start after the program name and --batch.
        for (const std::string& target : Targets(argc, argv, 2))
            targets.push_back(kestrin::ParsePushwellCommand(target));
        // A target whose parsed path is empty stops the whole run before anything is sent.
        for (const kestrin::PushwellCommand& command : targets)
            if (command.path.empty()) {
                std::fputs("pushwell: --batch needs FILE[,V,P,B]\nTry \"pushwell --help\".\n", stderr);
                return kUsageError;
            }
        // Catches --batch with nothing after it, which the loop above cannot see.
        if (targets.empty()) {
            std::fputs("pushwell: --batch needs FILE[,V,P,B]\nTry \"pushwell --help\".\n", stderr);
            return kUsageError;
        }
        // The program folder is looked up only after the arguments pass, so notices about unmoved
        // files print only then.
        return kestrin::RunPushwellBatch(targets, ProgramFolder());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pushwell"));
    // Ties its windows to pushwell.desktop (their name in task bars).
    QApplication::setDesktopFileName(QStringLiteral("pushwell"));
    QApplication::setWindowIcon(kestrin::PushwellIcon());
    // Everything after the program name becomes one command line, as in batch mode with a single
    // target.
    const kestrin::PushwellCommand command = kestrin::ParsePushwellCommand(CommandLine(argc, argv, 1));
    return kestrin::RunPushwellWindows(command, ProgramFolder());
}
