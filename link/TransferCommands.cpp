/*
 * Runs the two transfer commands and builds the texts they show. RunDownload chooses and checks a
 * lookup file when asked, opens and configures the port, and has Transfer handshake and send
 * either that file or an image built from the project; a failed transfer may be retried from the
 * start. RunReceive opens a ReceiveDestination first (the database when the context has one, else
 * a text file the user names), then opens and configures the port, connects and streams records
 * into the destination's sink. It releases the port before closing the destination and ends with
 * Conclude. The text helpers at the end give catalogue slots when a language is active, else
 * built-in English.
 */
#include "link/TransferCommands.h"

#include "base/FileIo.h"
#include "base/Prompter.h"
#include "base/StreamedFile.h"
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

// Message and caption numbers looked up in the catalogue; the names say what each is used for.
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
    // A step that failed because the port went away adds the port's lost reason as a second line;
    // any other failure shows the plain message under the error caption.
    if (port.Lost())
        ShowWith(c, text, PortLostMessage(port.LostReason()), icon);
    else
        Show(c, kCaptionError, text, icon);
}

// The lambda captures `file` by reference, so the returned source must not be used after that
// StreamedFile is destroyed.
LookupSource LookupSourceOf(StreamedFile& file)
{
    return {file.Size(), [&file](std::string_view& piece, std::size_t max) { return file.Read(piece, max); }};
}

// The port of COM `comPort`, or null after "Cannot open the COM port!" and why.
std::unique_ptr<Port> OpenPort(LinkContext& c, int comPort, Icon icon)
{
    std::string trouble;
    std::unique_ptr<Port> port = c.openPort(comPort, trouble);
    // With no trouble text the plain "cannot open" message is shown; otherwise that text follows
    // it on a second line. Either way the caller gets null and only returns.
    if (!port) {
        if (trouble.empty())
            Show(c, kCaptionError, kCannotOpenPort, icon);
        else
            ShowWith(c, kCannotOpenPort, trouble, icon);
    }
    return port;
}

// The lookup file the user chooses, open at its start; false when
// cancelled or refused (the message shown).
bool ChooseLookupFile(LinkContext& c, StreamedFile& file)
{
    Prompter::FileRequest request;
    request.filters = {{c.catalogue.LoadText(kLookupFilter, TextKind::ListEntry),
                        c.catalogue.LoadText(kTxtPattern, TextKind::ListEntry)},
                       {c.catalogue.LoadText(kAllFilter, TextKind::ListEntry),
                        c.catalogue.LoadText(kAllPattern, TextKind::ListEntry)}};
    request.initialPath = c.session.lookupFileName;
    request.defaultExtension = "TXT";
    request.mustExist = true;
    // An empty path means the dialog was cancelled: nothing is shown and the command ends.
    const std::string path = c.prompter.OpenFile(request);
    if (path.empty())
        return false;
    c.session.lookupFileName = path;
    // A line that does not fit a frame would be cut or overrun on the
    // terminal; refuse the file before anything goes out.
    std::optional<LongLookupLine> longLine;
    // The whole file is scanned for an over-long line first; if Open fails, longLine stays empty
    // and the Failed check below reports the file instead.
    if (file.Open(path))
        longLine = FindLongLookupLine(LookupSourceOf(file));
    // The scan read the file to its end, so it must be rewound before Transfer reads it again; a
    // read error or failed rewind gets the file message, which takes precedence over a long line.
    if (file.Failed() || !file.Rewind()) {
        c.prompter.MessageAboutFile(c.catalogue.Caption(kCaptionError), c.catalogue.Message(kCannotOpenFile), path,
                                    file.Error(), Icon::Warning);
        return false;
    }
    if (longLine) {
        c.prompter.Message(c.catalogue.Caption(kCaptionError), LongLookupLineMessage(*longLine), Icon::Warning);
        return false;
    }
    return true;
}

bool Transfer(LinkContext& c, Port& port, Project& project, StreamedFile* lookup, DownloadProgress& progress)
{
    // Nothing is sent, and no progress is shown, until the terminal answers the handshake.
    if (!Handshake(port, c.clock)) {
        ShowFailure(c, port, kNotReady, Icon::Warning);
        return false;
    }
    progress.Open();
    progress.SetPosition(0);
    const ProgressPosition position = [&progress](int p) { progress.SetPosition(p); };
    SendResult result;
    if (lookup) {
        result = SendLookup(port, c.clock, LookupSourceOf(*lookup), c.options, position);
    } else {
        const TerminalImage image = BuildTerminalImage(project);
        result = SendApplication(port, c.clock, image, c.options, position);
    }
    // The progress window is closed before any result message, so the message is not hidden behind
    // it.
    progress.Close();
    switch (result) {
    // A full memory is reported without a port reason; a failed frame or a lost port goes through
    // ShowFailure, which adds the lost reason when there is one.
    case SendResult::MemoryFull: Show(c, kCaptionError, kMemoryFull, Icon::Warning); return false;
    case SendResult::FrameFailed:
    case SendResult::PortLost: ShowFailure(c, port, kErrorOnDownloading, Icon::Warning); return false;
    case SendResult::Done: break;
    }
    Show(c, kCaptionDownload, kDownloadedCompletely, Icon::Information);
    return true;
}

}  // namespace

