#pragma once

#include "link/Clock.h"
#include "link/DownloadEngine.h"
#include "link/Port.h"
#include "link/RecordDatabase.h"
#include "project/Project.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrin {

class Prompter;
class TextCatalogue;
struct Preferences;

// What the transfer commands keep from one command to the next for the
// whole run: the line settings and the last lookup file chosen.
struct LinkSession {
    LineSettings line;
    std::string lookupFileName;
};

// The download's progress window.
class DownloadProgress {
public:
    virtual ~DownloadProgress() = default;
    virtual void Open() = 0;
    virtual void SetPosition(int position) = 0;  // 0..100; more shows as 100
    virtual void Close() = 0;
};

// The receive's running count; it shows nothing until the first record.
class ReceiveProgress {
public:
    virtual ~ReceiveProgress() = default;
    virtual void Open(const std::string& sizingLabel) = 0;
    virtual void Show(const std::string& label) = 0;
    virtual void Close() = 0;
};

// Opens the port of COM `comPort`; null when it cannot be opened, with
// `trouble` saying what is wrong and what to do (the second part of the
// message under "Cannot open the COM port!").
using PortOpener = std::function<std::unique_ptr<Port>(int comPort, std::string& trouble)>;

struct LinkContext {
    Prompter& prompter;
    TextCatalogue& catalogue;
    Clock& clock;
    PortOpener openPort;
    LinkSession& session;
    DownloadOptions options{};
    bool appendRecords = false;  // received records go after an existing file's lines
    // Receive Data stores into this database instead of a text file (no
    // file dialog then); `viewTables` answers Yes to "View the received
    // data?" with the tables that got records (without it, nothing is asked).
    const RecordDatabase::Setup* database = nullptr;
    std::function<void(const DatabaseTarget& target, const std::vector<QString>& tables)> viewTables{};
};

// Download Application (lookup false) or Download Lookup File, with every
// message and the retry question. Returns whether the last transfer
// succeeded.
bool RunDownload(LinkContext& context, Project& project, const Preferences& preferences, bool cradle, bool lookup,
                 DownloadProgress& progress);

// Receive Data: the records stored (above 0); 0 when cancelled, nothing
// was received or no connection was made; -1 after a time-out or too many
// refused frames during the transfer; -2 when the data file (or the
// database) cannot be created or written; -3 when the port cannot be opened
// or set up. `view` opens the data file when the user asks to see it.
int RunReceive(LinkContext& context, const Preferences& preferences, bool cradle, ReceiveProgress& progress,
               const std::function<void(const std::string& path)>& view);

// The texts of the progress windows and of the final question, in the
// active language.
struct ProgressTexts {
    std::string caption;
    std::string label;
};
ProgressTexts DownloadProgressTexts(const TextCatalogue& catalogue);
std::string ReceiveSizingLabel(const TextCatalogue& catalogue);
std::string ReceiveCountLabel(const TextCatalogue& catalogue, int count);
std::string ReceiveDoneQuestion(const TextCatalogue& catalogue, int count);

// What the user is told about a lookup file that cannot be sent, and about
// records kept after a transfer that stopped early.
std::string LongLookupLineMessage(const LongLookupLine& line);
std::string KeptRecordsQuestion(int count, bool database = false);
std::string RefusedFramesMessage();
// Said before records are added to a file whose last line has no line end.
std::string AppendNewLineNote(const std::string& path);

// Where the records of a receive into a database went: "Stored in NAME: 10
// in stock_form1, 2 in unmatched." and a line for each table left alone
// because its columns differ.
std::string DatabaseWhereText(const RecordDatabase& database);
// `question` with `lines` put before its last line (the question itself).
std::string WithLinesBeforeQuestion(const std::string& question, const std::string& lines);

}  // namespace kestrin
