// pushwell --batch as a script runs it: a copy of the program in a folder
// of its own, whose ComPorts.ini maps a COM port to the pseudo-terminal of
// kestrin-tool standin.

#include "base/FileIo.h"
#include "link/ComPortMap.h"
#include "link/LinkSystem.h"
#include "link/TerminalImage.h"
#include "project/ProjectFile.h"
#include "tests/support/StandInProcess.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace kestrin {
namespace {

// Runs the KESTRIN_TOOL executable with the given arguments. Path() is the device name a COM port
// is mapped to.
class StandIn : public test::StandInProcess {
public:
    explicit StandIn(const QStringList& args) : StandInProcess(QStringLiteral(KESTRIN_TOOL), args) {}
};

struct Outcome {
    // exitCode stays -1, with both outputs empty, when the program does not finish in time or does
    // not exit normally.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program copied into its own folder, which is then its program folder,
// with the link module it loads from beside itself.
class Pushwell {
public:
    // Copies the PUSHWELL executable, and optionally the link module from the executable's own
    // folder, into the temporary folder. ready() is false if any copy fails.
    explicit Pushwell(bool withModule = true)
    {
        exe_ = dir_.filePath(QStringLiteral("pushwell"));
        const QString module = QString::fromLatin1(kLinkSystemModule);
        copied_ = QFile::copy(QStringLiteral(PUSHWELL), exe_) &&
                  (!withModule ||
                   QFile::copy(QFileInfo(QStringLiteral(PUSHWELL)).dir().filePath(module), dir_.filePath(module)));
    }
    bool ready() const { return copied_; }
    std::string Folder() const { return dir_.path().toStdString(); }
    // Overwrites ComPorts.ini with a single line, so each call replaces any earlier mapping.
    bool Map(int com, const std::string& device) const
    {
        return WriteFileAtomically(JoinPath(Folder(), kComPortsFileName),
                                   "COM" + std::to_string(com) + "=" + device + "\n");
    }
    Outcome Run(const QStringList& args) const
    {
        // Waits up to 60 seconds. Output is read only after a normal exit.
        QProcess p;
        p.start(exe_, args);
        Outcome o;
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit) {
            o.exitCode = p.exitCode();
            o.out = p.readAllStandardOutput().toStdString();
            o.err = p.readAllStandardError().toStdString();
        }
        return o;
    }

private:
    // The temporary folder, and the copy inside it, is deleted when the Pushwell object is
    // destroyed.
    QTemporaryDir dir_;
    QString exe_;
    bool copied_ = false;
};

// The image the downloader makes of a file, as the designer opens it.
std::string DownloaderImage(const std::string& fileBytes)
{
    test::EnglishTexts texts;
    const std::unique_ptr<Project> p = test::NewProject(texts.defaults);
    EXPECT_TRUE(ReadProjectBytes(fileBytes, *p, texts.catalogue).ok());
    const TerminalImage image = BuildTerminalImage(*p, ImageOptions::Downloader());
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

Byte At(const std::string& image, std::size_t offset)
{
    // at() throws std::out_of_range past the end instead of reading beyond the image.
    return static_cast<Byte>(image.at(offset));
}

TEST(PushwellBatch, WithoutItsLinkModuleSaysWhichFileIsMissing)
{
    // Runs without copying the link module.
    Pushwell pushwell(false);
    ASSERT_TRUE(pushwell.ready());
    StandIn standIn({QStringLiteral("--once")});
    ASSERT_FALSE(standIn.Path().empty());
    ASSERT_TRUE(pushwell.Map(1, standIn.Path()));
    QTemporaryDir data;
    test::EnglishTexts texts;
    const std::string file = test::WriteFile(data, "stock.KPR", ProjectFileBytes(*test::NewProject(texts.defaults)));

    const Outcome o = pushwell.Run({QStringLiteral("--batch"), QString::fromStdString(file + ",1,1,1")});
    EXPECT_EQ(o.exitCode, 1);
    const std::string reason = standIn.Path() +
                               ": the serial port and database support could not be loaded: "
                               "kestrin-link-system.so is missing (looked for " +
                               pushwell.Folder() + "/kestrin-link-system.so, ";
    // Only the start of the reason is compared, up to the first place looked at, which is the
    // copy's own folder.
    EXPECT_NE(o.err.find("Can't open the COM port!\n" + reason), std::string::npos) << o.err;
}

TEST(PushwellBatch, CradleOnCom3At9600SendsTheDownloadersImage)
{
    Pushwell pushwell;
    ASSERT_TRUE(pushwell.ready());
    QTemporaryDir data;
    const QString stored = data.filePath(QStringLiteral("image.bin"));
    StandIn standIn({QStringLiteral("--once"), QStringLiteral("--image"), stored});
    ASSERT_FALSE(standIn.Path().empty());
    ASSERT_TRUE(pushwell.Map(3, standIn.Path()));

    test::EnglishTexts texts;
    const std::unique_ptr<Project> p = test::NewProject(texts.defaults);
    FormRecord& form = p->forms[0];
    form.dataType[0] = TypeText;
    form.maxLength[0] = 80;
    // Minimum 70 and maximum 80. The image checks below expect 50 for both.
    form.minLength[0] = 70;
    form.dataType[1] = TypeAlphameric;
    form.maxLength[1] = 10;
    form.lookupField[1] = 2;
    SetText(p->system.password, "ab1Zcdefghi");
    p->system.modemSpeed = 3;
    p->system.keyClick = 1;
    p->system.goodReadBeep = 0;
    p->system.warningBeep = 2;
    const std::string file = test::WriteFile(data, "stock count.KPR", ProjectFileBytes(*p));

    // The digits 2,3,5 parse to via 1, port 2 and baud 4, so the port is COM3, which matches the
    // mapping above.
    const Outcome o = pushwell.Run({QStringLiteral("--batch"), QString::fromStdString(file + ",2,3,5")});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, "Downloaded completely!\n");
    EXPECT_EQ(o.out, "COM3 " + standIn.Path() + ": Downloaded completely!\n");
    const std::string log = standIn.Finish();
    EXPECT_NE(log.find("cradle: speed changed"), std::string::npos) << log;

    const std::string image = test::ReadAll(stored.toStdString());
    ASSERT_EQ(image.size(), static_cast<std::size_t>(kImageSize));
    // The stored image must equal the one built in-process from the same file bytes.
    EXPECT_TRUE(image == DownloaderImage(ProjectFileBytes(*p)));
    const std::size_t formAt = kImageFormsAt;
    EXPECT_EQ(At(image, formAt + offsetof(FormRecord, maxLength)), 50);
    EXPECT_EQ(At(image, formAt + offsetof(FormRecord, minLength)), 50);
    EXPECT_EQ(At(image, formAt + offsetof(FormRecord, lookupField) + 1), 0) << "type 14's lookup field cleared";
    const std::size_t system = kImageSystemAt;
    // The expected 12 bytes have the first ten password characters in upper case, the eleventh
    // unchanged, then a NUL.
    EXPECT_EQ(image.substr(system + offsetof(SystemSettings, password), 12), std::string("AB1ZCDEFGHi\0", 12));
    EXPECT_EQ(At(image, system + offsetof(SystemSettings, modemSpeed)), 3) << "as stored";
    EXPECT_EQ(At(image, system + offsetof(SystemSettings, keyClick)), 1);
    EXPECT_EQ(At(image, system + offsetof(SystemSettings, goodReadBeep)), 0);
    EXPECT_EQ(At(image, system + offsetof(SystemSettings, warningBeep)), 2);
}

TEST(PushwellBatch, TerminalFaultsAndFiles)
{
    test::EnglishTexts texts;
    const std::string project = ProjectFileBytes(*test::NewProject(texts.defaults));
    // A zero-filled file of the older size with only a header and menu 1's caption written in. The
    // 9-byte copy includes the caption's NUL.
    std::string older(kOlderFileSize, '\0');
    std::memcpy(older.data(), "Kiv-4.00", 8);
    std::memcpy(older.data() + 35 + 2, "OLD MENU", 9);  // menu 1's caption
    // Appended to the error output after a failed transfer.
    const std::string retry = "Failed to download!\nWould you like to retry?\n";
    struct Case {
        const char* name;
        QStringList faults;
        std::string file;    // bytes; "-" for a missing file
        std::string digits;  // after the path
        int com;             // the COM port the stand-in is mapped to
        int exitCode;
        std::string err;  // "PATH" stands for the file's path
        bool stored;
        std::string line;  // the port's line at the end
    };
    const Case cases[] = {
        {"FULL, then ACK",
         {QStringLiteral("--brief-full"), QStringLiteral("3")},
         project,
         ",1,1,1",
         1,
         0,
         "Downloaded completely!\n",
         true,
         "Downloaded completely!"},
        {"four failures of one block",
         {QStringLiteral("--corrupt"), QStringLiteral("5:4")},
         project,
         ",1,1,1",
         1,
         1,
         "Error on downloading!\n" + retry,
         false,
         "Error on downloading!"},
        {"COM2", {}, project, ",1,2,5", 2, 0, "Downloaded completely!\n", true, "Downloaded completely!"},
        {"port digit 7 falls back to COM1",
         {},
         project,
         ",1,7,4",
         1,
         0,
         "Downloaded completely!\n",
         true,
         "Downloaded completely!"},
        {"older layout, converted",
         {},
         older,
         ",2,1,2",
         1,
         0,
         "Downloaded completely!\n",
         true,
         "Downloaded completely!"},
        {"missing file",
         {},
         "-",
         ",1,1,1",
         1,
         1,
         "Can't open the file!\nPATH: No such file or directory\n",
         false,
         "Can't open the file! PATH: No such file or directory"},
        {"too short",
         {},
         project.substr(0, 5000),
         ",1,1,1",
         1,
         1,
         "Format mismatch !!!\nPATH: " + EndsEarlyReason(5000) + "\n",
         false,
         "Format mismatch !!! PATH: " + EndsEarlyReason(5000)},
        {"no cradle",
         {QStringLiteral("--no-cradle")},
         project,
         ",2,1,1",
         1,
         1,
         "Can not configure the IR device!\n",
         false,
         "Can not configure the IR device!"},
    };
    Pushwell pushwell;
    ASSERT_TRUE(pushwell.ready());
    for (const Case& c : cases) {
        QTemporaryDir data;
        const QString stored = data.filePath(QStringLiteral("image.bin"));
        StandIn standIn(QStringList{QStringLiteral("--once"), QStringLiteral("--image"), stored} + c.faults);
        ASSERT_FALSE(standIn.Path().empty());
        ASSERT_TRUE(pushwell.Map(c.com, standIn.Path()));
        const std::string file =
            c.file == "-" ? JoinPath(data.path().toStdString(), "none.KPR") : test::WriteFile(data, "app.KPR", c.file);

        const Outcome o = pushwell.Run({QStringLiteral("--batch"), QString::fromStdString(file + c.digits)});
        EXPECT_EQ(o.exitCode, c.exitCode) << c.name;
        // The placeholder in line is replaced first. err then gets that finished line appended, so
        // its own find only hits the PATH from c.err.
        std::string line = "COM" + std::to_string(c.com) + " " + standIn.Path() + ": " + c.line + "\n";
        if (const auto at = line.find("PATH"); at != std::string::npos)
            line.replace(at, 4, file);
        // A failure also repeats the final line on stderr. A success does not.
        std::string err = c.err + (c.exitCode ? line : std::string());
        if (const auto at = err.find("PATH"); at != std::string::npos)
            err.replace(at, 4, file);
        EXPECT_EQ(o.err, err) << c.name;
        EXPECT_EQ(o.out, line) << c.name;
        if (c.stored) {
            standIn.Finish();
            // For the older layout too, the stored image must match what the designer builds from
            // the same bytes.
            EXPECT_TRUE(test::ReadAll(stored.toStdString()) == DownloaderImage(c.file)) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(stored)) << c.name;
        }
        if (c.file == "-" || c.file.size() < project.size()) {
            // For a missing or short file, Stop() must return an empty string: nothing was sent to
            // the terminal.
            EXPECT_EQ(standIn.Stop(), "") << c.name << ": nothing reached the line";
        }
    }
}

