#pragma once

#include <filesystem>

#include "platform/service.h"

namespace platform {

// Opens files with the program the system associates with them, through the toolkit's opener
// (never a shell).
class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens the file and brings its program to the front; false when that failed.
    virtual bool OpenFile(const std::filesystem::path& file) = 0;
};

inline Launcher& launcher() {
    return Service<Launcher>::Get();
}
inline void setLauncher(Launcher* launcher) {
    Service<Launcher>::Set(launcher);
}

}  // namespace platform
