/*
 * Exercises saving and reading project files on disk. A save and a read must give back every byte,
 * bytes behind NULs and in reserved fields included. Files with a wrong tag, no bytes or too few
 * bytes are refused with one warning through the prompter and leave the project untouched, while a
 * missing file is reported with no prompt. A layout 1 file is updated to layout 2 on reading, and
 * a save that fails part way must leave the previous file in place. Each test works in its own
 * temporary directory and records prompts in a ScriptedPrompter instead of showing them.
 */
#include "project/ProjectFile.h"
#include "base/ScriptedPrompter.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace kestrin;
using namespace kestrin::test;

namespace {

// Fixture: English texts give the defaults and the catalogue, the temporary directory goes away
// with the fixture, and the prompter's shown list lets tests count and inspect messages.
class ProjectFileTest : public ::testing::Test {
protected:
    EnglishTexts texts;
    QTemporaryDir dir;
    ScriptedPrompter prompter;

    // A project with something in every kind of block, including bytes
    // behind a NUL that a save must carry.
    std::unique_ptr<Project> SampleProject()
    {
        auto p = NewProject(texts.defaults);
        p->headerReserve[0] = 0x12;
        p->headerReserve[1] = 0x34;
        SetText(p->forms[1].prompt[2], "ABCDEFGHIJKLMNOPQRST");
        SetText(p->forms[1].prompt[2], "QTY");  // "EFGH..." stays behind the NUL
        p->forms[1].dataType[2] = TypeInteger;
        SetText(p->menus[0].itemName[3], "Stock");
        p->lookups[2].reserved[50] = 7;
        p->system.reserved3[12] = 0xEE;
        return p;
    }
};

TEST_F(ProjectFileTest, NewProjectRoundTripsToTheByte)
{
    const auto original = SampleProject();
    const std::string path = dir.filePath("a.KPR").toStdString();
    ASSERT_TRUE(WriteProjectFile(path, *original));
    const std::string file = ReadAll(path);
    ASSERT_EQ(file.size(), 18942u);
    // Form 2 starts at 3535 + 1215. Its prompts start 37 bytes in and take 21 bytes each, so
    // prompt[2] begins at 37 + 42. Its byte 4 is the 'E' of the first text, which "QTY" and its
    // NUL (bytes 0 to 3) did not reach.
    EXPECT_EQ(file[3535 + 1215 + 37 + 2 * 21 + 4], 'E');  // the byte behind the NUL was written

    // The target is not set up by NewProject, so every byte that matches the original must have
    // come from the file.
    auto read = std::make_unique<Project>();
    const auto result = ReadProjectFile(path, *read, texts.catalogue, prompter);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.layout, ProjectReadResult::Layout::Current);
    EXPECT_TRUE(result.keepsPath());
    EXPECT_EQ(Bytes(*read), Bytes(*original));
    EXPECT_TRUE(prompter.shown.empty());
}

// Each case writes bad bytes and reads them over a project marked with a "KEEP" caption. It then
// checks the status, that the project is unchanged byte for byte, and that exactly one warning
// titled "Error" was shown, made of "Format mismatch !!!", the path and the case's reason.
TEST_F(ProjectFileTest, RefusedFilesShowFormatMismatchAndChangeNothing)
{
    const std::string good = ProjectFileBytes(*SampleProject());
    std::string badV = good;
    badV[5] = '2';  // "Vexa-2.00"
    std::string noNulV = good;
    noNulV[9] = 'X';
    std::string badK = good;
    std::memcpy(badK.data(), "Kiv-5.00", 8);
    // Carries the older layout's tag; only its first 9000 bytes are written, as the cut-short case
    // for that layout.
    std::string older = std::string(10510, '\0');
    std::memcpy(older.data(), "Kiv-4.00", 8);

    const std::string notAProject = "it does not begin with the tag of a project file (Vexa-1.00, or Kiv-4.00 and "
                                    "Kiv-3.10 of the older layout)";
    // A wrong or damaged tag is a Mismatch. The right tag with too few bytes behind it is Damaged,
    // even when only the 10 tag bytes are there. An empty file is a Mismatch with a reason of its
    // own.
    struct Case {
        const char* what;
        std::string bytes;
        ProjectReadResult::Status status;
        std::string reason;  // the second line of the message, after the path
    } cases[] = {
        {"another V tag", badV, ProjectReadResult::Status::Mismatch, notAProject},
        {"tag without its NUL", noNulV, ProjectReadResult::Status::Mismatch, notAProject},
        {"another K tag", badK, ProjectReadResult::Status::Mismatch, notAProject},
        {"text file", "hello\r\n", ProjectReadResult::Status::Mismatch, notAProject},
        {"empty file", "", ProjectReadResult::Status::Mismatch, "the file is empty"},
        {"current layout cut inside its blocks", good.substr(0, 18000), ProjectReadResult::Status::Damaged,
         "the file ends after 18000 bytes; its blocks are incomplete"},
        {"current layout, tag only", good.substr(0, 10), ProjectReadResult::Status::Damaged,
         "the file ends after 10 bytes; its blocks are incomplete"},
        {"older layout cut short", older.substr(0, 9000), ProjectReadResult::Status::Damaged,
         "the file ends after 9000 bytes; its blocks are incomplete"},
    };
    for (const Case& c : cases) {
        // A fresh prompter for each case, so the count of shown messages belongs to that case
        // alone.
        ScriptedPrompter p;
        auto project = NewProject(texts.defaults);
        SetText(project->menus[5].caption, "KEEP");
        const std::string before = Bytes(*project);
        const std::string path = WriteFile(dir, "x.KPR", c.bytes);
        const auto result = ReadProjectFile(path, *project, texts.catalogue, p);
        EXPECT_EQ(result.status, c.status) << c.what;
        EXPECT_EQ(Bytes(*project), before) << c.what;
        ASSERT_EQ(p.shown.size(), 1u) << c.what;
        EXPECT_EQ(p.shown[0].caption, "Error");
        EXPECT_EQ(p.shown[0].text, "Format mismatch !!!\n" + path + ": " + c.reason) << c.what;
        EXPECT_EQ(p.shown[0].icon, Prompter::Icon::Warning);
    }
}

