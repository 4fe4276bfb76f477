#pragma once

#include "platform/event_loop.h"

namespace platform_qt {

// Timers and posted functions on the Qt main thread.
class QtEventLoop : public platform::EventLoop {
public:
    std::unique_ptr<platform::Timer> CreateTimer(std::function<void()> action) override;
    void Post(std::function<void()> fn) override;
    bool IsMainThread() const override;
};

}  // namespace platform_qt
