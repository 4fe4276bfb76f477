#pragma once

#include "platform/launcher.h"

namespace platform_qt {

// Opens a file with its associated program through QDesktopServices.
class QtLauncher : public platform::Launcher {
public:
    bool OpenFile(const std::filesystem::path& file) override;
};

}  // namespace platform_qt
