#pragma once

#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "store/access_stamps.h"

namespace testing_support {

// Drives the preloaded slow disk (tests/support/slow_disk): while stalled, a sync of the
// library or its journal on the access stamps' thread waits until Answer, or for a minute at
// most.
class SlowDisk {
public:
    SlowDisk(const std::filesystem::path& library, const std::filesystem::path& folder)
        : library_(library), gate_(folder / "slow-disk-gate") {
        ::setenv("ZORVIK_SLOW_DISK_FILE", library.c_str(), 1);
        ::setenv("ZORVIK_SLOW_DISK_THREAD", AccessStamps::kThreadName, 1);
        ::setenv("ZORVIK_SLOW_DISK_GATE", gate_.c_str(), 1);
    }
    ~SlowDisk() { Answer(); }
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;

    // What a program of the test's own needs in its environment to run over the slow disk.
    std::vector<std::string> Environment(const char* preload) const {
        return {std::string("LD_PRELOAD=") + preload, "ZORVIK_SLOW_DISK_FILE=" + library_.string(),
                std::string("ZORVIK_SLOW_DISK_THREAD=") + AccessStamps::kThreadName,
                "ZORVIK_SLOW_DISK_GATE=" + gate_.string()};
    }

    // Whether the slow disk is in the process: the tests run with it preloaded.
    static bool Loaded() { return ::dlsym(RTLD_DEFAULT, "zorvik_slow_disk_loaded") != nullptr; }

    // The next sync of the stamps' thread waits; with `writesToo`, its next write as well.
    void Stall(bool writesToo = false) { std::ofstream(gate_).put(writesToo ? 'w' : '1'); }
    // Whether the disk still holds, or is ready to hold, the stamps' thread: false once it
    // answered, by the test's word or by itself.
    bool Holding() const { return std::filesystem::exists(gate_); }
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
    std::filesystem::path library_;
    std::filesystem::path gate_;
};

}  // namespace testing_support
