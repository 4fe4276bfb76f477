#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

namespace testing_support {

// A named pipe, and a watcher that notices any reader opening it. A reader blocked in open
// waits for a writer: the watcher's open for writing is one, so a test of code that blocks
// fails instead of hanging.
class FifoReaderProbe {
public:
    explicit FifoReaderProbe(std::filesystem::path fifo) : fifo_(std::move(fifo)) {
        made_ = ::mkfifo(fifo_.c_str(), 0600) == 0;
        thread_ = std::thread([this] { watch(); });
    }
    ~FifoReaderProbe() { Stop(); }
    FifoReaderProbe(const FifoReaderProbe&) = delete;
    FifoReaderProbe& operator=(const FifoReaderProbe&) = delete;

    bool Made() const { return made_; }
    const std::filesystem::path& Path() const { return fifo_; }
    // Ends the watch; true when some reader had the pipe open meanwhile.
    bool Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        return sawReader_;
    }

private:
    void watch() {
        while (!stop_) {
            // Succeeds only while a reader has the pipe open, or waits to.
            const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                sawReader_ = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::filesystem::path fifo_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> sawReader_{false};
    std::thread thread_;
};

}  // namespace testing_support
