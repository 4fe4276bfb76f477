#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "store/access_stamps.h"

namespace testing_support {

// Drives the preloaded slow disk (tests/support/slow_disk): while stalled, a sync of the
// library or its journal on the access stamps' thread waits until Answer.
class SlowDisk {
public:
    SlowDisk(const std::filesystem::path& library, const std::filesystem::path& folder)
        : gate_(folder / "slow-disk-gate") {
        ::setenv("ZORVIK_SLOW_DISK_FILE", library.c_str(), 1);
        ::setenv("ZORVIK_SLOW_DISK_THREAD", AccessStamps::kThreadName, 1);
        ::setenv("ZORVIK_SLOW_DISK_GATE", gate_.c_str(), 1);
    }
    ~SlowDisk() { Answer(); }
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;

    // Whether the slow disk is in the process: the tests run with it preloaded.
    static bool Loaded() { return ::dlsym(RTLD_DEFAULT, "zorvik_slow_disk_loaded") != nullptr; }

    // The next sync of the stamps' thread waits.
    void Stall() { std::ofstream(gate_).put('1'); }
    // Until a sync waits; false when none did within the limit.
    bool WaitUntilStalled(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(stalledMark())) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // The disk answers: the waiting sync goes on.
    void Answer() {
        std::error_code error;
        std::filesystem::remove(gate_, error);
        std::filesystem::remove(stalledMark(), error);
    }

private:
    std::filesystem::path stalledMark() const { return gate_.string() + ".stalled"; }
    std::filesystem::path gate_;
};

}  // namespace testing_support
