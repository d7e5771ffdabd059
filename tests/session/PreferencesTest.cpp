/*
 * Checks how Preferences are read from and written to Kestrin.ini in a settings folder. The file
 * is a series of CR-ended lines: twelve positional ones (the last file, six single settings, the
 * language name and four recent files) followed by named Key=value lines. ParseSettings and
 * ComposeSettings turn bytes into a Preferences and back. ReadSettings and WriteSettings add the
 * file, and a write merges the recent and lookup files already in the file with the writer's own,
 * under a lock file. A value out of range or unreadable reads as its default, and whatever is
 * composed must parse back to the same bytes.
 */
#include "session/Preferences.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {

TEST(Settings, MissingOrEmptyFileGivesDefaultsButKeepsTheLanguage)
{
    QTemporaryDir dir;
    Preferences p;
    p.comPort = 7;
    p.languageName = "Deutsch";
    p.recentFiles = {"/a.KPR"};
    // A missing file resets everything to defaults, the recent list included, except languageName,
    // which keeps its value; an empty file also gives false.
    EXPECT_FALSE(ReadSettings(dir.path().toStdString(), p));
    EXPECT_EQ(p.lastFile, "Unknow");
    EXPECT_EQ(p.downloadVia, 1);
    EXPECT_EQ(p.receiveVia, 1);
    EXPECT_EQ(p.comPort, 1);
    EXPECT_EQ(p.baudIndex, 0);
    EXPECT_EQ(p.languageName, "Deutsch");
    EXPECT_TRUE(p.recentFiles.empty());

    WriteFile(dir, "Kestrin.ini", "");
    EXPECT_FALSE(ReadSettings(dir.path().toStdString(), p));
}

TEST(Settings, FirstSaveOfAFreshInstallationRoundTrips)
{
    QTemporaryDir dir;
    Preferences p;
    p.lastFile = "/home/u/stock.KPR";
    p.recentFiles = {"/home/u/stock.KPR"};
    ASSERT_TRUE(WriteSettings(dir.path().toStdString(), p));
    // Defaults compose as 1, 1, 1, 0, 0, 0 and an empty language line; with no named setting,
    // nothing follows the recent file.
    EXPECT_EQ(ReadAll(dir.filePath("Kestrin.ini").toStdString()),
              "/home/u/stock.KPR\r1\r1\r1\r0\r0\r0\r\r/home/u/stock.KPR\r");
    Preferences back;
    back.languageName = "stale";
    ASSERT_TRUE(ReadSettings(dir.path().toStdString(), back));
    EXPECT_EQ(back.lastFile, "/home/u/stock.KPR");
    // An empty language line read from the file does replace the old name, unlike the missing-file
    // case.
    EXPECT_EQ(back.languageName, "");
    EXPECT_EQ(back.recentFiles, std::vector<std::string>{"/home/u/stock.KPR"});
}

