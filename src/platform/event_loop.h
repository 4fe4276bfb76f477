#pragma once

#include <functional>
#include <memory>

namespace platform {

// A timer whose action always runs on the main thread.
class Timer {
public:
    enum class Mode { Off, Single, Multiple };

    virtual ~Timer() = default;
    // Arms the timer: a single shot or repeating, after periodMs milliseconds (0 = as soon as
    // the loop is idle). Arming an armed timer restarts it.
    virtual void Start(int periodMs, Mode mode) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class EventLoop {
public:
    virtual ~EventLoop() = default;
    virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> action) = 0;
    // Runs fn on the main thread. The one thread-safe way to reach the main thread.
    virtual void Post(std::function<void()> fn) = 0;
    virtual bool IsMainThread() const = 0;
};

// The process-wide loop; set once by the application (or a test) before use.
EventLoop& eventLoop();
void setEventLoop(EventLoop* loop);
bool hasEventLoop();

}  // namespace platform
