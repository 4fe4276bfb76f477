#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>

// Resident memory of the process's own (not file-backed) pages: what an answer can grow.
inline std::int64_t residentBytes() {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == "RssAnon:") {
            std::int64_t kib = 0;
            status >> kib;
            return kib * 1024;
        }
    }
    return 0;
}

// The highest resident size above the size when it started, sampled on a thread of its own
// so that a busy main thread is measured too.
class PeakGrowth {
public:
    PeakGrowth() : baseline_(residentBytes()), peak_(baseline_) {
        sampler_ = std::thread([this] {
            while (!stop_) {
                const std::int64_t now = residentBytes();
                if (now > peak_) peak_ = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~PeakGrowth() { Stop(); }
    std::int64_t Stop() {
        if (sampler_.joinable()) {
            stop_ = true;
            sampler_.join();
        }
        return peak_ - baseline_;
    }

private:
    std::int64_t baseline_;
    std::atomic<std::int64_t> peak_;
    std::atomic<bool> stop_{false};
    std::thread sampler_;
};