TEST(Settings, LinesAreReadByTheirRules)
{
    struct Case {
        const char* what;
        std::string file;
        Preferences expect;
    };
    // Builds the expected Preferences in the order of the file's lines.
    auto prefs = [](std::string last, int dv, int rv, int port, int baud, int pre, int top, std::string lang,
                    std::vector<std::string> recent) {
        Preferences p;
        p.lastFile = std::move(last);
        p.downloadVia = static_cast<Byte>(dv);
        p.receiveVia = static_cast<Byte>(rv);
        p.comPort = port;
        p.baudIndex = static_cast<Byte>(baud);
        p.autoPreload = static_cast<Byte>(pre);
        p.alwaysOnTop = static_cast<Byte>(top);
        p.languageName = std::move(lang);
        p.recentFiles = std::move(recent);
        return p;
    };
    const Case cases[] = {
        {"all lines", "f.KPR\r2\r0\r12\r4\r1\r1\rDeutsch\ra\rb\rc\rd\re\r",
         prefs("f.KPR", 2, 0, 12, 4, 1, 1, "Deutsch", {"a", "b", "c", "d"})},
        {"out of range reads as the default", "f\r7\r9\r300\r8\r2\r5\r\r", prefs("f", 1, 1, 1, 0, 0, 0, "", {})},
        {"COM port -3, 0, not a number", "f\r0\r2\r-3\r9\r1\r0\r\r", prefs("f", 0, 2, 1, 0, 1, 0, "", {})},
        {"COM port 255", "f\r0\r2\r255\r3\r1\r0\r\r", prefs("f", 0, 2, 255, 3, 1, 0, "", {})},
        {"first character only", "f\r12\r1\r3\r0\r0\r0\r\r", prefs("f", 1, 1, 3, 0, 0, 0, "", {})},
        {"empty digit lines", "f\r\r0\r\r\r\r\r\r", prefs("f", 1, 0, 1, 0, 0, 0, "", {})},
        {"an empty line is no recent file", "f\r1\r1\r1\r0\r0\r0\r\r\ra\r\rb\r",
         prefs("f", 1, 1, 1, 0, 0, 0, "", {"a", "b"})},
        {"short file keeps defaults", "only\r0\r", prefs("only", 0, 1, 1, 0, 0, 0, "", {})},
        {"name cut to 40", "f\r1\r1\r1\r0\r0\r0\r" + std::string(45, 'L') + "\r",
         prefs("f", 1, 1, 1, 0, 0, 0, std::string(40, 'L'), {})},
        {"no trailing CR", "f\r1\r1\r2", prefs("f", 1, 1, 2, 0, 0, 0, "", {})},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so none reads another's file.
        QTemporaryDir dir;
        WriteFile(dir, "Kestrin.ini", c.file);
        Preferences p;
        ASSERT_TRUE(ReadSettings(dir.path().toStdString(), p)) << c.what;
        EXPECT_EQ(p.lastFile, c.expect.lastFile) << c.what;
        EXPECT_EQ(p.downloadVia, c.expect.downloadVia) << c.what;
        EXPECT_EQ(p.receiveVia, c.expect.receiveVia) << c.what;
        EXPECT_EQ(p.comPort, c.expect.comPort) << c.what;
        EXPECT_EQ(p.baudIndex, c.expect.baudIndex) << c.what;
        EXPECT_EQ(p.autoPreload, c.expect.autoPreload) << c.what;
        EXPECT_EQ(p.alwaysOnTop, c.expect.alwaysOnTop) << c.what;
        EXPECT_EQ(p.languageName, c.expect.languageName) << c.what;
        EXPECT_EQ(p.recentFiles, c.expect.recentFiles) << c.what;
    }
}

TEST(Settings, EveryValidFileReadsBackToTheSameBytes)
{
    // Valid files compose back byte for byte, including an empty last file, a language name of 0
    // and a code-page byte in a path.
    const std::string files[] = {
        "Unknow\r1\r1\r1\r0\r0\r0\r\r",
        "/home/u/stock.KPR\r0\r2\r255\r4\r1\r1\rDEUTSCH\r/home/u/stock.KPR\r/a\r/b\r/c\r",
        "\r2\r0\r17\r3\r0\r1\r0\r/caf\xE9.KPR\r",
    };
    for (const std::string& file : files) {
        Preferences p;
        ParseSettings(file, p);
        EXPECT_EQ(ComposeSettings(p), file);
    }
    // What is read from any file is written so that it reads back the same.
    const std::string damaged[] = {"f\r\r\r-3\r9\r7\r\xFF\r\r\r\r", std::string("\0\r\0\r5\r0300\r", 12)};
    // A damaged file need not come back as it was, but one parse and compose must reach bytes that
    // then repeat exactly.
    for (const std::string& file : damaged) {
        Preferences p;
        ParseSettings(file, p);
        const std::string once = ComposeSettings(p);
        Preferences again;
        ParseSettings(once, again);
        EXPECT_EQ(ComposeSettings(again), once);
    }
}

TEST(Settings, APathWithACrIsNeverWritten)
{
    // A CR would split the line and shift every setting after it.
    Preferences p;
    // The path with a CR is left out when composing: lastFile reads back as the default Unknow,
    // the port after it still reads 9, and only the clean recent file survives.
    p.lastFile = "/a\rb.KPR";
    p.comPort = 9;
    p.recentFiles = {"/x.KPR", "/a\rb.KPR"};
    Preferences back;
    ParseSettings(ComposeSettings(p), back);
    EXPECT_EQ(back.lastFile, "Unknow");
    EXPECT_EQ(back.comPort, 9);
    EXPECT_EQ(back.recentFiles, std::vector<std::string>{"/x.KPR"});
}

TEST(Settings, LongPathsAreWrittenWholeAndEmptyRecentEntriesSkipped)
{
    QTemporaryDir dir;
    Preferences p;
    const std::string longPath = "/" + std::string(300, 'p') + ".KPR";
    p.lastFile = longPath;
    // The empty entry is skipped rather than filling one of the four recent slots, so all four
    // paths come back.
    p.recentFiles = {longPath, "", "/b.KPR", longPath + "2", longPath + "3"};
    ASSERT_TRUE(WriteSettings(dir.path().toStdString(), p));
    Preferences back;
    ASSERT_TRUE(ReadSettings(dir.path().toStdString(), back));
    EXPECT_EQ(back.lastFile, longPath);
    EXPECT_EQ(back.recentFiles, (std::vector<std::string>{longPath, "/b.KPR", longPath + "2", longPath + "3"}));
}

