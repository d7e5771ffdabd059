/*
 * Runs the kestrin-tool program as a child process and checks its exit codes, its standard output
 * and standard error, and the files it leaves behind, for the commands new, info, convert, export,
 * import, check, download, receive, table, image and ports. Each test builds its input in a
 * temporary folder with the project and test-support helpers. It passes that folder as
 * --program-folder, so the language files and ComPorts.ini written there are the ones the tool
 * reads. Exit 0 means success, 1 a refused input or a failed step, and 2 a usage error. The last
 * test calls tool::ListPorts directly, with fixed port lists.
 */
#include "editors/LookupWorkTable.h"
#include "link/ComPortMap.h"
#include "link/DetectedPorts.h"
#include "project/ProjectFile.h"
#include "tests/support/FixedPorts.h"
#include "tests/support/StandInProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/ToolCommands.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QProcess>

#include <cstdio>
#include <cstring>

#include <sys/wait.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Holds what one run of the tool produced: its exit code and all of its standard output and
// standard error as byte strings.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Starts the built tool with the given arguments and blocks for up to 30 seconds for it to finish.
// Output is read only after the process ends, so every test sees the complete streams.
ToolRun Tool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KESTRIN_TOOL), args);
    p.waitForFinished(30000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// The temporary folder is both the place where test files are written and the program folder given
// to the tool, so each test starts with no language or port files.
class KestrinToolTest : public ::testing::Test {
protected:
    QTemporaryDir dir;  // doubles as an empty program folder
    EnglishTexts texts;
    // Names are converted as Latin-1, so a name with bytes above 0x7F is not taken as UTF-8 here.
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Appended to almost every argument list, so the tool never reads the program folder of the
    // machine it runs on.
    QStringList Folder() const { return {QStringLiteral("--program-folder"), dir.path()}; }
};

TEST_F(KestrinToolTest, NewWritesTheFileNewAndSaveWriteAndInfoReadsItBack)
{
    // The file from the new command must equal, byte for byte, what the library writes for a new
    // project with the English defaults.
    const ToolRun made = Tool(QStringList{"new", Path("a.KPR")} + Folder());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string file = ReadAll(Path("a.KPR").toStdString());
    EXPECT_EQ(file, ProjectFileBytes(*NewProject(texts.defaults)));

    const ToolRun info = Tool(QStringList{"info", Path("a.KPR")} + Folder());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // 18942 bytes is the size of a file in the current layout, the same size that the convert and
    // size tests expect.
    EXPECT_NE(info.out.find("(18942 bytes)"), std::string::npos);
    EXPECT_NE(info.out.find("layout: current (Vexa-1.00)"), std::string::npos);
    EXPECT_NE(info.out.find("starts from: form 1"), std::string::npos);
}

TEST_F(KestrinToolTest, NewTakesTheTerminalTextsOfTheChosenLanguage)
{
    // The language file starts with its name line, and each further line maps a number to a text,
    // with CRLF line ends.
    WriteFile(dir, "cz.lng", "Cestina\r\n721=1.Sber dat\r\n");
    ASSERT_EQ(Tool(QStringList{"new", Path("c.KPR"), "--language", "Cestina"} + Folder()).exitCode, 0);
    const std::string file = ReadAll(Path("c.KPR").toStdString());
    // The twelve bytes at this offset must hold the text given for 721 in the chosen language,
    // padded with NULs, which shows the language was applied when the file was written.
    EXPECT_EQ(file.substr(16115, 12), std::string("1.Sber dat\0\0", 12));

    // An unknown language name makes new fail with exit 1 and name that language on standard
    // error.
    const ToolRun missing = Tool(QStringList{"new", Path("d.KPR"), "--language", "Klingon"} + Folder());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Klingon"), std::string::npos);
}

TEST_F(KestrinToolTest, InfoSummarisesFormsMenusAndLookups)
{
    // Sets up form 2, a menu, two lookups and the start point, then writes the project. Each
    // expected fragment below is the text info prints for one of these settings.
    auto p = NewProject(texts.defaults);
    FormRecord& f = p->forms[1];
    f.dataType[0] = TypeInteger;
    SetText(f.prompt[0], "QTY");
    f.minLength[0] = 1;
    f.maxLength[0] = 5;
    f.fixedLengthOn[0] = 1;
    f.fixedLength[0] = 6;
    f.alignment[0] = 3;
    f.initialOn[0] = 1;
    SetText(f.initialValue[0], "42");
    f.suffixOn[0] = 1;
    std::memcpy(f.suffixCode[0], "\x09\x0F", 2);
    f.leadingOn[0] = 1;
    std::memcpy(f.leadingCode[0], "ABCDEF", 6);  // full, so without a NUL
    f.dataType[1] = TypeCounter;
    SetText(f.leadingCode[1], "XYZ");
    f.dataType[2] = TypeLookup;
    f.initialOn[2] = 1;
    f.prefixOn[2] = 1;
    // Each expected text must appear somewhere in the output, so the order of the fragments here
    // is free. A failure prints the fragment together with the whole output.
    f.nextTarget = 12;
    SetText(p->menus[0].itemName[0], "Stock");
    p->menus[0].itemTarget[0] = 2;
    p->menus[0].saveSelectedItem = 1;
    p->menus[0].passDown = 1;
    // A nonzero separateFiles is printed as "data files: one per form".
    p->system.separateFiles = 1;
    p->lookups[0].recordLength = 30;
    p->lookups[0].fieldCount = 3;
    // Lookup 2 as the Lookup page stores a delimited record.
    LookupRecord& l = p->lookups[1];
    l.delimiter = ';';
    l.fieldCount = 2;
    // Key fields are stored counting from 0 and printed counting from 1: keyField 1 comes out as
    // "key field 2". The untouched lookup 1 shows "key field 1".
    l.keyField = 1;
    l.fieldLength[0] = 13;
    l.fieldLength[1] = 20;
    l.readOnce = 1;
    l.noMatchAction = 3;
    // Lays out lookup 2 as a delimited record from the delimiter and field lengths above. Info
    // then reports record length 34 and "up to" lengths rather than fixed offsets.
    LayOutDelimitedRecord(l);
    // Starting from 1 changes the default "starts from: form 1" into "starts from: menu 1".
    p->system.startFrom = 1;
    WriteFile(dir, "s.KPR", ProjectFileBytes(*p));
    const ToolRun info = Tool(QStringList{"info", Path("s.KPR")} + Folder());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    for (const char* expected :
         {"starts from: menu 1", "data files: one per form", "form 2: small font, Esc main, Next menu  2, record save",
          "line 1: integer \"QTY\", length 1..5\n"
          "      fixed length 6 Right aligned (filled with 0), initial value \"42\", "
          "suffix codes HT F1, leading code \"ABCDEF\"\n",
          "line 2: counter\n", "line 3: lookup\n      saves field data, prefix codes none\n",
          "item 1: \"Stock\" -> form  2", "    saves selected item, passed down\n",
          "lookup 1: record length 30, 3 fields, key field 1, delimiter none (fixed fields)\n"
          "    field 1: offset 1, length 0 (key)\n",
          "lookup 2: record length 34, 2 fields, key field 2, delimiter ';' (59)\n"
          "    field 1: up to 13 characters\n"
          "    field 2: up to 20 characters (key)\n"
          "    no match: Show warning message & Insert; wrong format: Stop the download process; "
          "can be uploaded, read once\n"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
}

TEST_F(KestrinToolTest, InfoShowsTheReaderAsTheBarcodePageDoes)
{
    auto p = NewProject(texts.defaults);
    // The barcode settings are raw bytes, and the masks below change only the bits named in each
    // comment. The expected lines are the wording of the barcode page for those bits.
    Byte* b = p->barcode;
    b[1] &= 0x7F;  // Code 128 off
    b[14] = 10;    // Interleave 25: fixed lengths 10 and 14
    b[15] = 14;
    b[7] = (b[7] & 0xC7) | 0x28;  // Codabar ABCD / ABCD
    b[9] = (b[9] & 0x0F) | 0xE0;  // MSI: no radio for 3; last 2 digits not transmitted
    b[11] |= 0x10 | 0x08;         // negative barcodes, read twice
    b[20] = (b[20] & 0x0F) | 0x10;
    b[21] = 12;
    b[22] = (b[22] & 0x3F) | 0x80;
    // With code IDs on, only the IDs that were set are listed, each after its symbology name.
    p->system.codeIdOn = 1;
    std::memcpy(p->system.codeIds[10], "FF", 2);
    std::memcpy(p->system.codeIds[8], "\x0f", 1);
    WriteFile(dir, "b.KPR", ProjectFileBytes(*p));
    const ToolRun info = Tool(QStringList{"info", Path("b.KPR")} + Folder());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    for (const char* expected :
         {"barcode reader: scan mode Continuous, read redundancy Two times, time-out 12 s, negative barcodes\n",
          "  reads: Code 39, Industrial 25, Interleave 25, Codabar, Code 93, UPCE, EAN8, EAN13 & UPCA\n",
          "  does not read: Italian Pharmacode, French Pharmacode, Matrix 25, Code 128, ",
          ", RSS14 Expanded, RSS14, EAN128\n",
          "  Interleave 25: Start/Stop Selection: Interleave 25, Verify Checksum off, Transmit Checksum on, "
          "fixed lengths 10 and 14\n",
          "  Codabar: Start/Stop Character: ABCD / ABCD\n",
          "  MSI: Checksum Verification: value 3, Checksum Transmission: Last 2 digits not transmitted, "
          "max length 127, min length 1\n",
          "code IDs: on; Code 128 F1, EAN8 F F\n"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    EXPECT_EQ(info.out.find("EAN128 state"), std::string::npos);  // a stored 2 needs no word
}

TEST_F(KestrinToolTest, InfoShowsTheTerminalSettingsButNeverThePassword)
{
    auto p = NewProject(texts.defaults);
    SystemSettings& s = p->system;
    // Port 4 is printed as "Modem", and the phone number is shown in quotes.
    s.uploadPort = 4;
    SetText(s.uploadPhone, "0123 456");
    s.promptStay = 0;
    s.securityFlags[1] = 1;
    s.securityFlags2[2] = 1;
    // A password is set so the test can show that info reports only that one exists and what it
    // protects, never its text.
    SetText(s.password, "Hidden99");
    s.fnKeyMap[6] = 19;
    p->wedge.keyboardType = 2;
    p->wedge.wedgeFlags = 0x49;
    p->wedge.interCharDelay = 5;
    p->wedge.addCrLf = 0;
    // Only prompts that differ from the defaults are listed under "changed from the defaults",
    // named by their group and row.
    p->SetPromptText(25, 0, "Bad data!");
    WriteFile(dir, "t.KPR", ProjectFileBytes(*p));
    const ToolRun info = Tool(QStringList{"info", Path("t.KPR")} + Folder());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    for (const char* expected :
         {"upload port: Modem, phone \"0123 456\"\n", "entry options: Show count, Press any key to continue\n",
          "password: set, protects Edit Data, Warning Beep\n", "function keys: off, FN+7 Calculator\n",
          "keyboard wedge: PCAT (German); digits Lower position from the numeric keypad, lock type Normal, "
          "capital lock Always locked; delay 5 ms, time-out 0 s\n",
          "prompts: small font\n  changed from the defaults:\n    Error Messages row 1: \"Bad data!\"\n"})
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    EXPECT_EQ(info.out.find("Hidden99"), std::string::npos);
}

TEST_F(KestrinToolTest, ConvertTurnsAnOlderFileIntoTheCurrentLayout)
{
    // A zero-filled file of 10510 bytes whose first eight bytes are an older layout tag is enough
    // for info to accept it as an older layout.
    std::string older(10510, '\0');
    older.replace(0, 8, "Kiv-3.10");
    // The old value 9 at this offset must come out as 6 at the new offset after convert. Info then
    // reads that converted line as a boolean.
    older[2535 + 15] = 9;  // old boolean
    WriteFile(dir, "old.KPR", older);
    const ToolRun oldInfo = Tool(QStringList{"info", Path("old.KPR")} + Folder());
    ASSERT_EQ(oldInfo.exitCode, 0) << oldInfo.err;
    EXPECT_NE(oldInfo.out.find("layout: older (Kiv-3.10)"), std::string::npos);

    ASSERT_EQ(Tool(QStringList{"convert", Path("old.KPR"), Path("new.KPR")} + Folder()).exitCode, 0);
    const std::string converted = ReadAll(Path("new.KPR").toStdString());
    // Convert always writes the full current layout, so the 10510-byte input grows to 18942 bytes.
    ASSERT_EQ(converted.size(), 18942u);
    EXPECT_EQ(converted[3535 + 29], 6);
    const ToolRun info = Tool(QStringList{"info", Path("new.KPR")} + Folder());
    EXPECT_NE(info.out.find("layout: current (Vexa-1.00)"), std::string::npos);
    EXPECT_NE(info.out.find("line 1: boolean"), std::string::npos);
}

TEST_F(KestrinToolTest, InfoTellsTheRealSizeOfALongerFile)
{
    const std::string good = ProjectFileBytes(*NewProject(texts.defaults));
    std::string older(10510, '\0');
    older.replace(0, 8, "Kiv-4.00");
    // Bytes past the end of a layout are ignored with a warning on standard error. Info still
    // prints the real size on disk: 18942 + 1000 = 19942, and 10510 + 4 = 10514.
    WriteFile(dir, "long.KPR", good + std::string(1000, 'x'));
    WriteFile(dir, "old.KPR", older + "tail");
    WriteFile(dir, "exact.KPR", good);
    struct Case {
        const char* name;
        const char* size;
        const char* warning;
    };
    const Case cases[] = {
        {"long.KPR", "(19942 bytes)", "long.KPR has 1000 bytes more than its layout; they are ignored"},
        {"old.KPR", "(10514 bytes)", "old.KPR has 4 bytes more than its layout; they are ignored"},
        {"exact.KPR", "(18942 bytes)", nullptr},
    };
    // A file with no extra bytes must leave standard error empty, not just free of the warning.
    for (const Case& c : cases) {
        const ToolRun r = Tool(QStringList{"info", Path(c.name)} + Folder());
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_NE(r.out.find(c.size), std::string::npos) << r.out;
        if (c.warning)
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, "") << c.name;
    }
}

TEST_F(KestrinToolTest, FileNamesThatAreNotUtf8)
{
    // The arguments go to the tool as bytes, past QProcess, which would
    // encode them as UTF-8.
    const std::string folder = dir.path().toStdString();
    // The input name is café in Latin-1 and the output name starts with Ä in Latin-1. Neither is
    // valid UTF-8.
    const std::string in = folder + "/caf\xE9.KPR";
    const std::string out = folder + "/\xC4pfel.KPR";
    WriteFile(dir, "caf\xE9.KPR", ProjectFileBytes(*NewProject(texts.defaults)));
    // Runs the tool through the shell with standard error merged into standard output. It returns
    // the exit status, or -1 when the pipe could not be opened or the tool did not exit normally.
    const auto run = [&](const std::string& args) {
        std::string output;
        FILE* pipe =
            ::popen((std::string(KESTRIN_TOOL) + " " + args + " --program-folder '" + folder + "' 2>&1").c_str(), "r");
        char buffer[4096];
        // The loop reads until fread returns 0, so output of any length is collected in 4096-byte
        // pieces.
        for (std::size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        const int status = pipe ? ::pclose(pipe) : -1;
        return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
    };
    const auto info = run("info '" + in + "'");
    EXPECT_EQ(info.first, 0) << info.second;
    // Info must print the file name with the same bytes it was given.
    EXPECT_NE(info.second.find("file: " + in + " (18942 bytes)"), std::string::npos) << "named by its bytes";
    const auto convert = run("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(convert.first, 0) << convert.second;
    // Converting a file that is already in the current layout reproduces it byte for byte.
    EXPECT_EQ(ReadAll(out), ReadAll(in));
    for (const std::string& path : {in, out})
        std::remove(path.c_str());  // QTemporaryDir cannot name them

    // A file that cannot be read is named by its bytes, UTF-8 or not, never
    // read as characters of the code page ("cafÃ©").
    for (const std::string name : {"caf\xC3\xA9/x.KPR", "caf\xE9/x.KPR"}) {
        // Each name is a directory that does not exist, one in UTF-8 and one in Latin-1. Either
        // way the error must quote the path exactly as given.
        const auto missing = run("info '" + folder + "/" + name + "'");
        EXPECT_EQ(missing.first, 1);
        EXPECT_NE(missing.second.find("Cannot open the file!\n" + folder + "/" + name + ": No such file or directory"),
                  std::string::npos)
            << missing.second;
    }
}

TEST_F(KestrinToolTest, RefusedInputExitsOneWithTheMessageAndWritesNothing)
{
    const std::string good = ProjectFileBytes(*NewProject(texts.defaults));
    // The first 5000 bytes of a valid file carry a good tag but incomplete blocks. "not a project"
    // fails at the tag check.
    WriteFile(dir, "short.KPR", good.substr(0, 5000));
    WriteFile(dir, "bad.KPR", "not a project");
    const std::pair<const char*, const char*> files[] = {
        {"short.KPR", ": the file ends after 5000 bytes; its blocks are incomplete\n"},
        {"bad.KPR", ": it does not begin with the tag of a project file"},
    };
    for (const auto& [name, reason] : files) {
        const ToolRun r = Tool(QStringList{"convert", Path(name), Path("out.KPR")} + Folder());
        EXPECT_EQ(r.exitCode, 1) << name;
        // The message, then the file and the reason on the next line, once.
        const std::string second = Path(name).toStdString() + reason;
        // The generic message comes first, then the path with the reason on the next line.
        EXPECT_NE(r.err.find("Error: Format mismatch !!!\n" + second), std::string::npos) << r.err;
        // If the first and last matches are at the same position, the reason is printed exactly
        // once.
        EXPECT_EQ(r.err.find(second), r.err.rfind(second)) << r.err;
        // Refused input must not create the output file, not even an empty one.
        EXPECT_FALSE(QFile::exists(Path("out.KPR")));
    }
    // A missing input file is also exit 1, not a usage error.
    EXPECT_EQ(Tool(QStringList{"info", Path("none.KPR")} + Folder()).exitCode, 1);
}

TEST_F(KestrinToolTest, ExportAndImportGiveTheFileBackAndCheckFindsADeadEnd)
{
    const QString sample = QStringLiteral(KESTRIN_SAMPLES "/warehouse.KPR");
    QProcess exporter;
    QProcess importer;
    // The exporter's standard output becomes the importer's standard input, and import reads from
    // it because its input is "-". Both processes are started before either is waited on.
    exporter.setStandardOutputProcess(&importer);
    exporter.start(QStringLiteral(KESTRIN_TOOL), QStringList{"export", sample} + Folder());
    importer.start(QStringLiteral(KESTRIN_TOOL), QStringList{"import", "-", Path("copy.KPR")} + Folder());
    ASSERT_TRUE(exporter.waitForFinished(30000) && importer.waitForFinished(30000));
    EXPECT_EQ(importer.exitCode(), 0) << importer.readAllStandardError().toStdString();
    // Exporting to JSON and importing back must give the sample file byte for byte.
    EXPECT_EQ(ReadAll(Path("copy.KPR").toStdString()), ReadAll(sample.toStdString()));

    const ToolRun clean = Tool(QStringList{"check", sample} + Folder());
    // A sample with no problems makes check exit 0 and print nothing at all.
    EXPECT_EQ(clean.exitCode, 0) << clean.out;
    EXPECT_EQ(clean.out, "");

    // Item 2 of the menu now leads to a form that was never designed.
    ASSERT_EQ(Tool(QStringList{"export", sample, Path("app.json")} + Folder()).exitCode, 0);
    std::string document = ReadAll(Path("app.json").toStdString());
    const std::string item2 = R"("itemTarget": "form 2")";
    ASSERT_NE(document.find(item2), std::string::npos) << document;
    // Only the first occurrence is changed, so only menu 1 item 2 moves to the empty form 5.
    document.replace(document.find(item2), item2.size(), R"("itemTarget": "form 5")");
    WriteFile(dir, "dead.json", document);
    ASSERT_EQ(Tool(QStringList{"import", Path("dead.json"), Path("dead.KPR")} + Folder()).exitCode, 0);
    const ToolRun dead = Tool(QStringList{"check", Path("dead.KPR")} + Folder());
    EXPECT_EQ(dead.exitCode, 1);
    // Check reports both the dead end and form 2, which can no longer be reached. The order and
    // exact wording are fixed by this comparison.
    EXPECT_EQ(dead.out, "menu 1 item 2 \"2.Stock count\" leads to form 5, which has no input line\n"
                        "form 2 is never reached from where the application starts\n");
}

TEST_F(KestrinToolTest, DownloadRunsTheDesignersCheckAndSendsOnlyWithForce)
{
    // A new project starts at a form without an input line.
    WriteFile(dir, "new.KPR", ProjectFileBytes(*NewProject(texts.defaults)));
    // Download runs the same check as the designer before it opens any port. This message must be
    // the first thing on standard error in both runs.
    const char problem[] = "the application starts at form 1, which has no input line\n";
    {
        StandInProcess standIn(QStringLiteral(KESTRIN_TOOL), {"--once", "--image", Path("never.bin")});
        ASSERT_FALSE(standIn.Path().empty());
        const ToolRun refused =
            Tool(QStringList{"download", Path("new.KPR"), "--port", QString::fromStdString(standIn.Path())} + Folder());
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_EQ(refused.err.find(problem), 0u) << refused.err;
        EXPECT_NE(refused.err.find("new.KPR has problems the terminal would run into; nothing was sent (--force"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(refused.out, "") << "no port was opened";
        standIn.Stop();
        EXPECT_FALSE(QFile::exists(Path("never.bin")));
    }
    {
        StandInProcess standIn(QStringLiteral(KESTRIN_TOOL), {"--once", "--image", Path("sent.bin")});
        ASSERT_FALSE(standIn.Path().empty());
        const ToolRun forced =
            Tool(QStringList{"download", Path("new.KPR"), "--force", "--port", QString::fromStdString(standIn.Path())} +
                 Folder());
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_EQ(forced.err.find(problem), 0u) << forced.err;
        EXPECT_EQ(forced.out, standIn.Path() + ": Downloaded completely!\n");
        standIn.Finish();
        // The received image must be exactly 20000 bytes.
        EXPECT_EQ(ReadAll(Path("sent.bin").toStdString()).size(), 20000u);
    }
}

TEST_F(KestrinToolTest, ImportRefusesAWrongValueAndLeavesTheFileAsItWas)
{
    WriteFile(dir, "out.KPR", "the file before");
    // "integr" is not a known data type name, so import must reject the whole document.
    WriteFile(dir, "bad.json", R"({"forms": [{"lines": [{"dataType": "integr"}]}]})");
    const ToolRun r = Tool(QStringList{"import", Path("bad.json"), Path("out.KPR")} + Folder());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(Path("bad.json").toStdString() +
                         R"(: forms[0].lines[0].dataType (form 1 line 1): unknown value "integr")"),
              std::string::npos)
        << r.err;
    // A refused import leaves an existing output file untouched.
    EXPECT_EQ(ReadAll(Path("out.KPR").toStdString()), "the file before");
    EXPECT_EQ(Tool(QStringList{"import", Path("none.json"), Path("out.KPR")} + Folder()).exitCode, 1);
    EXPECT_EQ(Tool(QStringList{"export", Path("none.KPR")} + Folder()).exitCode, 1);
}

// Records received from the stand-in, then read into the sample project's
// forms: printed, and written as CSV, XLSX and JSON.
TEST_F(KestrinToolTest, TableReadsReceivedRecordsIntoTheFormsOfTheProject)
{
    const QString sample = QStringLiteral(KESTRIN_SAMPLES "/warehouse.KPR");
    // The third line has an empty quantity, and the fourth line has a form name that matches no
    // form.
    WriteFile(dir, "records.txt", "RECEIVING,12,BOLT M6\nSTOCK COUNT,A-7,40\nRECEIVING,,NUT\nnot a record\n");
    test::StandInProcess standIn(QStringLiteral(KESTRIN_TOOL), {"--records", Path("records.txt"), "--once"});
    ASSERT_FALSE(standIn.Path().empty());
    const ToolRun received =
        Tool(QStringList{"receive", Path("data.TXT"), "--port", QString::fromStdString(standIn.Path())} + Folder());
    ASSERT_EQ(received.exitCode, 0) << received.err;
    standIn.Finish();

    const ToolRun shown = Tool(QStringList{"table", sample, Path("data.TXT")} + Folder());
    // A line that fits no form makes table exit 1, even though the other lines are printed.
    EXPECT_EQ(shown.exitCode, 1);  // one line is not a record
    // Records are grouped by form in form order, but keep their line numbers from the file. Lines
    // that match no form follow under "not matched".
    EXPECT_EQ(shown.out, "form 1: 2 records\n"
                         "Line  RECEIVING  Qty  Item\n"
                         "1     RECEIVING  12   BOLT M6\n"
                         "3     RECEIVING       NUT\n"
                         "\n"
                         "form 2: 1 record\n"
                         "Line  STOCK COUNT  Shelf  Count\n"
                         "2     STOCK COUNT  A-7    40\n"
                         "\n"
                         "not matched: 1 line\n"
                         "Line  Raw           Note\n"
                         "4     not a record  fits no form of the project\n");
    EXPECT_NE(shown.err.find("data.TXT:4: fits no form of the project"), std::string::npos) << shown.err;
    EXPECT_NE(shown.err.find("1 of 4 lines fit no form alone"), std::string::npos) << shown.err;

    // With file outputs requested, nothing is printed on standard output, and the exit code still
    // reports the unmatched line.
    const ToolRun written = Tool(QStringList{"table", sample, Path("data.TXT"), "--csv", Path("t.csv"), "--xlsx",
                                             Path("t.xlsx"), "--json", Path("t.json")} +
                                 Folder());
    EXPECT_EQ(written.exitCode, 1);
    EXPECT_EQ(written.out, "");
    // The CSV header joins the columns of every form in form order and adds Raw. Each row fills
    // only its own form's columns, and rows follow the input order. Numbers are unquoted, text is
    // quoted, and lines end in CRLF.
    EXPECT_EQ(ReadAll(Path("t.csv").toStdString()),
              "\"Form\",\"RECEIVING\",\"Qty\",\"Item\",\"STOCK COUNT\",\"Shelf\",\"Count\",\"Raw\"\r\n"
              "1,\"RECEIVING\",12,\"BOLT M6\",,,,\r\n"
              "2,,,,\"STOCK COUNT\",\"A-7\",40,\r\n"
              "1,\"RECEIVING\",,\"NUT\",,,,\r\n"
              ",,,,,,,\"not a record\"\r\n");
    EXPECT_NE(ReadAll(Path("t.json").toStdString())
                  .find("{\"form\":2,\"STOCK COUNT\":\"STOCK COUNT\",\"Shelf\":\"A-7\",\"Count\":40,"),
              std::string::npos);
    // XLSX is a ZIP archive, so a written workbook starts with the ZIP signature "PK".
    EXPECT_EQ(ReadAll(Path("t.xlsx").toStdString()).substr(0, 2), "PK");

    // An existing output needs --force; --form keeps one form.
    const ToolRun refused =
        Tool(QStringList{"table", sample, Path("data.TXT"), "--csv", Path("t.csv"), "--form", "2"} + Folder());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("t.csv exists; --force replaces it"), std::string::npos) << refused.err;
    const ToolRun one = Tool(
        QStringList{"table", sample, Path("data.TXT"), "--csv", Path("t.csv"), "--form", "2", "--force"} + Folder());
    EXPECT_EQ(one.exitCode, 1);
    // With --form 2, only that form's columns and records are kept, and the unmatched line still
    // gets a Raw row.
    EXPECT_EQ(ReadAll(Path("t.csv").toStdString()), "\"Form\",\"STOCK COUNT\",\"Shelf\",\"Count\",\"Raw\"\r\n"
                                                    "2,\"STOCK COUNT\",\"A-7\",40,\r\n"
                                                    ",,,,\"not a record\"\r\n");

    // Every line a record: exit 0.
    WriteFile(dir, "clean.TXT", "STOCK COUNT,B,1\r\n");
    EXPECT_EQ(Tool(QStringList{"table", sample, Path("clean.TXT")} + Folder()).exitCode, 0);
    // Form 11 makes table exit 2, while form 3, which has no records in this file, exits 1 with a
    // message.
    EXPECT_EQ(Tool(QStringList{"table", sample, Path("clean.TXT"), "--form", "11"} + Folder()).exitCode, 2);
    const ToolRun noRecords = Tool(QStringList{"table", sample, Path("clean.TXT"), "--form", "3"} + Folder());
    EXPECT_EQ(noRecords.exitCode, 1);
    EXPECT_NE(noRecords.err.find("form 3 of"), std::string::npos) << noRecords.err;
    const ToolRun missing = Tool(QStringList{"table", sample, Path("none.TXT")} + Folder());
    EXPECT_EQ(missing.exitCode, 1);
    // A data file that cannot be opened gives the generic message followed by the path and the
    // system error.
    EXPECT_NE(missing.err.find("Cannot open the file!"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("none.TXT: No such file or directory"), std::string::npos) << missing.err;
}

TEST_F(KestrinToolTest, ImportRefusesADuplicateKeyAndPrintsMessagesWhole)
{
    const struct {
        const char* document;
        const char* message;
    } cases[] = {
        {R"({"menus": [{"caption": "A", "caption": "B"}]})",
         R"(: menus[0].caption: the key "caption" is given a second time in the same object)"},
        {R"({"codePage": "x\u0000y"})", R"(: codePage: "x\u0000y" is not a code page of this program)"},
    };
    for (const auto& c : cases) {
        WriteFile(dir, "doc.json", c.document);
        const ToolRun r = Tool(QStringList{"import", Path("doc.json"), Path("out.KPR")} + Folder());
        EXPECT_EQ(r.exitCode, 1) << c.document;
        EXPECT_NE(r.err.find(Path("doc.json").toStdString() + c.message), std::string::npos) << r.err;
        // Neither refused document may create the output file.
        EXPECT_FALSE(QFile::exists(Path("out.KPR"))) << c.document;
    }
}

TEST_F(KestrinToolTest, OutputOntoADeviceOrAFifoIsWrittenToOrRefusedNeverReplaced)
{
    const QString sample = QStringLiteral(KESTRIN_SAMPLES "/warehouse.KPR");
    const std::string device = Path("null").toStdString();
    // If this environment cannot create a character device node, the test is skipped rather than
    // failed.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    // export and image write their bytes to it; a project file is refused.
    EXPECT_EQ(Tool(QStringList{"export", sample, Path("null")} + Folder()).exitCode, 0);
    EXPECT_EQ(Tool(QStringList{"image", sample, Path("null")} + Folder()).exitCode, 0);
    const ToolRun convert = Tool(QStringList{"convert", sample, Path("null")} + Folder());
    EXPECT_EQ(convert.exitCode, 1);
    EXPECT_NE(convert.err.find("File open/create failed!\n" + device + ": it is not a regular file"), std::string::npos)
        << convert.err;
    struct stat status {};
    ASSERT_EQ(::lstat(device.c_str(), &status), 0);
    // lstat checks the path itself, which must still be a character device after the convert
    // attempt.
    EXPECT_TRUE(S_ISCHR(status.st_mode)) << "still the device";

    // An empty name resolves to the folder itself, so new reports the system's "is a directory"
    // error.
    const ToolRun folder = Tool(QStringList{"new", Path("")} + Folder());
    EXPECT_NE(folder.err.find(std::strerror(EISDIR)), std::string::npos) << folder.err;
}

TEST_F(KestrinToolTest, UsageErrorsExitTwoAndHelpExitsZero)
{
    // No arguments, an unknown command and missing operands all exit 2.
    EXPECT_EQ(Tool({}).exitCode, 2);
    EXPECT_EQ(Tool({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(Tool(QStringList{"new"} + Folder()).exitCode, 2);
    EXPECT_EQ(Tool(QStringList{"convert", Path("a")} + Folder()).exitCode, 2);
    // A program folder that does not exist is a usage error, not a runtime failure.
    EXPECT_EQ(Tool({"new", Path("x.KPR"), "--program-folder", Path("missing")}).exitCode, 2);
    const ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(Tool(QStringList{"import", Path("a.json")} + Folder()).exitCode, 2);
    EXPECT_EQ(Tool(QStringList{"table", Path("a.KPR")} + Folder()).exitCode, 2);
    // Each command's own --help exits 0 and starts its usage line with the tool and command name.
    for (const char* command : {"new", "info", "convert", "export", "import", "check", "table"}) {
        const ToolRun r = Tool({command, "--help"});
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_NE(r.out.find(std::string("usage: kestrin-tool ") + command), std::string::npos);
    }
}

TEST_F(KestrinToolTest, PortsListsTheDevicesOfThisMachineWithTheirComNumbers)
{
    // Whatever this machine has (the list with nothing in it is the core's
    // test): the tool prints the system's list with the program folder's
    // mapping, and exits 0.
    test::WriteFile(dir, "ComPorts.ini", "COM2=/dev/ttyS0\n");
    const ToolRun r = Tool(QStringList{"ports"} + Folder());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, PortListText(SystemPorts().Ports(), "COM2=/dev/ttyS0\n"));
    // Ports takes no operands, so an extra argument exits 2.
    EXPECT_EQ(Tool(QStringList{"ports", "extra"} + Folder()).exitCode, 2);
}

TEST_F(KestrinToolTest, PortsSaysSoWhenNothingIsPluggedIn)
{
    test::FixedPorts none;
    testing::internal::CaptureStdout();
    // An empty list is a normal result: exit 0 with a one-line note.
    EXPECT_EQ(tool::ListPorts(none, dir.path().toStdString()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No serial ports detected.\n");

    test::FixedPorts adapter(test::AdapterAndBuiltIn());
    test::WriteFile(dir, "ComPorts.ini", "COM4=/dev/ttyUSB0\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(tool::ListPorts(adapter, dir.path().toStdString()), 0);
    // Only the start of the output is compared: the first device with the COM number taken from
    // ComPorts.ini.
    EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 20), "/dev/ttyUSB0  COM4\n ");

    // No list at all is not "none detected".
    test::FixedPorts unknown;
    unknown.trouble = "the serial port and database support could not be loaded: kestrin-link-system.so is missing";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // When the list itself cannot be obtained, the function exits 1, prints nothing on standard
    // output and prefixes the reason with the command name on standard error.
    EXPECT_EQ(tool::ListPorts(unknown, dir.path().toStdString()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kestrin-tool ports: " + unknown.trouble + "\n");
}

}  // namespace
