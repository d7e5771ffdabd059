/*
 * Reads and writes the designer's settings file as CR-ended lines: the first twelve are read by
 * position, and any later lines are "Name=value" pairs. ReadSettings resets Preferences to
 * defaults and hands the bytes to ParseSettings, and ComposeSettings builds the bytes back.
 * WriteSettings reads the file again under a lock, merges in the recent files and lookup files
 * another designer may have added, then replaces the file atomically. recentFilesInFile is the
 * shared baseline: each successful read or write sets it, and MergeRecentFiles compares against
 * it. Bad values read as defaults or are dropped, so parsing itself never fails.
 */
#include "session/Preferences.h"

#include "base/FileIo.h"
#include "session/DatabaseTarget.h"

#include <QLockFile>

#include <algorithm>
#include <string_view>

namespace kestrin {

namespace {

// Settings files are a few hundred bytes; a larger file is read no further
// than this, so a damaged file cannot make the program read without end.
constexpr qint64 kSettingsReadMax = 64 * 1024;
// Another designer holds the lock only while it reads and writes the file.
constexpr int kSettingsLockWaitMs = 3000;

// A digit line by its first character; a line without a digit in range
// reads as the field's default, so nothing out of range is ever written back.
Byte DigitByte(std::string_view line, int max, Byte fallback)
{
    // Only the first character counts: "2x" reads as 2. "7" with max 4, an empty line, or a
    // character below '0' (a negative digit) gives the fallback.
    const int digit = line.empty() ? -1 : static_cast<unsigned char>(line.front()) - '0';
    return digit >= 0 && digit <= max ? static_cast<Byte>(digit) : fallback;
}

// Skips leading spaces and tabs, reads decimal digits and ignores what follows, so " 12abc" gives
// 12. "0", no digits at all, or a number above kMaxComPort gives the fallback.
int PortNumber(std::string_view line, int fallback)
{
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    int value = 0;
    const std::size_t first = i;
    // Stopping once value exceeds kMaxComPort keeps it bounded. "99999" stops at 999 after three
    // digits and then fails the range check instead of overflowing int.
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && value <= kMaxComPort)
        value = value * 10 + (line[i++] - '0');
    return i > first && value >= 1 && value <= kMaxComPort ? value : fallback;
}

// The recent files are lines 9 to 12; what follows them is read by name.
constexpr std::size_t kFirstRecentLine = 8;
// Index 12, the thirteenth line: indexes 0..7 are the fixed fields and 8..11 the four recent
// files.
constexpr std::size_t kFirstNamedLine = kFirstRecentLine + kMaxRecentFiles;

constexpr std::string_view kReceiveIntoName = "ReceiveInto=";
constexpr std::string_view kSqliteFileName = "SqliteFile=";
constexpr std::string_view kPostgresUriName = "PostgresUri=";
constexpr std::string_view kStationName = "Station=";
constexpr std::string_view kScanGapName = "ScanGapMs=";
constexpr std::string_view kLookupFileName = "LookupFile=";

// A lookup file's line: the project, the lookup's number and the file,
// separated by tabs.
bool FitsLookupLine(std::string_view value)
{
    return FitsOnOneLine(value) && value.find('\t') == std::string_view::npos;
}

// Expects "PROJECT<tab>N<tab>FILE" with N a single digit. "a.KPR\t2\tdata.txt" finds the tab at 5
// and the second tab at 7, giving lookup 2 and path "data.txt". An empty project, a lookup outside
// 1..kLookupCount, a path holding a tab, or a full list drops the line, so the earliest lines (the
// latest choices) are the ones kept.
void ParseLookupFile(std::string_view value, Preferences& prefs)
{
    const std::size_t tab = value.find('\t');
    if (tab == std::string_view::npos || tab + 2 >= value.size() || value[tab + 2] != '\t')
        return;
    const int lookup = value[tab + 1] - '0';
    const std::string_view path = value.substr(tab + 3);
    if (lookup < 1 || lookup > kLookupCount || tab == 0 || !FitsLookupLine(path) ||
        prefs.lookupFiles.size() >= kMaxLookupFiles)
        return;
    prefs.lookupFiles.push_back({std::string(value.substr(0, tab)), lookup, std::string(path)});
}

// Decides whether ComposeSettings writes anything past the recent files; when all of these hold
// defaults, the file keeps only the positional lines.
bool HasNamedSettings(const Preferences& prefs)
{
    return prefs.receiveInto != IntoTextFile || !prefs.sqliteFile.empty() || !prefs.postgresUri.empty() ||
           !prefs.station.empty() || prefs.scanGapMs != kDefaultScanGapMs || !prefs.lookupFiles.empty();
}

// A whole number 0..kMaxScanGapMs; anything else reads as the default.
int ScanGap(std::string_view value)
{
    int gap = 0;
    for (const char ch : value) {
        // Checking gap before multiplying keeps it small. "123456" returns the default at the
        // fifth digit, when gap is 1234.
        if (ch < '0' || ch > '9' || gap > kMaxScanGapMs)
            return kDefaultScanGapMs;
        gap = gap * 10 + (ch - '0');
    }
    // An empty value, or a final value above the limit such as "1001", also gives the default; "0"
    // is kept.
    return !value.empty() && gap <= kMaxScanGapMs ? gap : kDefaultScanGapMs;
}

// Unknown names are ignored. A repeated name overwrites the earlier value, except LookupFile
// lines, which accumulate. receiveInto accepts only digits 0..IntoPostgreSql.
void ParseNamedLine(std::string_view line, Preferences& prefs)
{
    if (line.starts_with(kReceiveIntoName))
        prefs.receiveInto = DigitByte(line.substr(kReceiveIntoName.size()), IntoPostgreSql, IntoTextFile);
    else if (line.starts_with(kSqliteFileName))
        prefs.sqliteFile = line.substr(kSqliteFileName.size());
    else if (line.starts_with(kPostgresUriName))
        prefs.postgresUri = line.substr(kPostgresUriName.size());
    else if (line.starts_with(kStationName))
        prefs.station = line.substr(kStationName.size());
    else if (line.starts_with(kScanGapName))
        prefs.scanGapMs = ScanGap(line.substr(kScanGapName.size()));
    else if (line.starts_with(kLookupFileName))
        ParseLookupFile(line.substr(kLookupFileName.size()), prefs);
}

}  // namespace

