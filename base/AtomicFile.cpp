/*
 * Replaces a file whole or not at all. Open follows the path through symbolic links, checks what
 * it names, removes abandoned temporaries beside it, and opens either an unnamed O_TMPFILE file in
 * the target's folder or a locked, randomly named hidden one. Write and Truncate act only on that
 * descriptor, and each fails with EBADF before a successful Open. Commit syncs the descriptor and
 * gives it the target's name, by linkat through /proc for the unnamed file or by rename for the
 * named one. Devices and FIFOs, when allowed, are written directly, and Commit only marks them
 * done.
 */
#include "base/AtomicFile.h"

#include "base/FileIo.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrin {

namespace {

constexpr char kTempMark[] = ".kestrin-";
// Bounds how many links WriteTargetOf follows, so a cycle of links ends the loop.
constexpr int kLinksFollowedMax = 40;  // as the kernel's own limit

// A process-wide switch read by every Open; tests turn it off through UseUnnamedFiles to reach the
// named-temporary path.
bool gUseUnnamedFiles = true;

std::string BaseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // "a/b.kpr" gives "b.kpr", a name without a slash is returned whole, and a path ending in a
    // slash gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME.kestrin-" for a temporary beside NAME.
std::string TempPrefix(const std::string& target)
{
    return "." + BaseName(target) + kTempMark;
}

std::string NewTempName(const std::string& folder, const std::string& target)
{
    // Seeded once and shared by every call; a clash of names is caught by O_EXCL or EEXIST at the
    // callers, which try again.
    static std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = TempPrefix(target);
    // Always six characters, the fixed length RemoveStaleTemporaries checks for.
    for (int i = 0; i < 6; ++i)
        name += kLetters[random() % (sizeof kLetters - 1)];
    return JoinPath(folder, name);
}

// Temporaries of ours beside `target` that no living process holds: a
// writer keeps its temporary locked until it is renamed or removed, and
// the lock goes with the process.
void RemoveStaleTemporaries(const std::string& folder, const std::string& target)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const std::string prefix = TempPrefix(target);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Only the prefix followed by exactly six characters counts, the shape NewTempName makes;
        // other names beside the target are left alone.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = JoinPath(folder, name);
        // O_NOFOLLOW keeps a link with such a name from being followed, and O_NONBLOCK keeps a
        // FIFO from blocking the open; a name that cannot be opened is skipped.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        // A live writer holds LOCK_EX, so a lock granted at once means no process owns the file
        // and only then is it unlinked; close releases the lock just taken.
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

std::string WriteTargetOf(const std::string& path)
{
    std::string target = path;
    // Each round replaces target by what its link points to; a name that is not a link, is
    // missing, or cannot be read ends the walk with the name reached.
    for (int i = 0; i < kLinksFollowedMax; ++i) {
        struct stat status {};
        if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return target;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), link, sizeof link);
        // A result that fills the buffer may have been cut, so it is not followed.
        if (n < 0 || n == static_cast<ssize_t>(sizeof link))
            return target;
        const std::string to(link, static_cast<std::size_t>(n));
        // A relative link resolves from the folder of the link: "/d/a" pointing at "b/c" becomes
        // "/d/b/c".
        target = to.front() == '/' ? to : JoinPath(FolderOf(target), to);
    }
    return target;  // a loop of links: opening it says so
}

void AtomicFile::UseUnnamedFiles(bool use)
{
    gUseUnnamedFiles = use;
}

bool AtomicFile::Fail(int error)
{
    // errno is set back to the code as well, so a caller can test errno after a false return as
    // after a system call.
    error_ = std::strerror(error);
    errno = error;
    return false;
}

// For reasons with no errno code; errno stays as it is.
bool AtomicFile::Fail(std::string reason)
{
    error_ = std::move(reason);
    return false;
}

