// The simulator's copies of lookup files: asked for once, kept while the
// file is unchanged, read again when it changes, and what a file that is
// gone, too large or of the wrong format does.

#include "simulator/LookupFiles.h"

#include "base/FileIo.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrin {
namespace {

// Item (6) and stock (4), comma-separated, the item the key.
LookupRecord Items(Byte badFormat = BadFormatStop)
{
    // Bytes 1 to 6, a comma, then bytes 8 to 11, which makes the record length 11. keyField stays
    // 0 from the zeroing, so the item is the key.
    LookupRecord r{};
    r.delimiter = ',';
    r.fieldCount = 2;
    r.fieldOffset[0] = 1;
    r.fieldLength[0] = 6;
    r.fieldOffset[1] = 8;
    r.fieldLength[1] = 4;
    r.recordLength = 11;
    r.badFormatAction = badFormat;
    return r;
}

class LookupFilesTest : public ::testing::Test {
protected:
    // Troubles are cleared first, so each call shows only what that call reported. The callback
    // stands for asking for a path: it counts each ask and gives back chosen.
    LookupData* Ready(const LookupRecord& record = Items())
    {
        troubles.clear();
        return files.Ready(
            0, record,
            [this](int lookup) {
                ++asked;
                EXPECT_EQ(lookup, 0);
                return chosen;
            },
            troubles);
    }

    // Gives the file another time of change, as a save a second later would.
    void Touch(const std::string& path, int seconds)
    {
        namespace fs = std::filesystem;
        // The rewrite at the call site keeps the file's size, so only a later time of change tells
        // it apart. Shifting the time by whole seconds makes that difference plain.
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
    }

    QTemporaryDir dir;
    LookupFiles files;
    std::vector<LookupFiles::Trouble> troubles;
    // The path the callback hands back; left empty, no file is chosen.
    std::string chosen;
    int asked = 0;
};

TEST_F(LookupFilesTest, AskedForOnceAndReadOnce)
{
    chosen = test::WriteFile(dir, "items.txt", "A,1\r\nB,2\r\n");
    LookupData* data = Ready();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Size(), 2U);
    EXPECT_TRUE(troubles.empty());
    // A change in the copy stays while the file is unchanged.
    ASSERT_TRUE(data->SetField(0, 1, "0"));
    // Same pointer and the edit kept: an unchanged file is not read again.
    EXPECT_EQ(Ready(), data);
    EXPECT_EQ(data->Field(0, 1), "0");
    EXPECT_EQ(asked, 1);
    // Path reports the file chosen for lookup 0.
    EXPECT_EQ(files.Path(0), chosen);
}

TEST_F(LookupFilesTest, ReadAgainWhenTheFileChanges)
{
    chosen = test::WriteFile(dir, "items.txt", "A,1\r\nB,2\r\n");
    Ready()->SetField(0, 1, "0");
    // Revision is compared after the next reading to show a new reading took place.
    const int before = files.Revision();

    // The same size, another time of change.
    test::WriteFile(dir, "items.txt", "A,7\r\nB,2\r\n");
    Touch(chosen, 2);
    EXPECT_EQ(Ready()->Field(0, 1), "7");
    EXPECT_GT(files.Revision(), before);

    // Another size.
    test::WriteFile(dir, "items.txt", "A,7\r\nB,2\r\nC,3\r\n");
    EXPECT_EQ(Ready()->Size(), 3U);
    // A changed file is read again without asking for a path again.
    EXPECT_EQ(asked, 1);
}

TEST_F(LookupFilesTest, ReadAgainWhenTheLayoutChanges)
{
    chosen = test::WriteFile(dir, "items.txt", "A,1\r\nB,2\r\n");
    Ready();
    // MarkRead here, together with ReadBefore at the end, shows the remembered keys are dropped
    // when the layout changes.
    files.MarkRead(0, "A");
    LookupRecord byStock = Items();
    byStock.keyField = 1;
    LookupData* data = Ready(byStock);
    // The new layout makes the stock the key, so "2" finds the second record.
    EXPECT_EQ(data->Find("2"), 1U);
    EXPECT_FALSE(files.ReadBefore(0, "A")) << "keys read by another layout are forgotten";
}

TEST_F(LookupFilesTest, NoFileChosenGivesAnEmptyCopyAskedForAgainAtTheNextRun)
{
    LookupData* data = Ready();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Size(), 0U);
    ASSERT_TRUE(data->Insert("NEW"));
    // The empty copy with its insert is kept, and nobody is asked again until AskAgain.
    EXPECT_EQ(Ready()->Size(), 1U);
    EXPECT_EQ(asked, 1);

    files.AskAgain();
    chosen = test::WriteFile(dir, "items.txt", "A,1\r\n");
    // The new file replaces the copy, so the inserted "NEW" is gone.
    EXPECT_EQ(Ready()->Size(), 1U);
    EXPECT_EQ(Ready()->Find("A"), 0U);
    EXPECT_EQ(asked, 2);
}

TEST_F(LookupFilesTest, UnusableLayoutReadsNothing)
{
    LookupRecord noKey = Items();
    noKey.keyField = 5;
    // Key field 5 with only 2 fields makes the layout unusable: no copy is made and the callback
    // is never called.
    EXPECT_EQ(Ready(noKey), nullptr);
    EXPECT_EQ(asked, 0);
}