// A file that cannot be opened gives CannotOpen and, unlike a refused file, shows no message at
// all.
TEST_F(ProjectFileTest, MissingFileIsNotReadAndShowsNothing)
{
    auto project = NewProject(texts.defaults);
    const auto result = ReadProjectFile(dir.filePath("none.KPR").toStdString(), *project, texts.catalogue, prompter);
    EXPECT_EQ(result.status, ProjectReadResult::Status::CannotOpen);
    EXPECT_TRUE(prompter.shown.empty());
}

// 18842 bytes are the blocks without the 100-byte trailer; such a file is still accepted and gives
// the same project.
TEST_F(ProjectFileTest, FileWithoutItsTrailerIsStillRead)
{
    const auto original = SampleProject();
    const std::string bytes = ProjectFileBytes(*original).substr(0, 18842);
    auto read = NewProject(texts.defaults);
    ASSERT_TRUE(ReadProjectFile(WriteFile(dir, "t.KPR", bytes), *read, texts.catalogue, prompter).ok());
    EXPECT_EQ(Bytes(*read), Bytes(*original));
}

// A layout 1 file is saved with odd values in the fields the update resets. Reading it must set
// layoutVersion to 2, put key click, good read beep and warning beep to 2, 1 and 2, and clear the
// modem speed, the whole download phone and securityFlags2[1]. Because largePrompts is set, it
// must also replace the system menu rows with 15-column texts.
TEST_F(ProjectFileTest, Layout1FileIsUpdatedToLayout2)
{
    auto old = SampleProject();
    old->system.layoutVersion = 1;
    old->system.keyClick = 9;
    old->system.goodReadBeep = 9;
    old->system.warningBeep = 9;
    old->system.modemSpeed = 4;
    SetText(old->system.downloadPhone, "5551234");
    old->system.securityFlags2[1] = 1;
    old->system.largePrompts = 1;
    // Filling every row with 'x' shows that the rows are rewritten, not kept from the file.
    std::memset(old->system.sysMenuRow, 'x', sizeof old->system.sysMenuRow);
    const std::string path = WriteFile(dir, "l1.KPR", ProjectFileBytes(*old));

    auto read = std::make_unique<Project>();
    const auto result = ReadProjectFile(path, *read, texts.catalogue, prompter);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.layout, ProjectReadResult::Layout::CurrentUpdated);
    const SystemSettings& s = read->system;
    EXPECT_EQ(s.layoutVersion, 2);
    EXPECT_EQ(s.keyClick, 2);
    EXPECT_EQ(s.goodReadBeep, 1);
    EXPECT_EQ(s.warningBeep, 2);
    EXPECT_EQ(s.modemSpeed, 0);
    EXPECT_EQ(TextOf(s.downloadPhone), "");
    EXPECT_EQ(s.downloadPhone[20], 0);
    EXPECT_EQ(s.securityFlags2[1], 0);
    // Large prompts take the 15-column system menu rows.
    EXPECT_EQ(TextOf(s.sysMenuRow[0]), "8.Calculator   ");
    EXPECT_EQ(TextOf(s.sysMenuRow[4]), "3.Warning Beep ");
    // Written back, it says layout 2.
    ASSERT_TRUE(WriteProjectFile(path, *read));
    // File offset 18574 holds layoutVersion.
    EXPECT_EQ(ReadAll(path)[18574], 2);
}

// A save that fails must return false and leave the old file as it was, with no other file beside
// it.
TEST_F(ProjectFileTest, FailedSaveLeavesThePreviousFileWhole)
{
    const std::string path = dir.filePath("keep.KPR").toStdString();
    const auto first = SampleProject();
    ASSERT_TRUE(WriteProjectFile(path, *first));
    const std::string before = ReadAll(path);

    auto second = SampleProject();
    SetText(second->menus[0].caption, "CHANGED");
    // Let the write run out of room part way: the file size limit makes the
    // kernel refuse the bytes beyond 4096.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteProjectFile(path, *second);
    // The limit is restored before any check, so a failed assertion cannot leave later tests
    // unable to write.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadAll(path), before);
    // Only keep.KPR remains: no partly written or temporary file is left in the directory.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.KPR"});
}

// A path whose directory does not exist cannot be saved, and WriteProjectFile reports false.
TEST_F(ProjectFileTest, SaveToAFolderThatDoesNotExistFails)
{
    EXPECT_FALSE(WriteProjectFile(dir.filePath("no/such/folder.KPR").toStdString(), *SampleProject()));
}

}  // namespace
