/*
 * Supplies system facts from public fields that a test sets, and registers itself through
 * platform::setSystem for as long as it lives. RegisteredOwner throws std::runtime_error while
 * ownerFails is set. FileProductVersion gives empty text for a file that has no entry in
 * fileVersions. Every named mutex it creates returns true from TryLock.
 */
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/system.h"

namespace testing_support {

// System information set by the test; installs itself as the process's system while it lives.
class FakeSystem : public platform::System {
public:
    FakeSystem() { platform::setSystem(this); }
    ~FakeSystem() override { platform::setSystem(nullptr); }

    std::optional<std::string> RegisteredOwner() override {
        if (ownerFails) throw std::runtime_error("registry access denied");
        return owner;
    }
    std::string FileProductVersion(const std::filesystem::path& file) override {
        auto it = fileVersions.find(file);
        return it == fileVersions.end() ? std::string() : it->second;
    }
    std::string SystemLibraryVersion() override { return systemLibraryVersion; }
    // The name is ignored, so two mutexes made with the same name both return true from TryLock.
    std::unique_ptr<platform::NamedMutex> CreateNamedMutex(const std::string&) override {
        class AlwaysTaken : public platform::NamedMutex {
        public:
            bool TryLock() override { return true; }
        };
        return std::make_unique<AlwaysTaken>();
    }
    std::string ExecutableName() override { return executableName; }

    std::optional<std::string> owner;
    bool ownerFails = false;
    std::map<std::filesystem::path, std::string> fileVersions;
    std::string systemLibraryVersion;
    std::string executableName = "zorvik";
};

}  // namespace testing_support