bool RunDownload(LinkContext& c, Project& project, const Preferences& preferences, bool cradle, bool lookup,
                 DownloadProgress& progress)
{
    // Each retry starts from scratch: a fresh StreamedFile, the lookup file asked for and checked
    // again, and a new port; the previous port is released when the loop body ends.
    for (;;) {
        StreamedFile lookupFile;
        if (lookup && !ChooseLookupFile(c, lookupFile))
            return false;
        std::unique_ptr<Port> port = OpenPort(c, preferences.comPort, Icon::Warning);
        if (!port)
            return false;
        // Only indices below 5 pick a rate from kBaudRates; any other index leaves the session's
        // rate as it is.
        if (preferences.baudIndex < 5)
            c.session.line.baudRate = kBaudRates[preferences.baudIndex];
        if (cradle && !CradleSetup(*port, c.clock, c.session.line, preferences.baudIndex)) {
            ShowFailure(c, *port, kFailedToConfigureIr, Icon::Warning);
            return false;
        }
        // The line settings are applied after the optional cradle setup, so the port runs with
        // whatever CradleSetup left in the session's line.
        if (!port->Apply(c.session.line)) {
            ShowFailure(c, *port, kErrorOnSettingState, Icon::Warning);
            return false;
        }
        const bool ok = Transfer(c, *port, project, lookup ? &lookupFile : nullptr, progress);
        // Only a failed transfer offers a retry; failures before it (file, port, cradle, line
        // settings) end the command at once.
        if (!ok && c.prompter.AskYesNo(c.catalogue.Caption(kCaptionError), c.catalogue.Message(kRetryQuestion),
                                       Icon::Question) == Prompter::Answer::Yes)
            continue;
        // Reached both on success and when the user declines a retry; leftover input is dropped
        // before the port is closed.
        port->PurgeInput();
        return ok;
    }
}

namespace {

// Where one receive puts its records: the text file the user names, or the
// database of the preferences.
class ReceiveDestination {
public:
    // RunReceive calls Open, then Sink during the transfer, then Close after the port is released,
    // and finally Where, CanView and View through Conclude.
    virtual ~ReceiveDestination() = default;
    // False when cancelled (nothing said) or refused (the message shown);
    // `result` is the command's result then.
    virtual bool Open(int& result) = 0;
    virtual RecordSink& Sink() = 0;
    virtual void Close() = 0;
    // A record could not be stored.
    virtual void TellStoreFailed() = 0;
    // What the final texts say after their first line, and their view.
    virtual std::string Where() const { return {}; }
    virtual bool CanView() const = 0;
    virtual void View() = 0;
    // Nothing was received.
    virtual void Forget() {}
};

class FileDestination final : public ReceiveDestination {
public:
    // `view` is kept by reference, so the function passed in must outlive this destination; in
    // RunReceive it is RunReceive's own parameter.
    FileDestination(LinkContext& c, const std::function<void(const std::string&)>& view) : c_(c), view_(view) {}

    bool Open(int& result) override
    {
        // These filters come from the program's own table, whatever the language.
        Prompter::FileRequest request;
        request.filters = {{std::string(BuiltinTextOf(kDataFilter)), std::string(BuiltinTextOf(kTxtPattern))},
                           {std::string(BuiltinTextOf(kAllFilter)), std::string(BuiltinTextOf(kAllPattern))}};
        request.defaultExtension = "TXT";
        request.confirmOverwrite = true;
        path_ = c_.prompter.SaveFile(request);
        // 0 when the save dialog is cancelled, -2 when the file cannot be opened; RunReceive
        // returns this value as it is.
        result = 0;
        if (path_.empty())
            return false;
        // The context's appendRecords decides whether the file is extended or replaced.
        if (!file_.Open(path_, c_.appendRecords ? RecordFile::Mode::Append : RecordFile::Mode::Replace)) {
            TellStoreFailed();
            result = -2;
            return false;
        }
        // When the file is extended and its last line has no line end, the user is told that the
        // records start on a new line.
        if (file_.StartsNewLine())
            c_.prompter.Message(c_.catalogue.Caption(kCaptionUpload), AppendNewLineNote(path_), Icon::Information);
        return true;
    }
    RecordSink& Sink() override { return file_; }
    void Close() override { file_.Close(); }
    void TellStoreFailed() override
    {
        c_.prompter.MessageAboutFile(c_.catalogue.Caption(kCaptionError), c_.catalogue.Message(kFileCreateFailed),
                                     path_, file_.ErrorString(), Icon::None);
    }
    bool CanView() const override { return true; }
    void View() override { view_(path_); }

private:
    LinkContext& c_;
    const std::function<void(const std::string&)>& view_;
    std::string path_;
    RecordFile file_;
};

class DatabaseDestination final : public ReceiveDestination {
public:
    explicit DatabaseDestination(LinkContext& c) : c_(c) {}