void Preferences::ApplyDefaults()
{
    lastFile = kUnknownFile;
    downloadVia = ConnectionCradleIr;
    receiveVia = ConnectionCradleIr;
    comPort = 1;
    baudIndex = 0;
    autoPreload = 0;
    alwaysOnTop = 0;
    recentFiles.clear();
    // With the baseline empty, the next write treats the head of recentFiles as this run's own.
    recentFilesInFile.clear();
    receiveInto = IntoTextFile;
    sqliteFile.clear();
    postgresUri.clear();
    station.clear();
    scanGapMs = kDefaultScanGapMs;
    lookupFiles.clear();
}

void ParseSettings(std::string_view bytes, Preferences& prefs)
{
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Lines end at CR only. A final CR adds no empty last line, and two CRs in a row give an
        // empty line, which is how ComposeSettings pads missing recent files.
        std::size_t end = bytes.find('\r', at);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    auto line = [&](std::size_t n) { return n < lines.size(); };
    // A default-constructed Preferences supplies each fallback from the struct's initializers,
    // whatever prefs already holds.
    const Preferences defaults;
    prefs.lastFile = line(0) ? std::string(lines[0]) : std::string(kUnknownFile);
    if (line(1))
        prefs.downloadVia = DigitByte(lines[1], ConnectionIrDA, defaults.downloadVia);
    if (line(2))
        prefs.receiveVia = DigitByte(lines[2], ConnectionIrDA, defaults.receiveVia);
    if (line(3))
        prefs.comPort = PortNumber(lines[3], defaults.comPort);
    if (line(4))
        prefs.baudIndex = DigitByte(lines[4], 4, defaults.baudIndex);
    if (line(5))
        prefs.autoPreload = DigitByte(lines[5], 1, defaults.autoPreload);
    if (line(6))
        prefs.alwaysOnTop = DigitByte(lines[6], 1, defaults.alwaysOnTop);
    if (line(7))
        prefs.languageName = std::string(lines[7].substr(0, 40));
    // Both lists are built by appending, so they are emptied here. The other named fields are
    // overwritten only when their line appears, so ReadSettings applies defaults first and
    // WriteSettings parses into a fresh Preferences.
    prefs.recentFiles.clear();
    prefs.lookupFiles.clear();
    // Recent files come from indexes 8 up to 11, or up to the file's end if that comes first;
    // empty lines are skipped.
    for (std::size_t i = kFirstRecentLine; i < std::min(lines.size(), kFirstNamedLine); ++i)
        if (!lines[i].empty())
            prefs.recentFiles.emplace_back(lines[i]);
    for (std::size_t i = kFirstNamedLine; i < lines.size(); ++i)
        ParseNamedLine(lines[i], prefs);
}

