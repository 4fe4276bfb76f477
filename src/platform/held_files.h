#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace platform {

// Closing any descriptor of a file drops every POSIX lock the process holds on it, whichever
// descriptor took them. While a file is held (the library, which its connections lock), our
// own reads of it share one descriptor that stays open until the last hold of the file goes.
class FileHold {
public:
    // Holds nothing when the file cannot be found.
    explicit FileHold(const std::filesystem::path& file);
    ~FileHold();
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

private:
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool held_ = false;
};

// A descriptor to read a file through: the one kept for it while the file is held, else one of
// its own that goes with this. Read it with pread: a kept descriptor is shared.
class ReadDescriptor {
public:
    // fd() is -1 when the file cannot be opened, with errno telling why.
    ReadDescriptor(const std::filesystem::path& file, int flags);
    ~ReadDescriptor();
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;

    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool shared_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

// Reads from the start of the descriptor to its end; 0, or the errno of the read that failed.
int ReadToEnd(int fd, std::string& data);

// Whether the file of this device and inode is held now.
bool IsHeld(dev_t device, ino_t inode);

}  // namespace platform