TEST_F(LookupFilesTest, FileThatVanishesKeepsTheCopyAndIsToldOnce)
{
    chosen = test::WriteFile(dir, "items.txt", "A,1\r\n");
    Ready()->SetField(0, 1, "0");
    ASSERT_TRUE(RemoveFile(chosen));

    LookupData* data = Ready();
    ASSERT_EQ(troubles.size(), 1U);
    EXPECT_EQ(troubles[0].text, LookupFiles::kCannotOpenText);
    EXPECT_EQ(troubles[0].path, chosen);
    // The reason is the system's error text for the missing file.
    EXPECT_EQ(troubles[0].reason, "No such file or directory");
    // The copy, with its edit, outlives the file.
    EXPECT_EQ(data->Field(0, 1), "0");
    Ready();
    EXPECT_TRUE(troubles.empty()) << "said once";

    // Back again: read.
    test::WriteFile(dir, "items.txt", "A,5\r\n");
    EXPECT_EQ(Ready()->Field(0, 1), "5");
}

TEST_F(LookupFilesTest, FileNeverThereGivesAnEmptyCopy)
{
    chosen = dir.filePath("missing.txt").toStdString();
    EXPECT_EQ(Ready()->Size(), 0U);
    ASSERT_EQ(troubles.size(), 1U);
    EXPECT_EQ(troubles[0].text, LookupFiles::kCannotOpenText);

    chosen = dir.path().toStdString();
    // A fresh LookupFiles, so nothing already told about lookup 0 bears on this result.
    LookupFiles folder;
    std::vector<LookupFiles::Trouble> said;
    folder.Ready(
        0, Items(), [this](int) { return chosen; }, said);
    ASSERT_EQ(said.size(), 1U);
    EXPECT_EQ(said[0].reason, "it is a folder");
}

TEST_F(LookupFilesTest, TwoGigabyteFileIsRefusedUnread)
{
    chosen = dir.filePath("huge.txt").toStdString();
    QFile huge(dir.filePath("huge.txt"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 2 << 30 is 2147483648 bytes, the figure expected in the reason below.
    ASSERT_TRUE(huge.resize(qint64{2} << 30));  // sparse: no disk is used
    huge.close();
    LookupData* data = Ready();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Size(), 0U);
    ASSERT_EQ(troubles.size(), 1U);
    EXPECT_EQ(troubles[0].path, chosen);
    EXPECT_NE(troubles[0].reason.find("the file has 2147483648 bytes"), std::string::npos) << troubles[0].reason;
    Ready();
    EXPECT_TRUE(troubles.empty()) << "not read again while unchanged";
}

struct FormatCase {
    const char* name;
    Byte action;
    std::size_t records;
    const char* reason;
};

class BadFormat : public LookupFilesTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(BadFormat, NamesTheFileAndItsFirstWrongLine)
{
    const FormatCase& c = GetParam();
    chosen = test::WriteFile(dir, "items.txt", "A,1\r\nB\r\nC,3\r\nD,4,4\r\n");
    EXPECT_EQ(Ready(Items(c.action))->Size(), c.records);
    ASSERT_EQ(troubles.size(), 1U);
    EXPECT_EQ(troubles[0].text, LookupFiles::kFormatMismatchText);
    EXPECT_EQ(troubles[0].path, chosen);
    EXPECT_EQ(troubles[0].reason, c.reason);
    Ready(Items(c.action));
    // An unchanged file is not read again, so its fault is not reported twice.
    EXPECT_TRUE(troubles.empty()) << "said once per reading";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, BadFormat,
    ::testing::Values(
        FormatCase{"stop", BadFormatStop, 1,
                   "line 2: the record has 1 field, the layout wants 2 (a delimiter is missing). Reading stopped "
                   "there: 1 record was read."},
        FormatCase{"reformat", BadFormatReformat, 4,
                   "line 2: the record has 1 field, the layout wants 2 (a delimiter is missing). That line and 1 "
                   "line more were made to fit the layout."},
        FormatCase{"skip", BadFormatSkip, 2,
                   "line 2: the record has 1 field, the layout wants 2 (a delimiter is missing). That line and 1 "
                   "line more were left out."}));

TEST_F(LookupFilesTest, SavedToItsOwnFileTheCopyIsNotReadAgain)
{
    chosen = test::WriteFile(dir, "items.txt", "A,1\nB,2\n");
    LookupData* data = Ready();
    data->SetField(1, 1, "9");
    std::string error;
    ASSERT_TRUE(files.Save(0, chosen, error)) << error;
    // Save writes CRLF line ends even though the file was read with LF.
    EXPECT_EQ(test::ReadAll(chosen), "A,1\r\nB,9\r\n");
    EXPECT_EQ(Ready(), data);
    // The save changed the file, yet the copy is kept with its change count rather than read back.
    EXPECT_EQ(data->Changes(), 1) << "the same copy, not read again";

    const std::string other = dir.filePath("copy.txt").toStdString();
    ASSERT_TRUE(files.Save(0, other, error));
    EXPECT_EQ(test::ReadAll(other), "A,1\r\nB,9\r\n");
    // Saving elsewhere does not change the path the copy belongs to.
    EXPECT_EQ(files.Path(0), chosen);
}

TEST_F(LookupFilesTest, KeysReadOnceAreRememberedWithoutTheirBlanks)
{
    EXPECT_FALSE(files.ReadBefore(1, "A"));
    // The blanks around the key are dropped, so " A " is remembered as "A". Keys are remembered
    // per lookup number, and Clear forgets them all.
    files.MarkRead(1, " A ");
    EXPECT_TRUE(files.ReadBefore(1, "A"));
    EXPECT_FALSE(files.ReadBefore(0, "A"));
    files.Clear();
    EXPECT_FALSE(files.ReadBefore(1, "A"));
}

}  // namespace
}  // namespace kestrin
