/*
 * Routes debug and system-log text to a sink that can be replaced, falling back to standard error
 * and syslog. sinkMutex guards currentSink, and DebugOutput holds the lock while the sink runs.
 */
#include "platform/debug_output.h"

#include <syslog.h>

#include <iostream>
#include <mutex>

namespace platform {

namespace {
std::mutex sinkMutex;
DebugSink currentSink;
}  // namespace

void DebugOutput(const std::string& message) {
    std::lock_guard lock(sinkMutex);
    if (currentSink) {
        currentSink(message);
        return;
    }
    std::cerr << message << std::endl;
}

void SystemLog(int level, const std::string& message) {
    {
        // The lock is released at the end of this block, before syslog is called.
        std::lock_guard lock(sinkMutex);
        if (currentSink) {
            currentSink("[system log " + std::to_string(level) + "] " + message);
            return;
        }
    }
    // Level 1003 and above is an error report.
    ::syslog(level >= 1003 ? LOG_ERR : LOG_NOTICE, "%s", message.c_str());
}

void setDebugSink(DebugSink sink) {
    std::lock_guard lock(sinkMutex);
    currentSink = std::move(sink);
}

}  // namespace platform
