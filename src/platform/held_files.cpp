#include "platform/held_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Held {
    int holds = 0;
    std::vector<int> kept;
};

std::mutex heldMutex;
std::map<std::pair<dev_t, ino_t>, Held>& heldFiles() {
    static std::map<std::pair<dev_t, ino_t>, Held> files;
    return files;
}

}  // namespace

FileHold::FileHold(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    held_ = true;
    std::lock_guard lock(heldMutex);
    ++heldFiles()[{device_, inode_}].holds;
}

FileHold::~FileHold() {
    if (!held_) return;
    std::vector<int> kept;
    {
        std::lock_guard lock(heldMutex);
        auto found = heldFiles().find({device_, inode_});
        if (found == heldFiles().end() || --found->second.holds > 0) return;
        kept = std::move(found->second.kept);
        heldFiles().erase(found);
    }
    for (int fd : kept) ::close(fd);
}

bool IsHeld(dev_t device, ino_t inode) {
    std::lock_guard lock(heldMutex);
    return heldFiles().count({device, inode}) != 0;
}

void CloseDescriptor(int fd) {
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        std::lock_guard lock(heldMutex);
        auto found = heldFiles().find({info.st_dev, info.st_ino});
        if (found != heldFiles().end()) {
            found->second.kept.push_back(fd);
            return;
        }
    }
    ::close(fd);
}

}  // namespace platform