TEST(Settings, TwoDesignersWritingInTurnKeepEachOthersRecentFiles)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    WriteFile(dir, "Kestrin.ini", "/old.KPR\r1\r1\r1\r0\r0\r0\r\r/old.KPR\r");
    Preferences first;
    Preferences second;
    ASSERT_TRUE(ReadSettings(folder, first));
    ASSERT_TRUE(ReadSettings(folder, second));
    // Each saves a project, as RememberRecentFile leaves the list, and writes.
    first.lastFile = "/first.KPR";
    first.recentFiles = {"/first.KPR", "/old.KPR"};
    // second writes after first, finds /first.KPR in the file and merges it in after its own file.
    ASSERT_TRUE(WriteSettings(folder, first));
    second.lastFile = "/second.KPR";
    second.recentFiles = {"/second.KPR", "/old.KPR"};
    second.comPort = 4;
    ASSERT_TRUE(WriteSettings(folder, second));
    const std::vector<std::string> both{"/second.KPR", "/first.KPR", "/old.KPR"};
    // WriteSettings also updates the writer's list in memory with the merged result.
    EXPECT_EQ(second.recentFiles, both) << "the writer's menu shows them too";
    Preferences back;
    ASSERT_TRUE(ReadSettings(folder, back));
    EXPECT_EQ(back.recentFiles, both);
    EXPECT_EQ(back.lastFile, "/second.KPR") << "the other settings are the last writer's";
    EXPECT_EQ(back.comPort, 4);

    // A write that adds no file (the Preferences dialog's OK) keeps the file's order.
    first.comPort = 2;
    // first's list holds nothing the file lacks, so the file's order, second, first, old, stays.
    ASSERT_TRUE(WriteSettings(folder, first));
    ASSERT_TRUE(ReadSettings(folder, back));
    EXPECT_EQ(back.recentFiles, both);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Kestrin.ini.lock"))) << "the lock is let go";
}

TEST(Settings, ASettingsFileThatIsNotARegularFileIsRefusedWithoutWaiting)
{
    QTemporaryDir dir;
    // ReadSettings refuses this FIFO, says why and still resets p to defaults.
    ASSERT_EQ(::mkfifo(dir.filePath("Kestrin.ini").toLocal8Bit().constData(), 0600), 0);
    Preferences p;
    p.comPort = 9;
    std::string reason;
    EXPECT_FALSE(ReadSettings(dir.path().toStdString(), p, &reason));
    EXPECT_EQ(reason, "it is not a regular file");
    EXPECT_EQ(p.comPort, 1) << "the defaults";
    EXPECT_FALSE(WriteSettings(dir.path().toStdString(), p)) << "nor replaced by a plain file";

    QTemporaryDir none;
    reason.clear();
    EXPECT_FALSE(ReadSettings(none.path().toStdString(), p, &reason));
    // A missing file also returns false, but with an empty reason.
    EXPECT_EQ(reason, "") << "a missing file is no problem";
}

}  // namespace

