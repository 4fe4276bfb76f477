/*
 * A process-wide baton that one thread at a time holds, handed out in ticket order. TakeTicket
 * numbers a waiter, and AcquireTicket blocks until the baton is free and that number is served.
 * ReturnTicket withdraws a number without holding up those behind it. The waiters_ count lets
 * HasWaiters answer without the lock. BatonRelease and BatonHold drop or take the baton only when
 * the thread's state calls for it, and undo just that when they go.
 */
#include "platform/run_baton.h"

#include <stdexcept>

namespace platform {

RunBaton& RunBaton::instance() {
    static RunBaton baton;
    return baton;
}

void RunBaton::Acquire() {
    // Waiting for itself would never end.
    if (HeldByCurrentThread())
        throw std::logic_error("The run baton is already held by this thread.");
    AcquireTicket(TakeTicket());
}

std::uint64_t RunBaton::TakeTicket() {
    std::lock_guard lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    countWaiters();
    return ticket;
}

void RunBaton::countWaiters() {
    // Tickets taken but neither served nor returned: nextTicket_ 7, nowServing_ 4 and one returned
    // ticket give 2 waiters.
    waiters_.store(nextTicket_ - nowServing_ - returned_.size());
}

void RunBaton::AcquireTicket(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock,
                  [&] { return holder_.load() == std::thread::id{} && nowServing_ == ticket; });
    holder_.store(std::this_thread::get_id());
    // The holder's number counts as served, so the queue moves on, past any returned numbers right
    // behind it.
    ++nowServing_;
    skipReturnedTickets();
    countWaiters();
}

void RunBaton::ReturnTicket(std::uint64_t ticket) {
    {
        std::lock_guard lock(mutex_);
        // A ticket already served or never issued is ignored, so a late return changes nothing.
        if (ticket < nowServing_ || ticket >= nextTicket_) return;
        returned_.insert(ticket);
        skipReturnedTickets();
        countWaiters();
    }
    changed_.notify_all();
}

void RunBaton::skipReturnedTickets() {
    while (!returned_.empty() && *returned_.begin() == nowServing_) {
        returned_.erase(returned_.begin());
        ++nowServing_;
    }
}

void RunBaton::LetWaitersRun() {
    if (!HeldByCurrentThread() || !HasWaiters()) return;
    // Queue before letting go, so that a thread waiting now always gets its turn.
    const std::uint64_t ticket = TakeTicket();
    Release();
    AcquireTicket(ticket);
}

void RunBaton::Release() {
    {
        std::lock_guard lock(mutex_);
        // Only the holder can let go; a call from any other thread does nothing.
        if (holder_.load() != std::this_thread::get_id()) return;
        holder_.store({});
    }
    changed_.notify_all();
}

bool RunBaton::HeldByCurrentThread() const {
    // Only this thread stores its own id there or clears it, so the answer cannot be stale.
    return holder_.load() == std::this_thread::get_id();
}

bool RunBaton::HasWaiters() const {
    return waiters_.load() != 0;
}

BatonRelease::BatonRelease() : released_(RunBaton::instance().HeldByCurrentThread()) {
    if (released_) RunBaton::instance().Release();
}

BatonRelease::~BatonRelease() {
    if (released_) RunBaton::instance().Acquire();
}

BatonHold::BatonHold() : acquired_(!RunBaton::instance().HeldByCurrentThread()) {
    if (acquired_) RunBaton::instance().Acquire();
}

BatonHold::~BatonHold() {
    if (acquired_) RunBaton::instance().Release();
}

}  // namespace platform
