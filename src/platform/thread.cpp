#include "platform/thread.h"

#include "platform/run_baton.h"

namespace platform {

namespace {
thread_local Thread* currentThread = nullptr;
}

Thread::Thread(std::function<void()> body) : body_(std::move(body)) {}

Thread::~Thread() {
    Kill();
    stopWorker();
}

void Thread::RunBody() {
    if (body_) body_();
}

void Thread::Run() {
    std::lock_guard lock(stateMutex_);
    if (running_) return;
    RunBaton& baton = RunBaton::instance();
    const std::uint64_t ticket = baton.TakeTicket();
    if (!worker_.joinable()) {
        // Kept for every later run: a new system thread per run costs its start, a fresh
        // malloc arena and the page faults of a new stack.
        try {
            worker_ = StartNativeThread([this] { serveRuns(); });
        } catch (...) {
            // Nobody will use the ticket: every thread behind it would wait forever.
            baton.ReturnTicket(ticket);
            throw;
        }
    }
    running_ = true;
    killRequested_ = false;
    runPending_ = true;
    pendingTicket_ = ticket;
    wake_.notify_one();
}

void Thread::serveRuns() {
    while (true) {
        std::uint64_t ticket = 0;
        {
            std::unique_lock lock(stateMutex_);
            wake_.wait(lock, [this] { return runPending_ || quit_; });
            if (!runPending_) return;
            runPending_ = false;
            ticket = pendingTicket_;
        }
        runOnce(ticket);
    }
}

void Thread::runOnce(std::uint64_t ticket) {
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

void Thread::stopWorker() {
    {
        std::lock_guard lock(stateMutex_);
        quit_ = true;
    }
    wake_.notify_one();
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
    // Nobody waiting, nobody to let go first: the common case costs two atomic reads. A
    // thread that takes its ticket after the test gets its turn at the next yield.
    RunBaton::instance().LetWaitersRun();
    if (self && self->killRequested_) throw ThreadEndException{};
}

}  // namespace platform