bool AtomicFile::Open(const std::string& path, SpecialFile special)
{
    // Drops any earlier descriptor and unlinks any uncommitted temporary, so one object can be
    // opened again for another target.
    Close();
    error_.clear();
    committed_ = direct_ = false;
    target_ = WriteTargetOf(path);
    struct stat status {};
    // Its errno is read just below: a loop of links gives ELOOP, while a missing target (ENOENT)
    // goes on to be created.
    targetExists_ = ::stat(target_.c_str(), &status) == 0;
    if (!targetExists_ && errno == ELOOP)
        return Fail(ELOOP);
    if (targetExists_ && S_ISDIR(status.st_mode))
        return Fail(EISDIR);
    if (targetExists_ && !S_ISREG(status.st_mode)) {
        // Renaming over a device or a FIFO would put a plain file in its place.
        if (special == SpecialFile::Refuse)
            return Fail(std::string("it is not a regular file"));
        // No O_CREAT or O_TRUNC: the bytes go straight into the existing device or FIFO, and
        // Commit has nothing to rename.
        fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0)
            return Fail(errno);
        direct_ = true;
        return true;
    }
    // Only a file that may be written is replaced.
    if (targetExists_ && ::access(target_.c_str(), W_OK) != 0)
        return Fail(errno);
    folder_ = FolderOf(target_);
    // FolderOf gives "" for a bare name, meaning the current folder, which open and opendir need
    // spelled ".".
    if (folder_.empty())
        folder_ = ".";
    // Runs on every Open, so leftovers of killed writers go the next time the same target is
    // written.
    RemoveStaleTemporaries(folder_, target_);
    if (gUseUnnamedFiles) {
        fd_ = ::open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        // These errors mean the kernel or the file system has no unnamed files, so a named
        // temporary is tried; any other error, such as EACCES, ends Open.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Fail(errno);
    }
    if (fd_ < 0 && !OpenNamedTemporary())
        return false;
    // The replacement takes the permission bits of the file it replaces, setuid, setgid and sticky
    // included; a new file keeps 0666 reduced by the umask.
    if (targetExists_)
        ::fchmod(fd_, status.st_mode & 07777);
    return true;
}

bool AtomicFile::OpenNamedTemporary()
{
    // Only EEXIST tries another random name, up to 100 times; any other error fails at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath_ = NewTempName(folder_, target_);
        fd_ = ::open(tempPath_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_EX);  // alive: not to be taken for a stale one
            return true;
        }
        if (errno != EEXIST) {
            // Cleared so Close does not unlink a name this object never created.
            tempPath_.clear();
            return Fail(errno);
        }
    }
    tempPath_.clear();
    return Fail(EEXIST);
}

bool AtomicFile::Write(std::string_view bytes)
{
    if (fd_ < 0)
        return Fail(EBADF);
    // WriteAll fills error_ itself on failure.
    return WriteAll(fd_, bytes, error_);
}

bool AtomicFile::Truncate(std::int64_t size)
{
    if (fd_ < 0)
        return Fail(EBADF);
    // The offset moves to the new end too, so the next Write continues after the kept bytes
    // instead of leaving a hole.
    if (::ftruncate(fd_, size) != 0 || ::lseek(fd_, size, SEEK_SET) < 0)
        return Fail(errno);
    return true;
}

bool AtomicFile::LinkInPlace()
{
    // The unnamed file gets a name through its descriptor's entry in /proc.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    // AT_SYMLINK_FOLLOW links the file behind the /proc entry, not the entry; this succeeds only
    // while target_ does not exist.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;  // a new name
    if (errno != EEXIST)
        return Fail(errno);
    // Over an existing file: a name beside it for the moment of the rename.
    ::flock(fd_, LOCK_EX);
    // linkat cannot replace a name, so the file first gets a temporary name that rename moves over
    // the target in one step; the lock taken just before keeps RemoveStaleTemporaries in another
    // process from removing that name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = NewTempName(folder_, target_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST)
                continue;
            return Fail(errno);
        }
        if (::rename(temp.c_str(), target_.c_str()) == 0)
            return true;
        // errno is saved before unlink can change it, and the temporary name goes so no second
        // link to the file stays.
        const int error = errno;
        ::unlink(temp.c_str());
        return Fail(error);
    }
    return Fail(EEXIST);
}

bool AtomicFile::Commit()
{
    if (fd_ < 0)
        return Fail(EBADF);
    // A direct write has nothing to rename and a second Commit nothing more to do; both report
    // success.
    if (committed_ || direct_) {
        committed_ = true;
        return true;
    }
    // Synced before the rename or link, so the target does not name the new file before its bytes
    // are written out.
    if (::fsync(fd_) != 0)
        return Fail(errno);
    // An empty tempPath_ means the descriptor is an unnamed O_TMPFILE file.
    if (tempPath_.empty()) {
        if (!LinkInPlace())
            return false;
    } else {
        if (::rename(tempPath_.c_str(), target_.c_str()) != 0)
            return Fail(errno);
        // Cleared so Close does not unlink the name the file now has.
        tempPath_.clear();
    }
    committed_ = true;
    return true;
}

void AtomicFile::Close()
{
    // Only an uncommitted named temporary is removed; an unnamed one goes when its descriptor
    // closes.
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

}  // namespace kestrin