    bool Open(int& result) override
    {
        // On failure the message names the target database and its error, and the command result
        // becomes -2, as for a file that cannot be opened.
        if (database_.Open(*c_.database))
            return true;
        c_.prompter.Message(c_.catalogue.Caption(kCaptionError),
                            "The database for the received data cannot be opened.\n" + database_.Target().Name() +
                                ": " + database_.ErrorString(),
                            Icon::Warning);
        result = -2;
        return false;
    }
    RecordSink& Sink() override { return database_; }
    void Close() override { database_.Close(); }
    void TellStoreFailed() override
    {
        c_.prompter.Message(
            c_.catalogue.Caption(kCaptionError),
            "A record could not be stored in the database: the terminal keeps it and those after it.\n" +
                database_.Target().Name() + ": " + database_.ErrorString(),
            Icon::Warning);
    }
    std::string Where() const override { return DatabaseWhereText(database_); }
    // Viewing is offered only when the context supplies a viewTables callback.
    bool CanView() const override { return static_cast<bool>(c_.viewTables); }
    void View() override
    {
        std::vector<QString> tables;
        // Only tables that received at least one record are passed to the viewer.
        for (const auto& count : database_.Counts())
            if (count.records > 0)
                tables.push_back(count.table);
        c_.viewTables(database_.Target(), tables);
    }

private:
    LinkContext& c_;
    RecordDatabase database_;
};

// The final text: asked when the records can be viewed, else told.
void Conclude(LinkContext& c, ReceiveDestination& destination, const std::string& question)
{
    const std::string caption = c.catalogue.Caption(kCaptionUpload);
    const std::string text = WithLinesBeforeQuestion(question, destination.Where());
    // Without a viewer the text is shown as a plain message. Example: "Done : 3 records
    // received.\nView the received data?" with no Where text becomes "Done : 3 records received.".
    if (!destination.CanView()) {
        // Without the question's last line: there is nothing to answer.
        const auto lastLine = text.rfind('\n');
        c.prompter.Message(caption, lastLine == std::string::npos ? text : text.substr(0, lastLine), Icon::None);
        return;
    }
    if (c.prompter.AskYesNo(caption, text, Icon::None) == Prompter::Answer::Yes)
        destination.View();
}

}  // namespace

