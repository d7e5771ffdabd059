/*
 * Checks that RecordFile, opened to replace or append a data file, stores each record followed by
 * CR LF, keeps only whole records when a write fails, leaves an existing file untouched until the
 * first record is stored and reports why a path cannot be opened. A full disk is simulated in the
 * process with the file-size resource limit, or for root with a 16 KiB tmpfs. Most cases also
 * check that the directory holds one file afterwards, so no second file is left beside the data
 * file.
 */
#include "link/RecordFile.h"

#include "base/FileIo.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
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
        // SIGXFSZ is ignored first, because a write past RLIMIT_FSIZE would otherwise kill the
        // test process; ignored, the write comes back short or fails. Only the soft limit changes,
        // and the hard limit read into old_ is kept.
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
    // Counts regular files, hidden ones included, so a dot-named leftover file would also be
    // counted.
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
        // With no earlier content only the path is built, so Open has to create the file;
        // otherwise the file is written first and its path used.
        const std::string path = c.before.empty() ? JoinPath(dir.path().toStdString(), "data.txt")
                                                  : test::WriteFile(dir, "data.txt", c.before);
        RecordFile file;
        ASSERT_TRUE(file.Open(path, c.mode)) << c.name;
        ASSERT_TRUE(file.Store("first")) << c.name;
        {
            // The limit is the expected final size plus 3: for the new file, the 7 bytes of
            // "first\r\n" plus 3 give 10. So only 3 of the 8 bytes of "second\r\n" fit, and the
            // file must read back as exactly the 7 bytes.
            const FullDisk full(static_cast<rlim_t>(c.after.size() + 3));
            EXPECT_FALSE(file.Store("second")) << c.name << ": only 3 of its 8 bytes fit";
        }
        file.Close();
        EXPECT_EQ(test::ReadAll(path), c.after) << c.name;
        // No other file may be left in the directory after the failed write.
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
        // Only 3 bytes are allowed, while "first\r\n" needs 7.
        const FullDisk full(3);
        EXPECT_FALSE(failed.Store("first"));
    }
    EXPECT_EQ(test::ReadAll(path), "old data\r\n") << "a first record that could not be written replaces nothing";
    EXPECT_EQ(FilesIn(dir), 1u);

    RecordFile file;
    ASSERT_TRUE(file.Open(path, RecordFile::Mode::Replace));
    ASSERT_TRUE(file.Store("first"));
    // The file is read while still open, so the record must already be on disk when Store returns.
    EXPECT_EQ(test::ReadAll(path), "first\r\n") << "flushed, before the terminal is told";
    // A NUL and a byte above 127 are stored byte for byte: 7 + 2 + 2 gives the 11 bytes expected
    // below.
    ASSERT_TRUE(file.Store(std::string("\0\xFF", 2)));
    file.Close();
    EXPECT_EQ(test::ReadAll(path), std::string("first\r\n\0\xFF\r\n", 11));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file's permissions stay";
    EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(RecordFile, AddedRecordsStartOnALineOfTheirOwn)
{
    struct Case {
        std::string before;
        bool newLine;
        std::string after;
    };
    // StartsNewLine is true only for content that does not end in LF. A trailing lone CR gets just
    // the LF that completes it, as "OLD\r" shows, and an empty file needs nothing.
    const Case cases[] = {
        {"OLD", true, "OLD\r\nREC\r\n"},  {"OLD\r", true, "OLD\r\nREC\r\n"},
        {"OLD\n", false, "OLD\nREC\r\n"}, {"OLD\r\n", false, "OLD\r\nREC\r\n"},
        {"", false, "REC\r\n"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const std::string path = test::WriteFile(dir, "data.txt", c.before);
        {
            RecordFile none;
            ASSERT_TRUE(none.Open(path, RecordFile::Mode::Append));
            EXPECT_EQ(none.StartsNewLine(), c.newLine) << c.before;
        }
        // The pending line end is written with the first record, never by Open or Close alone.
        EXPECT_EQ(test::ReadAll(path), c.before) << "no record, no line end";
        RecordFile file;
        ASSERT_TRUE(file.Open(path, RecordFile::Mode::Append));
        ASSERT_TRUE(file.Store("REC"));
        // After one record the line end has already been supplied.
        EXPECT_FALSE(file.StartsNewLine()) << "once";
        file.Close();
        EXPECT_EQ(test::ReadAll(path), c.after) << c.before;
    }
}

TEST(RecordFile, ADataFileThatCannotBeWrittenGivesTheSystemsReason)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string fifo = JoinPath(folder, "fifo");
    // The FIFO must be refused as not a regular file, and the last check shows it is still a FIFO
    // afterwards.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(folder.c_str(), JoinPath(folder, "link").c_str()), 0);
    // The missing parent directory gives ENOENT, so Open creates no directories.
    const struct {
        std::string path;
        RecordFile::Mode mode;
        std::string reason;
    } cases[] = {
        {folder, RecordFile::Mode::Replace, std::strerror(EISDIR)},
        {folder, RecordFile::Mode::Append, std::strerror(EISDIR)},
        {JoinPath(folder, "link"), RecordFile::Mode::Replace, std::strerror(EISDIR)},
        {fifo, RecordFile::Mode::Replace, "it is not a regular file"},
        {fifo, RecordFile::Mode::Append, "it is not a regular file"},
        {JoinPath(folder, "none/data.txt"), RecordFile::Mode::Replace, std::strerror(ENOENT)},
    };
    for (const auto& c : cases) {
        RecordFile file;
        EXPECT_FALSE(file.Open(c.path, c.mode)) << c.path;
        // ErrorString gives the strerror text for system failures and its own wording for a FIFO.
        EXPECT_EQ(file.ErrorString(), c.reason) << c.path;
    }
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST(RecordFile, ADiskThatFillsSaysSo)
{
    // A small file system of its own, which root can make; elsewhere skipped.
    QTemporaryDir dir;
    const std::string mountPoint = dir.path().toStdString();
    // Mounting needs privileges; without them the test is skipped, not failed.
    if (::mount("kestrin-test", mountPoint.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    const struct Unmount {
        std::string at;
        // Detaches the tmpfs when the test leaves, even through a failed ASSERT. Declared before
        // path and kept, so the file is read before it is unmounted.
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string path = JoinPath(mountPoint, "data.txt");
    bool full = false;
    {
        RecordFile file;
        ASSERT_TRUE(file.Open(path, RecordFile::Mode::Replace));
        // At most 1000 records of 202 bytes, far more than 16 KiB, so the loop ends on the first
        // failed Store.
        for (int i = 0; i < 1000 && !full; ++i)
            full = !file.Store(std::string(200, 'r'));
        EXPECT_TRUE(full);
        EXPECT_EQ(file.ErrorString(), std::strerror(ENOSPC));
    }
    const std::string kept = test::ReadAll(path);
    // 202 is 200 'r' plus CR LF, so any partial record would break the multiple.
    EXPECT_EQ(kept.size() % 202, 0u) << "whole records only";
}

}  // namespace
}  // namespace kestrin
