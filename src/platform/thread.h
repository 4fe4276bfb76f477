#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Thrown at a killed thread's next yield; the thread's run wrapper catches it quietly.
struct ThreadEndException {};

// A cooperative worker thread: its body runs only while it holds the run baton and gives the
// baton up at each Yield, so shared state changes only between yield points.
class Thread {
public:
    enum class ThreadState {
        Running = 0,
        Waiting = 1,
        Suspended = 2,
        Sleeping = 3,
        NotRunning = 4
    };

    Thread() = default;
    explicit Thread(std::function<void()> body);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on the thread's worker (made by the first run and kept for the next
    // ones); it runs when the caller next gives up the baton. A thread that is running
    // already is left alone.
    void Run();
    // Asks the thread to end at its next yield and returns once it has ended. A thread that
    // kills itself ends at once.
    void Kill();
    ThreadState State() const;
    bool IsRunning() const { return State() != ThreadState::NotRunning; }

    int Priority() const { return priority_.load(); }
    void SetPriority(int priority) { priority_.store(priority); }

    // The worker calling this, or nullptr on the main thread (or any thread not made here).
    static Thread* Current();
    // Lets every thread that waits for the baton run once. On a killed worker it throws
    // ThreadEndException. Never pumps GUI events.
    static void Yield();

protected:
    // The body; by default the function given to the constructor.
    virtual void RunBody();
    // Starts the system thread that runs entry; throws std::system_error when it cannot.
    virtual std::thread StartNativeThread(std::function<void()> entry);

private:
    // The worker's life: wait for a run, run it under the baton, wait again until told to quit.
    void serveRuns();
    void runOnce(std::uint64_t ticket);
    void stopWorker();

    std::function<void()> body_;
    std::thread worker_;
    std::atomic<int> priority_{5};
    std::atomic<bool> killRequested_{false};
    mutable std::mutex stateMutex_;
    std::condition_variable ended_;
    std::condition_variable wake_;
    bool running_ = false;
    // A run handed to the worker and not yet taken, with its place in the baton's queue.
    bool runPending_ = false;
    std::uint64_t pendingTicket_ = 0;
    bool quit_ = false;
};

}  // namespace platform
