#include "platform/thread.h"

#include "platform/run_baton.h"

namespace platform {

namespace {
thread_local Thread* currentThread = nullptr;
}

Thread::Thread(std::function<void()> body) : body_(std::move(body)) {}

Thread::~Thread() {
    Kill();
    Join();
}

void Thread::RunBody() {
    if (body_) body_();
}

void Thread::Run() {
    std::unique_lock lock(stateMutex_);
    if (running_) return;
    if (worker_.joinable()) {
        // The previous run has ended; reap its OS thread before starting anew.
        lock.unlock();
        Join();
        lock.lock();
    }
    running_ = true;
    killRequested_ = false;
    RunBaton& baton = RunBaton::instance();
    const std::uint64_t ticket = baton.TakeTicket();
    try {
        worker_ = StartNativeThread([this, ticket] {
            currentThread = this;
            RunBaton::instance().AcquireTicket(ticket);
            try {
                if (killRequested_) throw ThreadEndException{};
                RunBody();
            } catch (const ThreadEndException&) {
                // A killed thread ends quietly.
            }
            RunBaton::instance().Release();
            currentThread = nullptr;
            {
                std::lock_guard guard(stateMutex_);
                running_ = false;
            }
            ended_.notify_all();
        });
    } catch (...) {
        // Nobody will use the ticket: every thread behind it would wait forever.
        baton.ReturnTicket(ticket);
        running_ = false;
        throw;
    }
}

std::thread Thread::StartNativeThread(std::function<void()> entry) {
    return std::thread(std::move(entry));
}

void Thread::Kill() {
    if (Current() == this) throw ThreadEndException{};
    {
        std::lock_guard lock(stateMutex_);
        if (!running_) return;
        killRequested_ = true;
    }
    // The thread needs the baton to reach its next yield.
    BatonRelease release;
    std::unique_lock lock(stateMutex_);
    ended_.wait(lock, [this] { return !running_; });
}

void Thread::Join() {
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
        BatonRelease release;
        worker_.join();
    }
}

Thread::ThreadState Thread::State() const {
    std::lock_guard lock(stateMutex_);
    return running_ ? ThreadState::Running : ThreadState::NotRunning;
}

Thread* Thread::Current() {
    return currentThread;
}

void Thread::Yield() {
    Thread* self = currentThread;
    if (self && self->killRequested_) throw ThreadEndException{};
    RunBaton& baton = RunBaton::instance();
    if (baton.HeldByCurrentThread()) {
        // Queue before letting go, so that a thread waiting now always gets its turn.
        const std::uint64_t ticket = baton.TakeTicket();
        baton.Release();
        baton.AcquireTicket(ticket);
    }
    if (self && self->killRequested_) throw ThreadEndException{};
}

}  // namespace platform
