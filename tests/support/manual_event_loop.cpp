/*
 * Implements the test-driven event loop. Timers live in the loop's timers_ map, keyed by id, and
 * each ManualTimer only adds or removes its own entry there. Posted functions queue under a mutex,
 * so any thread may post; RunPending, Advance and fireDue run on the caller's thread. Advance
 * steps virtual time to each due timer in turn, then drains what is pending.
 */
#include "support/manual_event_loop.h"

#include <algorithm>
#include <vector>

namespace testing_support {

class ManualEventLoop::ManualTimer : public platform::Timer {
public:
    ManualTimer(ManualEventLoop& loop, std::function<void()> action)
        : loop_(loop), action_(std::move(action)) {}
    // Stopping here removes the entry, whose action pointer points into this timer.
    ~ManualTimer() override { Stop(); }

    void Start(int periodMs, Mode mode) override {
        Stop();
        if (mode == Mode::Off) return;
        // Each start takes a fresh id, so the erased entry of an earlier start is never confused
        // with the new one; a negative period counts as 0, which is due at once.
        id_ = loop_.nextId_++;
        loop_.timers_[id_] = Entry{loop_.now_ + std::max(periodMs, 0), std::max(periodMs, 0),
                                   mode == Mode::Multiple, &action_};
    }
    void Stop() override {
        if (id_) loop_.timers_.erase(id_);
        id_ = 0;
    }
    bool IsActive() const override { return id_ && loop_.timers_.count(id_); }

private:
    ManualEventLoop& loop_;
    std::function<void()> action_;
    std::uint64_t id_ = 0;
};

ManualEventLoop::ManualEventLoop() : mainThread_(std::this_thread::get_id()) {}

ManualEventLoop::~ManualEventLoop() = default;

std::unique_ptr<platform::Timer> ManualEventLoop::CreateTimer(std::function<void()> action) {
    return std::make_unique<ManualTimer>(*this, std::move(action));
}

void ManualEventLoop::Post(std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

bool ManualEventLoop::IsMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

int ManualEventLoop::ActiveTimerCount() const {
    return static_cast<int>(timers_.size());
}

int ManualEventLoop::fireDue(std::int64_t upTo) {
    // Collect the due timers first: an action may start, stop or create timers.
    std::vector<std::pair<std::int64_t, std::uint64_t>> due;
    for (const auto& [id, entry] : timers_)
        if (entry.due <= upTo) due.emplace_back(entry.due, id);
    std::sort(due.begin(), due.end());
    int ran = 0;
    for (const auto& [when, id] : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;
        // The action lives in the timer, not in the entry, so the pointer stays usable after a
        // one-shot entry is erased just below.
        std::function<void()>* action = it->second.action;
        // A repeating timer is rescheduled before its action runs, so the action may stop it. A
        // period of 0 still moves the due time on by 1 ms, so it fires once per call instead of
        // looping: due 100, now 100, period 0 gives 101.
        if (it->second.repeating)
            it->second.due = std::max(when, now_) + std::max(it->second.period, 1);
        else
            timers_.erase(it);
        (*action)();
        ++ran;
    }
    return ran;
}

int ManualEventLoop::RunPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(postedMutex_);
        // Swapping the queue out under the lock lets the batch run unlocked; anything posted while
        // it runs waits for the next call.
        batch.swap(posted_);
    }
    int ran = 0;
    for (auto& fn : batch) {
        fn();
        ++ran;
    }
    return ran + fireDue(now_);
}

int ManualEventLoop::Advance(std::int64_t milliseconds) {
    const std::int64_t target = now_ + milliseconds;
    int ran = 0;
    while (true) {
        // target + 1 stands for no timer being due within this step.
        std::int64_t next = target + 1;
        for (const auto& [id, entry] : timers_) next = std::min(next, entry.due);
        if (next > target) break;
        // max keeps virtual time from going back when an entry is already overdue.
        now_ = std::max(now_, next);
        ran += fireDue(now_);
    }
    now_ = target;
    return ran + RunPending();
}

int ManualEventLoop::RunUntilIdle(int maxRounds) {
    int total = 0;
    for (int round = 0; round < maxRounds; ++round) {
        int ran = RunPending();
        if (ran == 0) break;
        total += ran;
    }
    return total;
}

}  // namespace testing_support
