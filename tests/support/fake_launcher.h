#pragma once

#include <filesystem>
#include <vector>

#include "platform/launcher.h"

namespace testing_support {

// Records the files it was asked to open; installs itself while it lives.
class FakeLauncher : public platform::Launcher {
public:
    FakeLauncher() { platform::setLauncher(this); }
    ~FakeLauncher() override { platform::setLauncher(nullptr); }

    bool OpenFile(const std::filesystem::path& file) override {
        opened.push_back(file);
        return true;
    }

    std::vector<std::filesystem::path> opened;
};

}  // namespace testing_support
