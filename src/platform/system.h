#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A mutex shared between processes by name; released when the object goes.
class NamedMutex {
public:
    virtual ~NamedMutex() = default;
    // Takes the mutex without waiting; true when this process now holds it.
    virtual bool TryLock() = 0;
};

// What the Windows program read from the registry and version resources.
class System {
public:
    virtual ~System() = default;
    // The computer's registered owner, nullopt when it cannot be read.
    virtual std::optional<std::string> RegisteredOwner() = 0;
    // The product version of a file's version resource; empty when it has none.
    virtual std::string FileProductVersion(const std::filesystem::path& file) = 0;
    // The version text of the operating system's own library.
    virtual std::string SystemLibraryVersion() = 0;
    virtual std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name) = 0;
    // The executable's file name, without its folder.
    virtual std::string ExecutableName() = 0;
};

// Full name from the password database, kernel release from uname, flock on a lock file.
class LinuxSystem : public System {
public:
    std::optional<std::string> RegisteredOwner() override;
    std::string FileProductVersion(const std::filesystem::path& file) override;
    std::string SystemLibraryVersion() override;
    std::unique_ptr<NamedMutex> CreateNamedMutex(const std::string& name) override;
    std::string ExecutableName() override;
};

// The process-wide instance; a LinuxSystem unless a test sets another.
System& system();
void setSystem(System* system);

}  // namespace platform
