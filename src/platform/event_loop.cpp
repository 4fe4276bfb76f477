/*
 * Stores and fetches the process-wide EventLoop through Service; hasEventLoop reports whether one
 * was set.
 */
#include "platform/event_loop.h"

#include "platform/service.h"

namespace platform {

EventLoop& eventLoop() {
    return Service<EventLoop>::Get();
}
void setEventLoop(EventLoop* loop) {
    Service<EventLoop>::Set(loop);
}
bool hasEventLoop() {
    return Service<EventLoop>::Has();
}

}  // namespace platform
