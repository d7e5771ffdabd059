#pragma once

#include "project/Project.h"

#include <string>
#include <vector>

namespace kestrin {

// Connection choices of downloadVia / receiveVia.
enum Connection : Byte { ConnectionRs232 = 0, ConnectionCradleIr = 1, ConnectionIrDA = 2 };

// Where Receive Data puts the records: a text file the user names each time,
// or a database of the preferences.
enum ReceiveInto : Byte { IntoTextFile = 0, IntoSqlite = 1, IntoPostgreSql = 2 };

constexpr int kBaudRates[5] = {115200, 57600, 38400, 19200, 9600};
constexpr int kMaxRecentFiles = 4;
constexpr int kMaxComPort = 255;
constexpr char kUnknownFile[] = "Unknow";  // lastFile before anything was read or written
constexpr char kDefaultLanguage[] = "0";   // languageName of the built-in English
constexpr char kSettingsFileName[] = "Kestrin.ini";
constexpr int kDefaultScanGapMs = 30;  // a scanner types faster than this per character
constexpr int kMaxScanGapMs = 1000;
constexpr std::size_t kMaxLookupFiles = 30;  // remembered lookup files, all projects together

// The PC file the simulator reads for lookup file `lookup` (1..3) of the
// project in the file `project`.
struct LookupFileChoice {
    std::string project;
    int lookup = 1;
    std::string path;

    bool operator==(const LookupFileChoice&) const = default;
};

struct Preferences {
    std::string lastFile = kUnknownFile;
    Byte downloadVia = ConnectionCradleIr;
    Byte receiveVia = ConnectionCradleIr;
    int comPort = 1;
    Byte baudIndex = 0;
    Byte autoPreload = 0;
    Byte alwaysOnTop = 0;
    std::string languageName;              // up to 40 characters
    std::vector<std::string> recentFiles;  // most recent first, at most 4
    // The recent files as the settings file had them when last read or
    // written, so that a write can tell what this run added.
    std::vector<std::string> recentFilesInFile;
    // Received data: not in the original settings file; kept as lines after
    // the recent files (below).
    Byte receiveInto = IntoTextFile;
    std::string sqliteFile;   // the SQLite database file
    std::string postgresUri;  // a postgresql:// URI, never with a password
    std::string station;      // the station's name in the records; empty: the host name
    // The simulator: the longest time between two characters of a barcode
    // scanner's burst; 0 takes every character as a key.
    int scanGapMs = kDefaultScanGapMs;
    // The simulator's lookup files per project, the latest choice first:
    // "LookupFile=" lines after the recent files, never in the project.
    std::vector<LookupFileChoice> lookupFiles;

    // Resets every field but languageName to its default and empties the
    // recent files, as a missing settings file does.
    void ApplyDefaults();
};

// Reads "Kestrin.ini" of `folder`. Returns whether a non-empty file was read;
// otherwise the defaults are applied (languageName keeps its value), and
// `reason` tells why a file that is there was not read (a FIFO, a folder,
// no permission).
bool ReadSettings(const std::string& folder, Preferences& prefs, std::string* reason = nullptr);

// The database the received records go to, as the preferences name it:
// "sqlite:PATH" or the PostgreSQL URI; empty for a text file.
std::string ReceiveDatabase(const Preferences& prefs);

// Whether a path can be kept on a line of the settings file: not empty,
// and without the CR that ends a line there.
bool FitsOnOneLine(std::string_view value);

// The exact bytes of the settings file for `prefs`; a recent file that
// does not fit on one line is left out. When the received-data settings
// differ from their defaults, or the scan gap does, or lookup files are
// remembered, the recent files fill lines 9 to 12 (empty lines where there
// are fewer than four) and the settings follow as "Name=value" lines, which
// a reader of the original twelve lines ignores
// ("LookupFile=PROJECT<tab>N<tab>FILE" for each lookup file); a password in
// the PostgreSQL URI is never written.
std::string ComposeSettings(const Preferences& prefs);

// The lookup file remembered for lookup `lookup` (1..3) of `project`;
// empty when there is none.
std::string RememberedLookupFile(const Preferences& prefs, const std::string& project, int lookup);
// Remembers `path` for lookup `lookup` of `project`, first, in place of an
// earlier choice; the oldest beyond kMaxLookupFiles are forgotten. A value
// that cannot be kept on its line (empty, or holding a tab or a CR) is not
// remembered.
void RememberLookupFile(Preferences& prefs, const std::string& project, int lookup, const std::string& path);

// Replaces "Kestrin.ini" of `folder` atomically. Another designer may have
// written it since this one read it: under a lock ("Kestrin.ini.lock") the
// file is read again and its recent files merged into `prefs` (see
// MergeRecentFiles) before it is written. Returns success.
bool WriteSettings(const std::string& folder, Preferences& prefs);

// The recent files to write when the file holds `inFile` now: the file this
// run used last first (the head of `ours`, when it is not the head of what
// the file held at the last read or write), then the file's, then the rest
// of ours, each once, at most four.
std::vector<std::string> MergeRecentFiles(const Preferences& ours, const std::vector<std::string>& inFile);

// Parses settings file bytes into `prefs` (what ReadSettings does after the
// file was read). A value out of range (a connection other than 0..2, a COM
// port outside 1..255, a speed other than 0..4, a switch other than 0 or
// 1, an empty digit line) reads as its default, empty lines give no
// recent file, lines after the twelfth are the received-data settings, so every file that ComposeSettings can write
// reads back to the same bytes.
void ParseSettings(std::string_view bytes, Preferences& prefs);

}  // namespace kestrin