TEST(Settings, ReceivedDataSettingsFollowTheTwelveLinesOfTheOriginalFile)
{
    Preferences p;
    p.lastFile = "/a.KPR";
    p.recentFiles = {"/a.KPR", "/b.KPR"};
    const std::string original = ComposeSettings(p);
    // With two recent files, the twelve positional lines end with two empty ones.
    ASSERT_EQ(original, "/a.KPR\r1\r1\r1\r0\r0\r0\r\r/a.KPR\r/b.KPR\r");

    struct Case {
        const char* what;
        Byte into;
        std::string sqlite, uri, station;
        std::string lines;  // after the twelfth
        std::string uriRead;
    };
    // ReceiveInto leads whenever any named line is written, even at 0, and each other line appears
    // only when its value is not empty.
    const Case cases[] = {
        {"SQLite", IntoSqlite, "/srv/r.sqlite", "", "", "ReceiveInto=1\rSqliteFile=/srv/r.sqlite\r", ""},
        {"PostgreSQL and a station", IntoPostgreSql, "/srv/r.sqlite", "postgresql://k@db/records", "dock 3",
         "ReceiveInto=2\rSqliteFile=/srv/r.sqlite\rPostgresUri=postgresql://k@db/records\rStation=dock 3\r",
         "postgresql://k@db/records"},
        {"a text file, with a station", IntoTextFile, "", "", "dock 3", "ReceiveInto=0\rStation=dock 3\r", ""},
        {"the password is never written", IntoPostgreSql, "", "postgresql://k:hunter2@db/records?password=x", "",
         "ReceiveInto=2\rPostgresUri=postgresql://k@db/records\r", "postgresql://k@db/records"},
    };
    for (const Case& c : cases) {
        Preferences q = p;
        q.receiveInto = c.into;
        q.sqliteFile = c.sqlite;
        q.postgresUri = c.uri;
        q.station = c.station;
        const std::string file = ComposeSettings(q);
        // Lines 9 to 12 are the recent files, so the original twelve lines
        // read as before.
        EXPECT_EQ(file, original + "\r\r" + c.lines) << c.what;
        EXPECT_EQ(file.find("hunter2"), std::string::npos) << c.what;
        Preferences back;
        ParseSettings(file, back);
        EXPECT_EQ(back.recentFiles, p.recentFiles) << c.what;
        EXPECT_EQ(back.receiveInto, c.into) << c.what;
        EXPECT_EQ(back.sqliteFile, c.sqlite) << c.what;
        EXPECT_EQ(back.postgresUri, c.uriRead) << c.what;
        EXPECT_EQ(back.station, c.station) << c.what;
        // Composing what was read gives the same bytes, so saving again changes nothing.
        EXPECT_EQ(ComposeSettings(back), file) << c.what;
    }

    // Four recent files need no empty lines; names a reader does not know,
    // and a choice out of range, read as nothing.
    Preferences full = p;
    full.recentFiles = {"/1", "/2", "/3", "/4"};
    full.receiveInto = IntoSqlite;
    full.sqliteFile = "/r.db";
    // With four recent files the twelve lines are full, and the named lines follow at once.
    EXPECT_EQ(ComposeSettings(full), "/a.KPR\r1\r1\r1\r0\r0\r0\r\r/1\r/2\r/3\r/4\rReceiveInto=1\rSqliteFile=/r.db\r");
    Preferences odd;
    // Recent files stop at the first named line; the unknown Next is skipped, ReceiveInto 7 reads
    // as a text file, and /5 after them is no recent file.
    ParseSettings("/a.KPR\r1\r1\r1\r0\r0\r0\r\r/1\r\r\r\rNext=thing\rReceiveInto=7\r/5\r", odd);
    EXPECT_EQ(odd.recentFiles, std::vector<std::string>{"/1"});
    EXPECT_EQ(odd.receiveInto, IntoTextFile);
    // ReceiveDatabase gives nothing for a text file and sqlite: plus the path for SQLite.
    EXPECT_EQ(ReceiveDatabase(odd), "");
    EXPECT_EQ(ReceiveDatabase(full), "sqlite:/r.db");
}

TEST(Settings, TheScanGapIsANamedLineWhenItIsNotTheDefault)
{
    Preferences p;
    p.lastFile = "/a.KPR";
    p.recentFiles = {"/a.KPR"};
    const std::string original = ComposeSettings(p);
    ASSERT_EQ(p.scanGapMs, 30);
    // At the default of 30 the line is left out.
    EXPECT_EQ(original.find("ScanGapMs"), std::string::npos);

    p.scanGapMs = 45;
    const std::string file = ComposeSettings(p);
    // The recent slots are padded to four, and then ReceiveInto leads the named lines.
    EXPECT_EQ(file, original + "\r\r\rReceiveInto=0\rScanGapMs=45\r");
    Preferences back;
    ParseSettings(file, back);
    EXPECT_EQ(back.scanGapMs, 45);
    EXPECT_EQ(ComposeSettings(back), file);

    // 0 turns detection off; a value out of range, or not a number, reads as 30.
    const std::pair<const char*, int> lines[] = {
        {"ScanGapMs=0", 0},   {"ScanGapMs=1000", 1000}, {"ScanGapMs=1001", 30},        {"ScanGapMs=", 30},
        {"ScanGapMs=-5", 30}, {"ScanGapMs=12ms", 30},   {"ScanGapMs=99999999999", 30},
    };
    for (const auto& [line, gap] : lines) {
        Preferences q;
        ParseSettings(original + "\r\r\r" + line + "\r", q);
        EXPECT_EQ(q.scanGapMs, gap) << line;
    }
    // ApplyDefaults resets the gap to 30.
    back.ApplyDefaults();
    EXPECT_EQ(back.scanGapMs, 30);
}

