#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/event_loop.h"

namespace testing_support {

// An event loop driven by the test: virtual time moves only when the test says so. The
// thread that made the loop counts as the main thread.
class ManualEventLoop : public platform::EventLoop {
public:
    ManualEventLoop();
    ~ManualEventLoop() override;

    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> action) override;
    void Post(std::function<void()> fn) override;
    bool IsMainThread() const override;

    // Runs the functions posted so far and the timers due now (period 0 included), each
    // timer firing at most once per call. Returns how many actions ran.
    int RunPending();
    // Moves virtual time forward, firing due timers in time order, then runs what is pending.
    int Advance(std::int64_t milliseconds);
    // Repeats RunPending until nothing is left to do, at most maxRounds times.
    int RunUntilIdle(int maxRounds = 10000);
    std::int64_t Now() const { return now_; }
    int ActiveTimerCount() const;

private:
    class ManualTimer;
    friend class ManualTimer;
    struct Entry {
        std::int64_t due;
        int period;
        bool repeating;
        std::function<void()>* action;
    };

    int fireDue(std::int64_t upTo);

    std::thread::id mainThread_;
    std::int64_t now_ = 0;
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Entry> timers_;
    std::mutex postedMutex_;
    std::deque<std::function<void()>> posted_;
};

}  // namespace testing_support
