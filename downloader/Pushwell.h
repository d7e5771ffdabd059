#pragma once

#include "base/Prompter.h"
#include "downloader/PushwellCommand.h"
#include "link/Clock.h"
#include "link/Port.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrin {

class DownloadProgress;

// The caption of every message and the texts of the downloader; it has no
// text catalogue and no language files.
constexpr char kPushwellCaption[] = "Pushwell " KESTRIN_VERSION;
constexpr char kPortDialogCaption[] = "Comm Properties (Pushwell " KESTRIN_VERSION ")";
constexpr char kProgressCaption[] = "Progress (Pushwell " KESTRIN_VERSION ")";
constexpr char kProgressLabel[] = "Downloading...";
constexpr char kProgressBarName[] = "Downloading";
constexpr char kCantOpenFile[] = "Can't open the file!";
constexpr char kNotAProjectFile[] = "Format mismatch !!!";
constexpr char kCantOpenPort[] = "Can't open the COM port!";
constexpr char kCannotConfigureIr[] = "Can not configure the IR device!";
constexpr char kCannotInitialisePort[] = "Failed to initialize the COM port!";
constexpr char kTerminalNotReady[] = "Terminal is not ready!";
constexpr char kErrorOnDownloading[] = "Error on downloading!";
constexpr char kRetryQuestion[] = "Failed to download!\nWould you like to retry?";
constexpr char kDownloadedCompletely[] = "Downloaded completely!";

enum class PushwellEnd { Downloaded, Failed, Cancelled };

// What one run of the downloader uses from its surroundings.
struct PushwellHost {
    Prompter& prompter;  // messages, the retry question and the file dialog
    Clock& clock;
    DownloadProgress& progress;
    std::string programFolder;  // holds Pushwell.ini and ComPorts.ini
    // The port dialog, showing `choice` and changing it; false on Cancel.
    // `several` gets the ports (0..7) when the user chose to send to
    // several ports at once.
    std::function<bool(PortChoice& choice, std::vector<int>& several)> choosePort;
    // Opens a serial device; null with what is wrong and what to do in
    // `trouble`.
    std::function<std::unique_ptr<Port>(const std::string& device, std::string& trouble)> openPort;
    // Sends to the several ports the port dialog chose, all at once.
    std::function<PushwellEnd(const std::vector<PushwellCommand>& targets)> sendToSeveral;
};

// One run: with a path on the command line it sends that file at once;
// without one it asks for the file and the port first. The file is read
// and checked before the port is opened, so a file that is not a project
// sends nothing. A failed transfer offers to try again on the same port,
// unless the port went away.
PushwellEnd RunPushwell(const PushwellCommand& command, PushwellHost& host);

// The file dialog of the interactive mode, starting in `folder`.
Prompter::FileRequest ProjectFileRequest(const std::string& folder);

// The exit status of a run: 0 when the terminal took the application.
int ExitStatus(PushwellEnd end);

}  // namespace kestrin