bool ReadSettings(const std::string& folder, Preferences& prefs, std::string* reason)
{
    const std::string path = JoinPath(folder, kSettingsFileName);
    std::string bytes;
    std::string why;
    // reason is set only when the read fails and the path exists. A missing file is therefore no
    // error, while a folder, a FIFO or an unreadable file is reported.
    if (!ReadRegularFile(path, kSettingsReadMax, bytes, &why) && reason && PathExists(path))
        *reason = why;
    if (bytes.empty()) {
        prefs.ApplyDefaults();
        return false;
    }
    // Defaults first, so a setting the file lacks, such as a named line absent from a twelve-line
    // file, holds its default rather than a value left from before.
    prefs.ApplyDefaults();
    ParseSettings(bytes, prefs);
    prefs.recentFilesInFile = prefs.recentFiles;
    return true;
}

bool FitsOnOneLine(std::string_view value)
{
    return !value.empty() && value.find('\r') == std::string_view::npos;
}

// Every value gets its own CR-ended line, and ParseSettings reads the first twelve by position.
std::string ComposeSettings(const Preferences& prefs)
{
    std::string out;
    auto add = [&out](std::string_view v) {
        out.append(v);
        out.push_back('\r');
    };
    // A lastFile holding a CR would split into two lines and shift every later positional field,
    // so kUnknownFile takes its place.
    add(prefs.lastFile.find('\r') == std::string::npos ? std::string_view(prefs.lastFile) : kUnknownFile);
    add(std::to_string(prefs.downloadVia));
    add(std::to_string(prefs.receiveVia));
    add(std::to_string(prefs.comPort));
    add(std::to_string(prefs.baudIndex));
    add(std::to_string(prefs.autoPreload));
    add(std::to_string(prefs.alwaysOnTop));
    add(prefs.languageName);
    int written = 0;
    // A recent file that does not fit on a line uses up none of the four slots, so a later valid
    // one can take its place.
    for (const auto& path : prefs.recentFiles) {
        if (!FitsOnOneLine(path) || written == kMaxRecentFiles)
            continue;
        add(path);
        ++written;
    }
    // Nothing named to write: the file ends after the recent files, at twelve lines or fewer.
    if (!HasNamedSettings(prefs))
        return out;
    // Pads to four recent lines so the first named line lands at index 12. With two recent files,
    // two empty lines follow, and ParseSettings skips them.
    for (; written < kMaxRecentFiles; ++written)
        add("");
    // Empty values and values holding a CR are left out; receiveInto always gives a digit, so it
    // is written whenever the named section is.
    auto named = [&](std::string_view name, std::string_view value) {
        if (!value.empty() && value.find('\r') == std::string_view::npos)
            add(std::string(name) + std::string(value));
    };
    named(kReceiveIntoName, std::to_string(prefs.receiveInto));
    named(kSqliteFileName, prefs.sqliteFile);
    named(kPostgresUriName, WithoutPassword(prefs.postgresUri));
    named(kStationName, prefs.station);
    if (prefs.scanGapMs != kDefaultScanGapMs)
        named(kScanGapName, std::to_string(prefs.scanGapMs));
    // Entries are checked by the rules ParseLookupFile applies and written in list order, so the
    // latest choice reads back first.
    for (const LookupFileChoice& c : prefs.lookupFiles)
        if (FitsLookupLine(c.project) && FitsLookupLine(c.path) && c.lookup >= 1 && c.lookup <= kLookupCount)
            named(kLookupFileName, c.project + '\t' + std::to_string(c.lookup) + '\t' + c.path);
    return out;
}