int RunReceive(LinkContext& c, const Preferences& preferences, bool cradle, ReceiveProgress& progress,
               const std::function<void(const std::string& path)>& view)
{
    // The destination is opened before the port, so cancelling or refusing it leaves the port
    // untouched.
    std::unique_ptr<ReceiveDestination> destination;
    if (c.database)
        destination = std::make_unique<DatabaseDestination>(c);
    else
        destination = std::make_unique<FileDestination>(c, view);
    int refused = 0;
    if (!destination->Open(refused))
        return refused;

    std::unique_ptr<Port> port = OpenPort(c, preferences.comPort, Icon::None);
    // Every port-side failure returns -3; a failure to apply the line settings returns -3 without
    // a message.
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
    // A timed-out or refused connect leaves `result` as it was constructed; a lost port also sets
    // its end so the final checks see it.
    case ConnectResult::TimedOut: Show(c, kCaptionError, kTimeOut, Icon::None); break;
    case ConnectResult::Refused: Show(c, kCaptionError, kNoConnection, Icon::None); break;
    case ConnectResult::PortLost:
        result.end = ReceiveResult::End::PortLost;
        c.prompter.Message(c.catalogue.Caption(kCaptionError), PortLostMessage(port->LostReason()), Icon::Warning);
        break;
    case ConnectResult::Connected: {
        progress.Open(ReceiveSizingLabel(c.catalogue));
        // Each count the receiver reports updates the progress label, e.g. "Data received : 12"
        // without a language.
        result = ReceiveRecords(*port, c.clock, destination->Sink(),
                                [&](int count) { progress.Show(ReceiveCountLabel(c.catalogue, count)); });
        progress.Close();
        if (result.end == ReceiveResult::End::TimedOut)
            Show(c, kCaptionError, kTimeOut, Icon::None);
        else if (result.end == ReceiveResult::End::StoreFailed)
            destination->TellStoreFailed();
        else if (result.end == ReceiveResult::End::RefusedFrames)
            c.prompter.Message(c.catalogue.Caption(kCaptionError), RefusedFramesMessage(), Icon::Warning);
        else if (result.end == ReceiveResult::End::PortLost)
            c.prompter.Message(c.catalogue.Caption(kCaptionError), PortLostMessage(port->LostReason()), Icon::Warning);
        break;
    }
    }
    // The port is released before the destination is closed, so the line is free while the final
    // messages are on screen.
    port.reset();
    destination->Close();

    // Any end other than Over is a stopped transfer: records already stored are kept and reported,
    // and the result is -2 for a store failure, else -1.
    if (result.end != ReceiveResult::End::Over) {
        // Records already acknowledged may be gone from the terminal: keep
        // them and say so.
        if (result.count > 0)
            Conclude(c, *destination, KeptRecordsQuestion(result.count, c.database != nullptr));
        return result.end == ReceiveResult::End::StoreFailed ? -2 : -1;
    }
    // A complete exchange with no records says so and returns 0; otherwise the record count is the
    // command's result.
    if (result.count == 0) {
        c.prompter.Message(c.catalogue.Caption(kCaptionUpload), c.catalogue.Message(kNoDataReceived), Icon::None);
        return 0;
    }
    Conclude(c, *destination, ReceiveDoneQuestion(c.catalogue, result.count));
    return result.count;
}

ProgressTexts DownloadProgressTexts(const TextCatalogue& catalogue)
{
    // With an active language both texts come from catalogue slots; otherwise the built-in English
    // pair is used.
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
    // The count is placed between two catalogue slots, with no spaces added.
    if (catalogue.LanguageActive())
        return std::string(catalogue.Slot(4)) + std::to_string(count) + std::string(catalogue.Slot(5));
    return "Done : " + std::to_string(count) + " records received.\nView the received data?";
}

std::string LongLookupLineMessage(const LongLookupLine& line)
{
    return "The lookup file was not sent: line " + std::to_string(line.line) + " has " + std::to_string(line.length) +
           " characters, and a line may have at most " + std::to_string(kLookupLineMax) + ".";
}

std::string AppendNewLineNote(const std::string& path)
{
    return FileMessage("The records received go on a new line:", path, "its last line has no line end");
}

std::string RefusedFramesMessage()
{
    // kRefusedFramesEnding is both the number in this text and the number of refused frames in a
    // row after which ReceiveRecords ends with RefusedFrames.
    return "The terminal sent " + std::to_string(kRefusedFramesEnding) +
           " frames in a row that were damaged or out of order: the transfer was stopped.";
}

std::string KeptRecordsQuestion(int count, bool database)
{
    return "The " + std::to_string(count) + " records received before the transfer stopped were kept in the " +
           (database ? "database" : "data file") + ".\nView the received data?";
}

std::string DatabaseWhereText(const RecordDatabase& database)
{
    std::string tables;
    // Empty tables are skipped, and the first entry is preceded by a space, later ones by a comma.
    // Example: 3 records in A, 0 in B and 2 in C give "Stored in X: 3 in A, 2 in C."; no records
    // at all give "Stored in X: nothing.".
    for (const auto& count : database.Counts()) {
        if (count.records == 0)
            continue;
        tables += tables.empty() ? " " : ", ";
        tables += std::to_string(count.records) + " in " + count.shown;
    }
    std::string text = "Stored in " + database.Target().Name() + ":" + (tables.empty() ? " nothing" : tables) + ".";
    // Each note of the database is added on a line of its own after the summary.
    for (const std::string& note : database.Notes())
        text += "\n" + note;
    return text;
}

std::string WithLinesBeforeQuestion(const std::string& question, const std::string& lines)
{
    if (lines.empty())
        return question;
    // The lines go before the question's last line. Example: "A\nB?" with "L" gives "A\n" + "L" +
    // "\nB?" = "A\nL\nB?"; a question with no line break gets the lines appended after a new line.
    const auto last = question.rfind('\n');
    if (last == std::string::npos)
        return question + "\n" + lines;
    return question.substr(0, last + 1) + lines + question.substr(last);
}

}  // namespace kestrin
