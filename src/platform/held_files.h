#pragma once

#include <sys/types.h>

#include <filesystem>

namespace platform {

// Closing any descriptor of a file drops every POSIX lock the process holds on it, whichever
// descriptor took them. While a file is held (the library, which its connections lock), a
// descriptor that our own reads opened on it is kept open instead of closed, and closed once
// the last hold of the file goes.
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

// Closes a descriptor of ours, or keeps it open while its file is held.
void CloseDescriptor(int fd);

// Whether the file of this device and inode is held now.
bool IsHeld(dev_t device, ino_t inode);

}  // namespace platform
