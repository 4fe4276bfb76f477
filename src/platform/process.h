#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/service.h"

namespace platform {

// How a child process ended.
struct ProcessEnd {
    enum class Kind { Exited, Signaled, NotStarted };
    Kind kind = Kind::Exited;
    // The exit code, or the number of the signal that ended it.
    int code = 0;
    // Why it did not start.
    std::string reason;

    bool Succeeded() const { return kind == Kind::Exited && code == 0; }
};

// A child process started from a program and its arguments, each passed as it is (nothing is
// split or quoted), in a process group of its own. Standard output and standard error arrive
// together, as bytes in the order written; the events come on the main thread.
class Process {
public:
    struct Events {
        // New output can be read.
        std::function<void()> DataAvailable;
        // Once, when the process has ended or could not start; not after Stop.
        std::function<void(const ProcessEnd& end)> Completed;
    };

    // A running process is stopped as Stop does, with its default grace.
    virtual ~Process() = default;

    Events events;

    // Starts the program and returns at once.
    virtual void Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // The output that arrived since the last read.
    virtual std::string ReadAll() = 0;
    virtual bool IsRunning() const = 0;
    // Ends the process and every process of its group: asks them to terminate, kills what is
    // left after graceMs, and returns once they have gone. No event follows.
    virtual void Stop(int graceMs) = 0;

    static constexpr int kDefaultStopGraceMs = 3000;
};

// Makes the processes.
class Processes {
public:
    virtual ~Processes() = default;
    virtual std::unique_ptr<Process> Create() = 0;
};

inline Processes& processes() {
    return Service<Processes>::Get();
}
inline void setProcesses(Processes* processes) {
    Service<Processes>::Set(processes);
}

}  // namespace platform