TEST(PushwellBatch, FourTerminalsAtOnceOneOfThemSilent)
{
    // Four cradles on COM1..COM4, sent to at once; the terminal on COM3
    // answers nothing. Three are loaded, one fails, the exit status is 1,
    // and the lines at the end say which.
    Pushwell pushwell;
    ASSERT_TRUE(pushwell.ready());
    QTemporaryDir data;
    test::EnglishTexts texts;
    const std::string file =
        test::WriteFile(data, "stock count.KPR", ProjectFileBytes(*test::NewProject(texts.defaults)));
    std::vector<std::unique_ptr<StandIn>> standIns;
    std::vector<QString> stored;
    std::string mapping;
    for (int i = 0; i < 4; ++i) {
        stored.push_back(data.filePath(QStringLiteral("image%1.bin").arg(i)));
        QStringList args{QStringLiteral("--once"), QStringLiteral("--image"), stored.back()};
        if (i == 2)
            args << QStringLiteral("--silent");
        standIns.push_back(std::make_unique<StandIn>(args));
        ASSERT_FALSE(standIns.back()->Path().empty());
        mapping += "COM" + std::to_string(i + 1) + "=" + standIns.back()->Path() + "\n";
    }
    // All four mappings are written to one ComPorts.ini. Map would keep only the last one.
    ASSERT_TRUE(WriteFileAtomically(JoinPath(pushwell.Folder(), kComPortsFileName), mapping));
    const auto line = [&](int i, const std::string& outcome) {
        return "COM" + std::to_string(i + 1) + " " + standIns[static_cast<std::size_t>(i)]->Path() + ": " + outcome +
               "\n";
    };

    QStringList args{QStringLiteral("--batch")};
    for (int i = 0; i < 4; ++i)
        args << QString::fromStdString(file + ",2," + std::to_string(i + 1) + ",1");
    const Outcome o = pushwell.Run(args);
    EXPECT_EQ(o.exitCode, 1);
    // The final lines come in port order, whatever order the transfers finished in.
    EXPECT_EQ(o.out, line(0, "Downloaded completely!") + line(1, "Downloaded completely!") +
                         line(2, "Terminal is not ready!") + line(3, "Downloaded completely!"));
    EXPECT_NE(o.err.find(line(1, "Downloaded completely!")), std::string::npos) << "messages after the port's name";
    EXPECT_NE(o.err.find(line(2, "Failed to download!")), std::string::npos) << o.err;
    const std::string failed = line(2, "Terminal is not ready!");
    // The failure is the last thing written to stderr.
    EXPECT_EQ(o.err.substr(o.err.size() - failed.size()), failed) << "the failure is on stderr too";
    for (int i : {0, 1, 3}) {
        standIns[static_cast<std::size_t>(i)]->Finish();
        EXPECT_TRUE(test::ReadAll(stored[static_cast<std::size_t>(i)].toStdString()) ==
                    DownloaderImage(ProjectFileBytes(*test::NewProject(texts.defaults))))
            << "COM" << i + 1;
    }
    // The silent terminal received nothing, so no image was stored.
    EXPECT_FALSE(QFile::exists(stored[2]));

    // One transfer per port.
    const Outcome twice = pushwell.Run(
        {QStringLiteral("--batch"), QString::fromStdString(file + ",1,2,1"), QString::fromStdString(file + ",2,2,1")});
    // The via digits differ but both arguments name port 2, which is rejected with exit status 2.
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_EQ(twice.err, "pushwell: COM2 is named twice: one transfer per port\n");
    // Arguments without commas are one command line, as a path with blanks
    // given without quotes arrives.
    StandIn again({QStringLiteral("--once")});
    ASSERT_TRUE(pushwell.Map(2, again.Path()));
    // Cuts " count.KPR" off the path, so the two arguments, joined with a blank, make up the full
    // path again.
    const std::string stem = file.substr(0, file.size() - std::string(" count.KPR").size());
    const Outcome unquoted =
        pushwell.Run({QStringLiteral("--batch"), QString::fromStdString(stem), QStringLiteral("count.KPR,2,2,1")});
    EXPECT_EQ(unquoted.exitCode, 0) << unquoted.err;
    EXPECT_EQ(unquoted.out, "COM2 " + again.Path() + ": Downloaded completely!\n");
}

TEST(PushwellBatch, CommandLineUse)
{
    Pushwell pushwell;
    ASSERT_TRUE(pushwell.ready());
    const Outcome help = pushwell.Run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // rfind at position 0 returning 0 means the help text starts with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: pushwell [FILE[,V,P,B]]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    EXPECT_EQ(pushwell.Run({QStringLiteral("--version")}).out, std::string("pushwell " KESTRIN_VERSION "\n"));
    for (const QStringList& args :
         {QStringList{QStringLiteral("--batch")}, QStringList{QStringLiteral("--batch"), QStringLiteral(",1,1,1")}}) {
        const Outcome o = pushwell.Run(args);
        EXPECT_EQ(o.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_NE(o.err.find("--batch needs FILE"), std::string::npos);
    }
}

}  // namespace
}  // namespace kestrin
