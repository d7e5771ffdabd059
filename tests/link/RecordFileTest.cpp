#include "link/RecordFile.h"

#include "base/FileIo.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

namespace kestrin {
namespace {

// From now until the end of the scope, no file may grow beyond `bytes`, as
// on a full disk: a write past it is cut short, the next one fails.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit old_{};
};

std::size_t FilesIn(const QTemporaryDir& dir)
{
    return static_cast<std::size_t>(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size());
}

TEST(RecordFile, AFailedWriteLeavesTheLastCompleteRecord)
{
    struct Case {
        const char* name;
        RecordFile::Mode mode;
        std::string before;  // "" for no file
        std::string after;
    };
    const Case cases[] = {
        {"new file", RecordFile::Mode::Replace, "", "first\r\n"},
        {"replaced file", RecordFile::Mode::Replace, "old data\r\n", "first\r\n"},
        {"added to", RecordFile::Mode::Append, "old data\r\n", "old data\r\nfirst\r\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::string path = c.before.empty() ? JoinPath(dir.path().toStdString(), "data.txt")
                                                  : test::WriteFile(dir, "data.txt", c.before);
        RecordFile file;
        ASSERT_TRUE(file.Open(path, c.mode)) << c.name;
        ASSERT_TRUE(file.Store("first")) << c.name;
        {
            const FullDisk full(static_cast<rlim_t>(c.after.size() + 3));
            EXPECT_FALSE(file.Store("second")) << c.name << ": only 3 of its 8 bytes fit";
        }
        file.Close();
        EXPECT_EQ(test::ReadAll(path), c.after) << c.name;
        EXPECT_EQ(FilesIn(dir), 1u) << c.name;
    }
}

TEST(RecordFile, AnExistingFileChangesOnlyWithTheFirstRecord)
{
    QTemporaryDir dir;
    const std::string path = test::WriteFile(dir, "data.txt", "old data\r\n");
    ::chmod(path.c_str(), 0640);
    {
        RecordFile nothing;
        ASSERT_TRUE(nothing.Open(path, RecordFile::Mode::Replace));
        nothing.Close();
        EXPECT_EQ(test::ReadAll(path), "old data\r\n") << "no record: the file as it was";
    }
    {
        RecordFile failed;
        ASSERT_TRUE(failed.Open(path, RecordFile::Mode::Replace));
        const FullDisk full(3);
        EXPECT_FALSE(failed.Store("first"));
    }
    EXPECT_EQ(test::ReadAll(path), "old data\r\n") << "a first record that could not be written replaces nothing";
    EXPECT_EQ(FilesIn(dir), 1u);

    RecordFile file;
    ASSERT_TRUE(file.Open(path, RecordFile::Mode::Replace));
    ASSERT_TRUE(file.Store("first"));
    EXPECT_EQ(test::ReadAll(path), "first\r\n") << "flushed, before the terminal is told";
    ASSERT_TRUE(file.Store(std::string("\0\xFF", 2)));
    file.Close();
    EXPECT_EQ(test::ReadAll(path), std::string("first\r\n\0\xFF\r\n", 11));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions stay";
    EXPECT_EQ(FilesIn(dir), 1u);
}

} // namespace
} // namespace kestrin
