#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/held_files.h"

namespace platform {

namespace fs = std::filesystem;

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    // Not blocking: opening a FIFO for reading would wait for a writer.
    const ReadDescriptor file(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::string data;
    if (info.st_size > 0) data.reserve(static_cast<size_t>(info.st_size));
    // A read that fails part-way is a failure, not a shorter file.
    if (ReadToEnd(file.fd(), data) != 0) return std::nullopt;
    return data;
}

namespace {

[[noreturn]] void throwErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The file a write to the path lands in: links are followed to their target, so that a
// linked file is updated rather than replaced by a plain one.
fs::path followLinks(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error) throw std::system_error(error, "Cannot read the link " + path.string());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    errno = ELOOP;
    throwErrno("Cannot follow the links of " + path.string());
}

bool isTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A save killed before its rename leaves its temporary file behind. A save still running
// holds a lock on its own, so only files nobody locks are removed.
void removeLeftovers(const fs::path& folder, const std::string& prefix) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isTemporaryName(name, prefix)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

// A new temporary file beside the target, locked so that no other save takes it for a
// leftover.
int createLockedTemporary(std::string& name, const std::string& pattern) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = pattern;
        const int fd = ::mkstemp(name.data());
        if (fd < 0) return -1;
        // A folder without locks gets it unlocked; there no leftover is ever removed.
        if (::flock(fd, LOCK_EX) != 0) return fd;
        struct stat info {};
        // Another save may have taken it for a leftover before the lock was ours.
        if (::fstat(fd, &info) != 0 || info.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void WriteFileAtomically(const fs::path& requested, std::string_view data, fs::perms newFileMode) {
    const fs::path path = followLinks(requested);
    mode_t mode = static_cast<mode_t>(newFileMode);
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        // A device or a FIFO is never replaced by a plain file.
        if (!S_ISREG(existing.st_mode)) {
            errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
            throwErrno("Cannot replace " + path.string() + ": it is not a regular file");
        }
        // A file held open elsewhere in the process (the library) would be swapped from under
        // its connection, whose later writes would go to a file that no longer has a name.
        if (platform::IsHeld(existing.st_dev, existing.st_ino)) {
            errno = EBUSY;
            throwErrno("Cannot replace " + path.string() + ": it is in use");
        }
        mode = existing.st_mode & 07777;
    }

    const std::string prefix = "." + path.filename().string() + ".";
    removeLeftovers(path.parent_path(), prefix);
    std::string tempName;
    int fd = createLockedTemporary(tempName, (path.parent_path() / (prefix + "XXXXXX")).string());
    if (fd < 0) throwErrno("Cannot create a temporary file beside " + path.string());
    auto fail = [&](const std::string& what) {
        int saved = errno;
        ::close(fd);
        ::unlink(tempName.c_str());
        errno = saved;
        throwErrno(what);
    };
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("Cannot write " + path.string());
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fchmod(fd, mode) != 0) fail("Cannot set the mode of " + path.string());
    if (::fsync(fd) != 0) fail("Cannot flush " + path.string());
    // Renamed while still locked, so that no other save can take it for a leftover; the
    // bytes are flushed already.
    if (::rename(tempName.c_str(), path.c_str()) != 0) fail("Cannot replace " + path.string());
    ::close(fd);
}

void CreatePrivateFolders(const fs::path& folder, std::error_code& error) {
    error.clear();
    if (folder.empty() || fs::is_directory(folder, error)) return;
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        CreatePrivateFolders(parent, error);
        if (error) return;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        error = std::error_code(errno, std::generic_category());
}

bool IsFolderWritable(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace platform
