#include "platform/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/service.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

class FlockMutex : public NamedMutex {
public:
    explicit FlockMutex(fs::path lockFile) : lockFile_(std::move(lockFile)) {}
    ~FlockMutex() override {
        if (fd_ >= 0) ::close(fd_);
    }
    bool TryLock() override {
        if (locked_) return true;
        if (lockFile_.empty()) return false;
        if (fd_ < 0)
            fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) return false;
        locked_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        return locked_;
    }

private:
    fs::path lockFile_;
    int fd_ = -1;
    bool locked_ = false;
};

// Without a runtime folder the lock files live in a folder of the user's own in the shared
// temporary folder, so that every process of the user finds the same file. Empty when that
// folder is not safely the user's (someone else made it, or it is a link).
fs::path sharedLockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return fs::path(runtime);
    std::error_code error;
    fs::path shared = fs::temp_directory_path(error);
    if (error) shared = "/tmp";
    shared /= "zorvik-" + std::to_string(::geteuid());
    ::mkdir(shared.c_str(), 0700);
    struct stat info {};
    if (::lstat(shared.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return {};
    return shared;
}

}  // namespace

std::optional<std::string> LinuxSystem::RegisteredOwner() {
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry) return std::nullopt;
    // The GECOS field holds the full name before its first comma.
    std::string fullName = entry->pw_gecos ? entry->pw_gecos : "";
    fullName = fullName.substr(0, fullName.find(','));
    if (!fullName.empty()) return fullName;
    if (entry->pw_name && *entry->pw_name) return std::string(entry->pw_name);
    return std::nullopt;
}

std::string LinuxSystem::FileProductVersion(const fs::path&) {
    // Linux files carry no version resource.
    return {};
}

std::string LinuxSystem::SystemLibraryVersion() {
    utsname info{};
    if (::uname(&info) != 0) return {};
    return info.release;
}

std::unique_ptr<NamedMutex> LinuxSystem::CreateNamedMutex(const std::string& name) {
    const fs::path folder = sharedLockFolder();
    return std::make_unique<FlockMutex>(folder.empty() ? fs::path() : folder / (name + ".lock"));
}

std::string LinuxSystem::ExecutableName() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string("zorvik") : exe.filename().string();
}

System& system() {
    if (!Service<System>::Has()) {
        static LinuxSystem defaultSystem;
        Service<System>::Set(&defaultSystem);
    }
    return Service<System>::Get();
}

void setSystem(System* system) {
    Service<System>::Set(system);
}

}  // namespace platform
