// pushwell --batch as a script runs it: a copy of the program in a folder
// of its own, whose ComPorts.ini maps a COM port to the pseudo-terminal of
// kestrin-tool standin.

#include "base/FileIo.h"
#include "link/ComPortMap.h"
#include "link/TerminalImage.h"
#include "project/ProjectFile.h"
#include "tests/support/StandInProcess.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace kestrin {
namespace {

class StandIn : public test::StandInProcess {
public:
    explicit StandIn(const QStringList& args) : StandInProcess(QStringLiteral(KESTRIN_TOOL), args) {}
};

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program copied into its own folder, which is then its program folder.
class Pushwell {
public:
    Pushwell()
    {
        exe_ = dir_.filePath(QStringLiteral("pushwell"));
        copied_ = QFile::copy(QStringLiteral(PUSHWELL), exe_);
    }
    bool ready() const { return copied_; }
    std::string Folder() const { return dir_.path().toStdString(); }
    bool Map(int com, const std::string& device) const
    {
        return WriteFileAtomically(JoinPath(Folder(), kComPortsFileName),
                                   "COM" + std::to_string(com) + "=" + device + "\n");
    }
    Outcome Run(const QStringList& args) const
    {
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
    return static_cast<Byte>(image.at(offset));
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

    const Outcome o = pushwell.Run({QStringLiteral("--batch"), QString::fromStdString(file + ",2,3,5")});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.err, "Downloaded completely!\n");
    EXPECT_EQ(o.out, "");
    const std::string log = standIn.Finish();
    EXPECT_NE(log.find("cradle: speed changed"), std::string::npos) << log;

    const std::string image = test::ReadAll(stored.toStdString());
    ASSERT_EQ(image.size(), static_cast<std::size_t>(kImageSize));
    EXPECT_TRUE(image == DownloaderImage(ProjectFileBytes(*p)));
    const std::size_t formAt = kImageFormsAt;
    EXPECT_EQ(At(image, formAt + offsetof(FormRecord, maxLength)), 50);
    EXPECT_EQ(At(image, formAt + offsetof(FormRecord, minLength)), 50);
    EXPECT_EQ(At(image, formAt + offsetof(FormRecord, lookupField) + 1), 0) << "type 14's lookup field cleared";
    const std::size_t system = kImageSystemAt;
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
    std::string older(kOlderFileSize, '\0');
    std::memcpy(older.data(), "Kiv-4.00", 8);
    std::memcpy(older.data() + 35 + 2, "OLD MENU", 9);  // menu 1's caption
    const std::string retry = "Failed to download!\nWould you like to retry?\n";
    struct Case {
        const char* name;
        QStringList faults;
        std::string file;     // bytes; "-" for a missing file
        std::string digits;   // after the path
        int com;              // the COM port the stand-in is mapped to
        int exitCode;
        std::string err;      // "PATH" stands for the file's path
        bool stored;
    };
    const Case cases[] = {
        {"FULL, then ACK", {QStringLiteral("--brief-full"), QStringLiteral("3")}, project, ",1,1,1", 1, 0,
         "Downloaded completely!\n", true},
        {"four failures of one block", {QStringLiteral("--corrupt"), QStringLiteral("5:4")}, project, ",1,1,1", 1, 1,
         "Error on downloading!\n" + retry, false},
        {"COM2", {}, project, ",1,2,5", 2, 0, "Downloaded completely!\n", true},
        {"port digit 7 falls back to COM1", {}, project, ",1,7,4", 1, 0, "Downloaded completely!\n", true},
        {"older layout, converted", {}, older, ",2,1,2", 1, 0, "Downloaded completely!\n", true},
        {"missing file", {}, "-", ",1,1,1", 1, 1, "Can't open the file!\nPATH: No such file or directory\n", false},
        {"too short", {}, project.substr(0, 5000), ",1,1,1", 1, 1,
         "Format mismatch !!!\nPATH: " + EndsEarlyReason(5000) + "\n", false},
        {"no cradle", {QStringLiteral("--no-cradle")}, project, ",2,1,1", 1, 1, "Can not configure the IR device!\n",
         false},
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
        std::string err = c.err;
        if (const auto at = err.find("PATH"); at != std::string::npos)
            err.replace(at, 4, file);
        EXPECT_EQ(o.err, err) << c.name;
        if (c.stored) {
            standIn.Finish();
            EXPECT_TRUE(test::ReadAll(stored.toStdString()) == DownloaderImage(c.file)) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(stored)) << c.name;
        }
        if (c.file == "-" || c.file.size() < project.size()) {
            EXPECT_EQ(standIn.Stop(), "") << c.name << ": nothing reached the line";
        }
    }
}

TEST(PushwellBatch, CommandLineUse)
{
    Pushwell pushwell;
    ASSERT_TRUE(pushwell.ready());
    const Outcome help = pushwell.Run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("Usage: pushwell [FILE[,V,P,B]]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    EXPECT_EQ(pushwell.Run({QStringLiteral("--version")}).out, "pushwell 1.10\n");
    for (const QStringList& args : {QStringList{QStringLiteral("--batch")},
                                    QStringList{QStringLiteral("--batch"), QStringLiteral(",1,1,1")}}) {
        const Outcome o = pushwell.Run(args);
        EXPECT_EQ(o.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_NE(o.err.find("--batch needs FILE"), std::string::npos);
    }
}

} // namespace
} // namespace kestrin
