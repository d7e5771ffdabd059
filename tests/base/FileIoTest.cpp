/*
 * Checks that file names survive the trip from raw bytes to QString and back even when they are
 * not valid UTF-8, that a name as the file dialog shows it resolves to the bytes on disk, that a
 * failed atomic write keeps the old file and leaves nothing behind, and the reasons given for a
 * file that cannot be read.
 */
#include "base/FileIo.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {
namespace {

TEST(FileNames, EveryPathTravelsThroughAQStringUnchanged)
{
    const std::string paths[] = {
        "/home/u/stock.KPR",
        "/home/u/caf\xC3\xA9.KPR",                    // UTF-8
        "/home/u/caf\xE9.KPR",                        // Latin-1
        "/x/\xC0\xAF/\xED\xA0\x80/\xF4\x90\x80\x80",  // overlong, a surrogate, beyond U+10FFFF
        "/x/\xF0\x9F\x93\xA6/\xE2\x82",               // four bytes; three cut short
        std::string("/x/\x80\xFF\xC3", 6),
    };
    // Each byte string must come back byte for byte, including the invalid UTF-8 ones, so decoding
    // has to keep undecodable bytes recoverable.
    for (const std::string& path : paths)
        EXPECT_EQ(EncodeFileName(DecodeFileName(path)), path) << path;
    EXPECT_EQ(DecodeFileName("/home/u/caf\xC3\xA9.KPR"), QStringLiteral("/home/u/café.KPR"));
    EXPECT_EQ(DecodeFileName("\xF0\x9F\x93\xA6"), QString::fromUtf8("\xF0\x9F\x93\xA6"));
    EXPECT_EQ(EncodeFileName(QStringLiteral("/tmp/Äpfel")), "/tmp/\xC3\x84pfel") << "a typed name is UTF-8";
    // For display, the Latin-1 byte E9 is shown as é.
    EXPECT_EQ(FileNameForDisplay("/tmp/caf\xE9.KPR"), QStringLiteral("/tmp/café.KPR"));
}

TEST(FileNames, ANameAsTheFileDialogShowsItFindsItsFile)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/M\xFCller";  // "Müller" in Latin-1
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string file = folder + "/caf\xE9.KPR";
    ASSERT_TRUE(WriteFileAtomically(file, "x"));
    // Qt shows each byte that is not UTF-8 as U+FFFD.
    const QString shown = QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size()));
    ASSERT_TRUE(shown.contains(QChar(0xFFFD)));
    // The shown name has U+FFFD where the non-UTF-8 bytes were, and it still maps back to the
    // exact bytes on disk.
    EXPECT_EQ(ResolveShownFileName(shown), file);
    // left(size - 8) drops the eight characters "café.KPR" (c, a, f, U+FFFD, ".", K, P, R) and
    // keeps the folder with its slash. A name not yet on disk resolves the folder part alone.
    EXPECT_EQ(ResolveShownFileName(shown.left(shown.size() - 8) + QStringLiteral("new.KPR")), folder + "/new.KPR")
        << "a new name in that folder";
    EXPECT_EQ(ResolveShownFileName(QStringLiteral("/tmp/plain.KPR")), "/tmp/plain.KPR");
    // Removed by hand before the temporary folder is deleted.
    RemoveFile(file);
    ::rmdir(folder.c_str());
}

TEST(FileNames, AtomicWriteKeepsTheOldFileOnFailureAndLeavesNoTemporary)
{
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/k.ini";
    ASSERT_TRUE(WriteFileAtomically(path, "one"));
    ASSERT_TRUE(WriteFileAtomically(path, "two"));
    EXPECT_EQ(ReadFileBytes(path, 100), "two");
    // Both fail: one because the parent folder is missing, the other because the target is a
    // folder.
    EXPECT_FALSE(WriteFileAtomically(dir.path().toStdString() + "/missing/k.ini", "x"));
    EXPECT_FALSE(WriteFileAtomically(dir.path().toStdString(), "x")) << "a folder";
    ::chmod(path.c_str(), 0444);
    if (::access(path.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(WriteFileAtomically(path, "three")) << "a read-only file is not replaced";
    }
    ::chmod(path.c_str(), 0644);
    // Only k.ini remains, so none of the failed writes left a temporary.
    EXPECT_EQ(FilesInFolder(dir.path().toStdString(), ""), std::vector<std::string>{"k.ini"});
    EXPECT_EQ(FileSize(path), 3);
    // A name that does not exist gives -1.
    EXPECT_EQ(FileSize(path + "x"), -1);
}

TEST(FileNames, AFileThatCannotBeReadGetsTheSystemsReason)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Both a missing file and a missing parent folder give the system's ENOENT text.
    EXPECT_EQ(CannotReadReason(folder + "/missing.KPR"), "No such file or directory");
    EXPECT_EQ(CannotReadReason(folder), "it is a folder");
    EXPECT_EQ(CannotReadReason("/dev/null"), "it is not a regular file");
    EXPECT_EQ(CannotReadReason(folder + "/missing/a.KPR"), "No such file or directory");
}

}  // namespace
}  // namespace kestrin
