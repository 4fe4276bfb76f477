#include "platform/held_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Held {
    int holds = 0;
    // Reads using `kept` now: the last of them closes it when the holds went meanwhile.
    int readers = 0;
    // The descriptor our reads share while the file is held.
    int kept = -1;
    // Opened by reads that began before the hold: they cannot be closed before it ends either.
    std::vector<int> strays;
};

struct HeldFiles {
    std::mutex mutex;
    std::map<std::pair<dev_t, ino_t>, Held> files;
};

// Never destroyed: a connection may still close while the process exits.
HeldFiles& heldFiles() {
    static HeldFiles* table = new HeldFiles;
    return *table;
}

// Takes one hold or one read off the file, and closes what was kept for it once neither is
// left.
void release(dev_t device, ino_t inode, int Held::*count) {
    HeldFiles& table = heldFiles();
    std::vector<int> done;
    {
        std::lock_guard lock(table.mutex);
        auto found = table.files.find({device, inode});
        if (found == table.files.end()) return;
        Held& held = found->second;
        --(held.*count);
        if (held.holds > 0 || held.readers > 0) return;
        done = std::move(held.strays);
        if (held.kept >= 0) done.push_back(held.kept);
        table.files.erase(found);
    }
    for (int fd : done) ::close(fd);
}

// Closes a descriptor of ours, or keeps it while its file is held.
void closeDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        HeldFiles& table = heldFiles();
        std::lock_guard lock(table.mutex);
        auto found = table.files.find({info.st_dev, info.st_ino});
        if (found != table.files.end() && found->second.holds > 0) {
            Held& held = found->second;
            if (held.kept < 0)
                held.kept = fd;
            else
                held.strays.push_back(fd);
            return;
        }
    }
    ::close(fd);
}

}  // namespace

FileHold::FileHold(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    held_ = true;
    HeldFiles& table = heldFiles();
    std::lock_guard lock(table.mutex);
    ++table.files[{device_, inode_}].holds;
}

FileHold::~FileHold() {
    if (held_) release(device_, inode_, &Held::holds);
}

ReadDescriptor::ReadDescriptor(const std::filesystem::path& file, int flags) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        HeldFiles& table = heldFiles();
        std::lock_guard lock(table.mutex);
        auto found = table.files.find({info.st_dev, info.st_ino});
        if (found != table.files.end() && found->second.holds > 0 && found->second.kept >= 0) {
            ++found->second.readers;
            fd_ = found->second.kept;
            shared_ = true;
            device_ = info.st_dev;
            inode_ = info.st_ino;
            return;
        }
    }
    fd_ = ::open(file.c_str(), flags);
}

ReadDescriptor::~ReadDescriptor() {
    if (shared_)
        release(device_, inode_, &Held::readers);
    else if (fd_ >= 0)
        closeDescriptor(fd_);
}

int ReadToEnd(int fd, std::string& data) {
    char chunk[65536];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(fd, chunk, sizeof chunk, offset);
        if (count == 0) return 0;
        if (count < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data.append(chunk, static_cast<size_t>(count));
        offset += count;
    }
}

bool IsHeld(dev_t device, ino_t inode) {
    HeldFiles& table = heldFiles();
    std::lock_guard lock(table.mutex);
    const auto found = table.files.find({device, inode});
    return found != table.files.end() && found->second.holds > 0;
}

}  // namespace platform
