#include "platform/system.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/service.h"
#include "platform/special_folders.h"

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
        if (fd_ < 0) fd_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return false;
        locked_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        return locked_;
    }

private:
    fs::path lockFile_;
    int fd_ = -1;
    bool locked_ = false;
};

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
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    fs::path folder = runtime && *runtime ? fs::path(runtime) : SpecialFolders::Temporary();
    return std::make_unique<FlockMutex>(folder / (name + ".lock"));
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
