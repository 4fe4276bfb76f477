#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

// The process-wide run baton that makes threads cooperative: only the holder runs program
// code. Waiters are served in arrival order, so giving the baton up and asking again lets
// everyone already waiting go first.
class RunBaton {
public:
    static RunBaton& instance();

    void Acquire();
    // Queues a place now for a thread that will ask later with AcquireTicket, so that a
    // thread just started runs before anyone who asks after it was started.
    std::uint64_t TakeTicket();
    void AcquireTicket(std::uint64_t ticket);
    // For a ticket that will never be used (its thread did not start): its turn is skipped.
    void ReturnTicket(std::uint64_t ticket);
    void Release();
    // Gives every thread waiting now one turn and takes the baton back; nothing when the
    // caller does not hold it.
    void LetWaitersRun();
    // Read without the lock: only the calling thread itself can make the answer change.
    bool HeldByCurrentThread() const;
    // True when some thread is waiting for the baton, or holds a ticket it will wait with.
    // Read without the lock, so a yield with nobody waiting costs no handoff.
    bool HasWaiters() const;

private:
    // Moves past the returned tickets whose turn it is; under mutex_.
    void skipReturnedTickets();
    // Publishes the count of outstanding tickets for HasWaiters; under mutex_.
    void countWaiters();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t nowServing_ = 0;
    std::set<std::uint64_t> returned_;
    // The holding thread, or no thread while the baton is free. Written under mutex_; read
    // without it by HeldByCurrentThread.
    std::atomic<std::thread::id> holder_{};
    // Tickets taken and neither served nor returned; written under mutex_.
    std::atomic<std::uint64_t> waiters_{0};
};

// Gives the baton up for the lifetime of the scope when the current thread holds it,
// for code that blocks waiting on another thread.
class BatonRelease {
public:
    BatonRelease();
    ~BatonRelease();
    BatonRelease(const BatonRelease&) = delete;
    BatonRelease& operator=(const BatonRelease&) = delete;

private:
    bool released_;
};

// Holds the baton for the lifetime of the scope unless the current thread already does.
class BatonHold {
public:
    BatonHold();
    ~BatonHold();
    BatonHold(const BatonHold&) = delete;
    BatonHold& operator=(const BatonHold&) = delete;

private:
    bool acquired_;
};

}  // namespace platform
