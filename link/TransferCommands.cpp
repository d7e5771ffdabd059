#include "link/TransferCommands.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "link/CradleSetup.h"
#include "link/LinkProtocol.h"
#include "link/PortTrouble.h"
#include "link/ReceiveEngine.h"
#include "link/RecordFile.h"
#include "link/TerminalImage.h"
#include "session/Preferences.h"
#include "text/BuiltinTexts.h"
#include "text/TextCatalogue.h"

namespace kestrin {

namespace {

enum TextId {
    kCaptionError = 1121,
    kCaptionDownload = 1123,
    kCaptionUpload = 1124,
    kDownloadedCompletely = 1132,
    kNoDataReceived = 1134,
    kTimeOut = 1144,
    kNotReady = 1145,
    kMemoryFull = 1146,
    kCannotOpenFile = 1161,
    kCannotOpenPort = 1162,
    kCannotConfigureIr = 1163,
    kNoConnection = 1165,
    kRetryQuestion = 1166,
    kFailedToConfigureIr = 1167,
    kErrorOnDownloading = 1168,
    kErrorOnSettingState = 1169,
    kFileCreateFailed = 1170,
    kLookupFilter = 1181,
    kDataFilter = 1183,
    kAllFilter = 1202,
    kAllPattern = 1207,
    kTxtPattern = 1208,
};

using Icon = Prompter::Icon;

void Show(LinkContext& c, int caption, int text, Icon icon)
{
    c.prompter.Message(c.catalogue.Caption(caption), c.catalogue.Message(text), icon);
}

// The message of `text`, with what went wrong with the port as its second part.
void ShowWith(LinkContext& c, int text, const std::string& more, Icon icon)
{
    c.prompter.Message(c.catalogue.Caption(kCaptionError), c.catalogue.Message(text) + "\n" + more, icon);
}

// A failed step's message; when the port went away, it says so too.
void ShowFailure(LinkContext& c, Port& port, int text, Icon icon)
{
    if (port.Lost())
        ShowWith(c, text, PortLostMessage(port.LostReason()), icon);
    else
        Show(c, kCaptionError, text, icon);
}

// The port of COM `comPort`, or null after "Cannot open the COM port!" and why.
std::unique_ptr<Port> OpenPort(LinkContext& c, int comPort, Icon icon)
{
    std::string trouble;
    std::unique_ptr<Port> port = c.openPort(comPort, trouble);
    if (!port) {
        if (trouble.empty())
            Show(c, kCaptionError, kCannotOpenPort, icon);
        else
            ShowWith(c, kCannotOpenPort, trouble, icon);
    }
    return port;
}

// The lookup file the user chooses, read whole; false when cancelled or
// refused (the message shown).
bool ChooseLookupFile(LinkContext& c, std::string& bytes)
{
    Prompter::FileRequest request;
    request.filters = {{c.catalogue.LoadText(kLookupFilter, TextKind::ListEntry),
                        c.catalogue.LoadText(kTxtPattern, TextKind::ListEntry)},
                       {c.catalogue.LoadText(kAllFilter, TextKind::ListEntry),
                        c.catalogue.LoadText(kAllPattern, TextKind::ListEntry)}};
    request.initialPath = c.session.lookupFileName;
    request.defaultExtension = "TXT";
    request.mustExist = true;
    const std::string path = c.prompter.OpenFile(request);
    if (path.empty())
        return false;
    c.session.lookupFileName = path;
    if (!ReadWholeFile(path, bytes)) {
        c.prompter.Message(c.catalogue.Caption(kCaptionError),
                           FileMessage(c.catalogue.Message(kCannotOpenFile), path, CannotReadReason(path)),
                           Icon::Warning);
        return false;
    }
    // A line that does not fit a frame would be cut or overrun on the
    // terminal; refuse the file before anything goes out.
    if (const auto longLine = FindLongLookupLine(bytes)) {
        c.prompter.Message(c.catalogue.Caption(kCaptionError), LongLookupLineMessage(*longLine), Icon::Warning);
        return false;
    }
    return true;
}

bool Transfer(LinkContext& c, Port& port, Project& project, bool lookup, const std::string& lookupBytes,
              DownloadProgress& progress)
{
    if (!Handshake(port, c.clock)) {
        ShowFailure(c, port, kNotReady, Icon::Warning);
        return false;
    }
    progress.Open();
    progress.SetPosition(0);
    const ProgressPosition position = [&progress](int p) { progress.SetPosition(p); };
    SendResult result;
    if (lookup) {
        result = SendLookup(port, c.clock, lookupBytes, c.options, position);
    } else {
        const TerminalImage image = BuildTerminalImage(project);
        result = SendApplication(port, c.clock, image, c.options, position);
    }
    progress.Close();
    switch (result) {
    case SendResult::MemoryFull:
        Show(c, kCaptionError, kMemoryFull, Icon::Warning);
        return false;
    case SendResult::FrameFailed:
    case SendResult::PortLost:
        ShowFailure(c, port, kErrorOnDownloading, Icon::Warning);
        return false;
    case SendResult::Done:
        break;
    }
    Show(c, kCaptionDownload, kDownloadedCompletely, Icon::Information);
    return true;
}

} // namespace

bool RunDownload(LinkContext& c, Project& project, const Preferences& preferences, bool cradle, bool lookup,
                 DownloadProgress& progress)
{
    for (;;) {
        std::string lookupBytes;
        if (lookup && !ChooseLookupFile(c, lookupBytes))
            return false;
        std::unique_ptr<Port> port = OpenPort(c, preferences.comPort, Icon::Warning);
        if (!port)
            return false;
        if (preferences.baudIndex < 5)
            c.session.line.baudRate = kBaudRates[preferences.baudIndex];
        if (cradle && !CradleSetup(*port, c.clock, c.session.line, preferences.baudIndex)) {
            ShowFailure(c, *port, kFailedToConfigureIr, Icon::Warning);
            return false;
        }
        if (!port->Apply(c.session.line)) {
            ShowFailure(c, *port, kErrorOnSettingState, Icon::Warning);
            return false;
        }
        const bool ok = Transfer(c, *port, project, lookup, lookupBytes, progress);
        if (!ok && c.prompter.AskYesNo(c.catalogue.Caption(kCaptionError), c.catalogue.Message(kRetryQuestion),
                                       Icon::Question) == Prompter::Answer::Yes)
            continue;
        port->PurgeInput();
        return ok;
    }
}

int RunReceive(LinkContext& c, const Preferences& preferences, bool cradle, ReceiveProgress& progress,
               const std::function<void(const std::string& path)>& view)
{
    // These filters come from the program's own table, whatever the language.
    Prompter::FileRequest request;
    request.filters = {{std::string(BuiltinTextOf(kDataFilter)), std::string(BuiltinTextOf(kTxtPattern))},
                       {std::string(BuiltinTextOf(kAllFilter)), std::string(BuiltinTextOf(kAllPattern))}};
    request.defaultExtension = "TXT";
    request.confirmOverwrite = true;
    const std::string path = c.prompter.SaveFile(request);
    if (path.empty())
        return 0;

    RecordFile file;
    auto tellFileFailed = [&] {
        c.prompter.Message(c.catalogue.Caption(kCaptionError),
                           FileMessage(c.catalogue.Message(kFileCreateFailed), path, file.ErrorString()), Icon::None);
    };
    if (!file.Open(path, c.appendRecords ? RecordFile::Mode::Append : RecordFile::Mode::Replace)) {
        tellFileFailed();
        return -2;
    }
    std::unique_ptr<Port> port = OpenPort(c, preferences.comPort, Icon::None);
    if (!port)
        return -3;
    if (cradle && !CradleSetup(*port, c.clock, c.session.line, preferences.baudIndex)) {
        ShowFailure(c, *port, kCannotConfigureIr, Icon::Warning);
        return -3;
    }
    if (preferences.baudIndex < 5)
        c.session.line.baudRate = kBaudRates[preferences.baudIndex];
    if (!port->Apply(c.session.line))
        return -3;

    ReceiveResult result;
    switch (Connect(*port, c.clock)) {
    case ConnectResult::TimedOut:
        Show(c, kCaptionError, kTimeOut, Icon::None);
        break;
    case ConnectResult::Refused:
        Show(c, kCaptionError, kNoConnection, Icon::None);
        break;
    case ConnectResult::PortLost:
        result.end = ReceiveResult::End::PortLost;
        c.prompter.Message(c.catalogue.Caption(kCaptionError), PortLostMessage(port->LostReason()), Icon::Warning);
        break;
    case ConnectResult::Connected: {
        progress.Open(ReceiveSizingLabel(c.catalogue));
        result = ReceiveRecords(*port, c.clock, file,
                                [&](int count) { progress.Show(ReceiveCountLabel(c.catalogue, count)); });
        progress.Close();
        if (result.end == ReceiveResult::End::TimedOut)
            Show(c, kCaptionError, kTimeOut, Icon::None);
        else if (result.end == ReceiveResult::End::StoreFailed)
            tellFileFailed();
        else if (result.end == ReceiveResult::End::RefusedFrames)
            c.prompter.Message(c.catalogue.Caption(kCaptionError), RefusedFramesMessage(), Icon::Warning);
        else if (result.end == ReceiveResult::End::PortLost)
            c.prompter.Message(c.catalogue.Caption(kCaptionError), PortLostMessage(port->LostReason()), Icon::Warning);
        break;
    }
    }
    port.reset();
    file.Close();

    const std::string caption = c.catalogue.Caption(kCaptionUpload);
    if (result.end != ReceiveResult::End::Over) {
        // Records already acknowledged may be gone from the terminal: keep
        // them and say so.
        if (result.count > 0 && c.prompter.AskYesNo(caption, KeptRecordsQuestion(result.count), Icon::None) == Prompter::Answer::Yes)
            view(path);
        return result.end == ReceiveResult::End::StoreFailed ? -2 : -1;
    }
    if (result.count == 0) {
        c.prompter.Message(caption, c.catalogue.Message(kNoDataReceived), Icon::None);
        return 0;
    }
    if (c.prompter.AskYesNo(caption, ReceiveDoneQuestion(c.catalogue, result.count), Icon::None) ==
        Prompter::Answer::Yes)
        view(path);
    return result.count;
}

ProgressTexts DownloadProgressTexts(const TextCatalogue& catalogue)
{
    if (catalogue.LanguageActive())
        return {std::string(catalogue.Slot(7)), std::string(catalogue.Slot(8))};
    return {"Progress", "Downloading..."};
}

std::string ReceiveSizingLabel(const TextCatalogue& catalogue)
{
    if (catalogue.LanguageActive())
        return std::string(catalogue.Slot(6));
    return "Data received : 0   ";
}

std::string ReceiveCountLabel(const TextCatalogue& catalogue, int count)
{
    if (catalogue.LanguageActive())
        return std::string(catalogue.Slot(6)) + " " + std::to_string(count);
    return "Data received : " + std::to_string(count);
}

std::string ReceiveDoneQuestion(const TextCatalogue& catalogue, int count)
{
    if (catalogue.LanguageActive())
        return std::string(catalogue.Slot(4)) + std::to_string(count) + std::string(catalogue.Slot(5));
    return "Done : " + std::to_string(count) + " records received.\nView the received data?";
}

std::string LongLookupLineMessage(const LongLookupLine& line)
{
    return "The lookup file was not sent: line " + std::to_string(line.line) + " has " +
           std::to_string(line.length) + " characters, and a line may have at most " +
           std::to_string(kLookupLineMax) + ".";
}

std::string RefusedFramesMessage()
{
    return "The terminal sent " + std::to_string(kRefusedFramesEnding) +
           " frames in a row that were damaged or out of order: the transfer was stopped.";
}

std::string KeptRecordsQuestion(int count)
{
    return "The " + std::to_string(count) +
           " records received before the transfer stopped were kept in the data file.\nView the received data?";
}

} // namespace kestrin