// For example, sqliteFile "/data/r.db" gives "sqlite:/data/r.db".
std::string ReceiveDatabase(const Preferences& prefs)
{
    if (prefs.receiveInto == IntoSqlite)
        return "sqlite:" + prefs.sqliteFile;
    if (prefs.receiveInto == IntoPostgreSql)
        return prefs.postgresUri;
    return {};
}

std::vector<std::string> MergeRecentFiles(const Preferences& ours, const std::vector<std::string>& inFile)
{
    std::vector<std::string> merged;
    // Each path is added once, only if it fits on a line and fewer than four are held, so earlier
    // sources win.
    const auto add = [&merged](const std::string& path) {
        if (FitsOnOneLine(path) && merged.size() < kMaxRecentFiles &&
            std::find(merged.begin(), merged.end(), path) == merged.end())
            merged.push_back(path);
    };
    const auto& known = ours.recentFilesInFile;
    // The head of ours counts as this run's newest file only when it differs from the head at the
    // last read or write. With baseline [A,B], ours [C,A,B] and the file now [D,A], the result is
    // [C,D,A,B]. With ours [A,B] and the file [D,A,B], nothing is new here and the result is
    // [D,A,B].
    if (!ours.recentFiles.empty() && (known.empty() || known.front() != ours.recentFiles.front()))
        add(ours.recentFiles.front());
    for (const std::string& path : inFile)
        add(path);
    for (const std::string& path : ours.recentFiles)
        add(path);
    return merged;
}

std::string RememberedLookupFile(const Preferences& prefs, const std::string& project, int lookup)
{
    // Returns the first match, which is the latest choice because the list is kept latest first.
    for (const LookupFileChoice& c : prefs.lookupFiles)
        if (c.project == project && c.lookup == lookup)
            return c.path;
    return {};
}

void RememberLookupFile(Preferences& prefs, const std::string& project, int lookup, const std::string& path)
{
    if (!FitsLookupLine(project) || !FitsLookupLine(path) || lookup < 1 || lookup > kLookupCount)
        return;
    auto& files = prefs.lookupFiles;
    // Removing the old entry first keeps one entry per project and lookup. The new one goes to the
    // front, and trimming drops from the end, the oldest: a 31st entry pushes out the last one.
    std::erase_if(files, [&](const LookupFileChoice& c) { return c.project == project && c.lookup == lookup; });
    files.insert(files.begin(), {project, lookup, path});
    if (files.size() > kMaxLookupFiles)
        files.resize(kMaxLookupFiles);
}

bool WriteSettings(const std::string& folder, Preferences& prefs)
{
    const std::string path = JoinPath(folder, kSettingsFileName);
    // Held while the file is read again and replaced; a lock left by a
    // process that died is taken over. Without it (a folder that cannot
    // take the lock file) the file is written all the same.
    QLockFile lock(DecodeFileName(path + ".lock"));
    lock.tryLock(kSettingsLockWaitMs);
    std::string bytes;
    // A missing or empty file skips the merge, and our lists are written as they are.
    if (ReadRegularFile(path, kSettingsReadMax, bytes) && !bytes.empty()) {
        Preferences inFile;
        ParseSettings(bytes, inFile);
        // Only recent files and lookup files are merged; the other settings are written as this
        // run holds them.
        prefs.recentFiles = MergeRecentFiles(prefs, inFile.recentFiles);
        // Another designer's lookup files stay, after ours.
        for (const LookupFileChoice& c : inFile.lookupFiles)
            if (prefs.lookupFiles.size() < kMaxLookupFiles && RememberedLookupFile(prefs, c.project, c.lookup).empty())
                prefs.lookupFiles.push_back(c);
    }
    // On failure prefs keeps the merged lists but not the new baseline.
    if (!WriteFileAtomically(path, ComposeSettings(prefs)))
        return false;
    // The baseline now matches what the file holds, for the next merge.
    prefs.recentFilesInFile = prefs.recentFiles;
    return true;
}

}  // namespace kestrin
