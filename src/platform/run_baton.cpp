#include "platform/run_baton.h"

namespace platform {

RunBaton& RunBaton::instance() {
    static RunBaton baton;
    return baton;
}

void RunBaton::Acquire() {
    AcquireTicket(TakeTicket());
}

std::uint64_t RunBaton::TakeTicket() {
    std::lock_guard lock(mutex_);
    return nextTicket_++;
}

void RunBaton::AcquireTicket(std::uint64_t ticket) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !held_ && nowServing_ == ticket; });
    held_ = true;
    holder_ = std::this_thread::get_id();
    ++nowServing_;
}

void RunBaton::Release() {
    {
        std::lock_guard lock(mutex_);
        if (!held_ || holder_ != std::this_thread::get_id()) return;
        held_ = false;
        holder_ = {};
    }
    changed_.notify_all();
}

bool RunBaton::HeldByCurrentThread() const {
    std::lock_guard lock(mutex_);
    return held_ && holder_ == std::this_thread::get_id();
}

bool RunBaton::HasWaiters() const {
    std::lock_guard lock(mutex_);
    return nextTicket_ != nowServing_;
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
