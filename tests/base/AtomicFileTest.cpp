/*
 * Checks how the atomic writer treats each kind of target, that reads of regular files refuse
 * FIFOs and folders without blocking, and that a writer process killed partway leaves the old
 * contents in place. Small helpers build names inside a fresh QTemporaryDir, report a name's own
 * type without following links, and list every entry in the folder, including hidden ones. Each
 * case then checks what is left on disk. The kill test switches the process-wide unnamed-file
 * setting on and off, and sets it back to true at the end, so tests that run after it see that
 * setting.
 */
#include "base/AtomicFile.h"
#include "base/FileIo.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrin {
namespace {

std::string Path(const QTemporaryDir& dir, const std::string& name)
{
    return JoinPath(dir.path().toStdString(), name);
}

// lstat does not follow links, so a symlink reports S_IFLNK rather than its target's type. A name
// that does not exist gives 0, which no case table entry uses as a type.
mode_t TypeOf(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Hidden and System are included so that dot-named temporaries, FIFOs and device nodes are listed
// too. Sorting by name makes the lists comparable with QStringList equality.
QStringList Names(const QTemporaryDir& dir)
{
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Each row names a way to create "t" and the special-file policy to write it with. It then gives
// the expected result, the error text, which name ends up holding "new" and the type "t" must
// keep. For links, the bytes land in the final target and "t" stays a link.
TEST(AtomicFile, EachKindOfTargetHasOneRule)
{
    struct Case {
        const char* name;
        std::function<bool(const QTemporaryDir&)> make;  // false: cannot be made here
        SpecialFile special;
        bool written;
        std::string reason;
        std::string file;  // what holds the bytes afterwards ("" none)
        mode_t type;       // the type "t" has afterwards
    };
    // Makes the plain file "old" that the live-link case points "t" at.
    const auto regular = [](const QTemporaryDir& d) { return WriteFileAtomically(Path(d, "old"), "old"); };
    const auto link = [](const QTemporaryDir& d, const char* to) { return ::symlink(to, Path(d, "t").c_str()) == 0; };
    const auto fifo = [](const QTemporaryDir& d) { return ::mkfifo(Path(d, "t").c_str(), 0600) == 0; };
    // The same device as /dev/null, under a name of our own.
    const auto device = [](const QTemporaryDir& d) {
        // mknod of a character device usually needs privilege. When it fails, make returns false
        // and the case is skipped rather than failed.
        return ::mknod(Path(d, "t").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    };
    // In the chained case "t" points to "mid", which points to the missing "made". The write
    // follows both links and creates "made", and "t" is left a link.
    const Case cases[] = {
        {"a regular file", [](const QTemporaryDir& d) { return WriteFileAtomically(Path(d, "t"), "old"); },
         SpecialFile::Refuse, true, "", "t", S_IFREG},
        {"a new name", [](const QTemporaryDir&) { return true; }, SpecialFile::Refuse, true, "", "t", S_IFREG},
        {"a live link", [&](const QTemporaryDir& d) { return regular(d) && link(d, "old"); }, SpecialFile::Refuse, true,
         "", "old", S_IFLNK},
        {"a dangling link", [&](const QTemporaryDir& d) { return link(d, "made"); }, SpecialFile::Refuse, true, "",
         "made", S_IFLNK},
        {"a dangling link to a dangling link",
         [&](const QTemporaryDir& d) { return ::symlink("made", Path(d, "mid").c_str()) == 0 && link(d, "mid"); },
         SpecialFile::Refuse, true, "", "made", S_IFLNK},
        {"a folder", [](const QTemporaryDir& d) { return ::mkdir(Path(d, "t").c_str(), 0700) == 0; },
         SpecialFile::WriteDirectly, false, std::strerror(EISDIR), "", S_IFDIR},
        {"a link to a folder",
         [&](const QTemporaryDir& d) { return ::mkdir(Path(d, "f").c_str(), 0700) == 0 && link(d, "f"); },
         SpecialFile::WriteDirectly, false, std::strerror(EISDIR), "", S_IFLNK},
        {"a FIFO, refused", fifo, SpecialFile::Refuse, false, "it is not a regular file", "", S_IFIFO},
        {"a device, refused", device, SpecialFile::Refuse, false, "it is not a regular file", "", S_IFCHR},
        {"a device, written to", device, SpecialFile::WriteDirectly, true, "", "", S_IFCHR},
        {"a link to a device",
         [&](const QTemporaryDir& d) {
             return ::mknod(Path(d, "n").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 && link(d, "n");
         },
         SpecialFile::Refuse, false, "it is not a regular file", "", S_IFLNK},
    };
    // Every case gets its own temporary folder, so nothing left by one case can affect the next.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        if (!c.make(dir)) {
            // errno is whatever the failing call in make left behind.
            std::printf("skipped \"%s\": %s\n", c.name, std::strerror(errno));
            continue;
        }
        std::string error;
        EXPECT_EQ(WriteFileAtomically(Path(dir, "t"), "new", &error, c.special), c.written) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        // The type of "t" afterwards shows the writer did not swap a link or special file for a
        // regular file.
        EXPECT_EQ(TypeOf(Path(dir, "t")), c.type) << c.name;
        if (!c.file.empty()) {
            EXPECT_EQ(ReadFileBytes(Path(dir, c.file), 100), "new") << c.name;
        }
        // The folder's joined entry names must not contain "kestrin", so any leftover temporary
        // whose name holds that word fails the case.
        EXPECT_FALSE(Names(dir).join(QLatin1Char(' ')).contains(QLatin1String("kestrin"))) << c.name;
    }
}

TEST(AtomicFile, AFifoIsWrittenToWhenAsked)
{
    QTemporaryDir dir;
    const std::string fifo = Path(dir, "pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read end is opened non-blocking first. Without a reader, opening the FIFO for writing
    // would block or fail.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(WriteFileAtomically(fifo, "through", nullptr, SpecialFile::WriteDirectly));
    char got[16] = {};
    // 7 is the length of "through". The buffer is zero-filled, so what was read is NUL-terminated
    // for EXPECT_STREQ.
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    ::close(reader);
    // Writing through a FIFO leaves it a FIFO. It is not replaced by a regular file.
    EXPECT_EQ(TypeOf(fifo), static_cast<mode_t>(S_IFIFO));
}

TEST(AtomicFile, ReadersRefuseWhatIsNotARegularFileWithoutWaiting)
{
    QTemporaryDir dir;
    const std::string fifo = Path(dir, "Kestrin.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string bytes = "stale";
    std::string reason;
    // A FIFO with no writer is refused at once. On failure, bytes is emptied rather than left as
    // "stale".
    EXPECT_FALSE(ReadRegularFile(fifo, 100, bytes, &reason)) << "returns at once: no writer is waited for";
    EXPECT_EQ(reason, "it is not a regular file");
    EXPECT_EQ(bytes, "");
    // The folder's own path is refused with a reason of its own.
    EXPECT_FALSE(ReadRegularFile(dir.path().toStdString(), 100, bytes, &reason));
    EXPECT_EQ(reason, "it is a folder");

    const std::string file = Path(dir, "f");
    ASSERT_TRUE(WriteFileAtomically(file, "0123456789"));
    bool cut = false;
    // A limit of 4 on the 10-byte file returns "0123" and sets cut. A limit equal to the size, 10,
    // returns everything with cut false, so cut means bytes remained past the limit.
    ASSERT_TRUE(ReadRegularFile(file, 4, bytes, &reason, &cut));
    EXPECT_EQ(bytes, "0123");
    EXPECT_TRUE(cut);
    ASSERT_TRUE(ReadRegularFile(file, 10, bytes, &reason, &cut));
    EXPECT_EQ(bytes, "0123456789");
    EXPECT_FALSE(cut);
}

// A child process that starts a write of `path` and is killed before it ends.
void KilledWhileWriting(const std::string& path)
{
    // The child opens and writes 100000 bytes, then kills itself with SIGKILL before any close, so
    // the write is never finished. If Open or Write fails, it exits with 1 instead, and the
    // parent's WIFSIGNALED check fails.
    const pid_t child = ::fork();
    if (child == 0) {
        AtomicFile file;
        if (file.Open(path) && file.Write(std::string(100000, 'x')))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Ensures the child really died by SIGKILL, not by a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST(AtomicFile, AKilledWriteLeavesTheOldFileAndNothingElse)
{
    // Runs the same three kills once with unnamed temporaries and once with named ones.
    for (const bool unnamed : {true, false}) {
        AtomicFile::UseUnnamedFiles(unnamed);
        QTemporaryDir dir;
        const std::string path = Path(dir, "p.KPR");
        ASSERT_TRUE(WriteFileAtomically(path, "old"));
        for (int i = 0; i < 3; ++i)
            KilledWhileWriting(path);
        EXPECT_EQ(ReadFileBytes(path, 100), "old");
        if (unnamed) {
            // With unnamed temporaries, only the target's own name may be listed.
            EXPECT_EQ(Names(dir), QStringList{QStringLiteral("p.KPR")}) << "an unnamed file leaves no name";
        } else {
            EXPECT_EQ(Names(dir).size(), 2) << "the last killed write's temporary; each write removed the one before";
            // The next write removes the stale one, and keeps a temporary in use.
            AtomicFile live;
            // live keeps a named temporary open while another write runs. The count staying at 2
            // shows that write removed only the stale temporary, not the one in use.
            ASSERT_TRUE(live.Open(Path(dir, "p.KPR")));
            ASSERT_TRUE(WriteFileAtomically(path, "new"));
            EXPECT_EQ(Names(dir).size(), 2) << Names(dir).join(QLatin1Char(' ')).toStdString();
            live.Close();
            // After live.Close() the folder holds only the target, still reading "new". Closing a
            // file that was only opened removes its temporary without replacing the target.
            EXPECT_EQ(Names(dir), QStringList{QStringLiteral("p.KPR")});
            EXPECT_EQ(ReadFileBytes(path, 100), "new");
        }
    }
    // Restores the default so later tests use unnamed files.
    AtomicFile::UseUnnamedFiles(true);
}

}  // namespace
}  // namespace kestrin