namespace kestrin {
namespace {

TEST(Settings, LookupFilesAreLinesAfterTheTwelveAndNeverInTheProject)
{
    Preferences p;
    p.lastFile = "/a.KPR";
    p.recentFiles = {"/a.KPR"};
    const std::string original = ComposeSettings(p);
    // Each choice is kept per project and lookup number; the newest is written first.
    RememberLookupFile(p, "/a.KPR", 1, "/data/items.txt");
    RememberLookupFile(p, "/b.KPR", 3, "/data/b 3.TXT");
    const std::string file = ComposeSettings(p);
    // The fields are joined by tabs, which is why a tab or a CR inside a field is refused.
    EXPECT_EQ(file, original + "\r\r\rReceiveInto=0\rLookupFile=/b.KPR\t3\t/data/b 3.TXT\r"
                               "LookupFile=/a.KPR\t1\t/data/items.txt\r");
    Preferences back;
    ParseSettings(file, back);
    EXPECT_EQ(back.recentFiles, p.recentFiles);
    EXPECT_EQ(back.lookupFiles, p.lookupFiles);
    EXPECT_EQ(RememberedLookupFile(back, "/a.KPR", 1), "/data/items.txt");
    // A lookup with no remembered choice gives an empty path.
    EXPECT_EQ(RememberedLookupFile(back, "/a.KPR", 2), "");
    EXPECT_EQ(ComposeSettings(back), file);

    // A new choice for the same lookup replaces the old one, and comes first.
    RememberLookupFile(back, "/a.KPR", 1, "/data/new.txt");
    ASSERT_EQ(back.lookupFiles.size(), 2U);
    EXPECT_EQ(back.lookupFiles[0], (LookupFileChoice{"/a.KPR", 1, "/data/new.txt"}));
}

TEST(Settings, LookupFileLinesThatDoNotFitAreNeitherReadNorWritten)
{
    Preferences p;
    // Each of these is refused when remembered: a tab in the path, a CR in the project, lookup 4,
    // and an empty project.
    RememberLookupFile(p, "/a.KPR", 1, "/x\ty.txt");
    RememberLookupFile(p, "/a\rb.KPR", 1, "/x.txt");
    RememberLookupFile(p, "/a.KPR", 4, "/x.txt");
    RememberLookupFile(p, "", 1, "/x.txt");
    EXPECT_TRUE(p.lookupFiles.empty());

    // On reading, lines with lookup 0 or 12, a missing or empty field, an empty project or an
    // extra field are skipped.
    const std::string lines = "Unknow\r1\r1\r1\r0\r0\r0\r\r\r\r\r\r"
                              "LookupFile=/a.KPR\t0\t/x\rLookupFile=/a.KPR\t1\rLookupFile=\t1\t/x\r"
                              "LookupFile=/a.KPR\t12\t/x\rLookupFile=/a.KPR\t2\t\rLookupFile=/a.KPR\t2\t/y\t\r";
    Preferences read;
    ParseSettings(lines, read);
    EXPECT_TRUE(read.lookupFiles.empty());

    for (int i = 0; i < 40; ++i)
        RememberLookupFile(p, "/p" + std::to_string(i) + ".KPR", 1, "/x.txt");
    // The list is capped at kMaxLookupFiles, newest first, so after 40 choices /p39 heads it and
    // the oldest are gone.
    EXPECT_EQ(p.lookupFiles.size(), kMaxLookupFiles);
    EXPECT_EQ(p.lookupFiles.front().project, "/p39.KPR") << "the oldest go";
}

TEST(Settings, TwoDesignersKeepEachOthersLookupFiles)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    Preferences first;
    Preferences second;
    // first writes a:1, second writes b:2 and its own a:1, and first writes again adding c:3. The
    // writer's own choice for a:1 wins over the file's, and choices found only in the file are
    // kept.
    RememberLookupFile(first, "/a.KPR", 1, "/first.txt");
    ASSERT_TRUE(WriteSettings(folder, first));
    RememberLookupFile(second, "/b.KPR", 2, "/second.txt");
    RememberLookupFile(second, "/a.KPR", 1, "/second-a.txt");
    ASSERT_TRUE(WriteSettings(folder, second));
    RememberLookupFile(first, "/c.KPR", 3, "/third.txt");
    ASSERT_TRUE(WriteSettings(folder, first));
    Preferences back;
    ASSERT_TRUE(ReadSettings(folder, back));
    EXPECT_EQ(RememberedLookupFile(back, "/a.KPR", 1), "/first.txt") << "the writer's own choice";
    EXPECT_EQ(RememberedLookupFile(back, "/b.KPR", 2), "/second.txt");
    EXPECT_EQ(RememberedLookupFile(back, "/c.KPR", 3), "/third.txt");
}

}  // namespace
}  // namespace kestrin
