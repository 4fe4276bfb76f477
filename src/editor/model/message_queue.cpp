#include "editor/model/message_queue.h"

#include "editor/model/message_center.h"
#include "platform/thread.h"

MessageQueue::MessageQueue() = default;

MessageQueue::~MessageQueue() {
    // A timer of an event loop that is no longer the current one cannot be stopped safely.
    if (timer_ && (!platform::hasEventLoop() || timerLoop_ != &platform::eventLoop()))
        static_cast<void>(timer_.release());
}

void MessageQueue::addMessage(std::shared_ptr<Message> message) {
    queue_.push_back(std::move(message));
    if (!platform::hasEventLoop()) return;
    platform::EventLoop& loop = platform::eventLoop();
    if (loop.IsMainThread()) {
        arm();
    } else {
        // Timers belong to the main thread; Post is the safe way to reach it.
        loop.Post([] {
            if (MessageQueue* queue = MessageCenter::queue()) queue->arm();
        });
    }
}

void MessageQueue::arm() {
    if (queue_.empty() || !platform::hasEventLoop()) return;
    platform::EventLoop& loop = platform::eventLoop();
    if (timer_ && timerLoop_ != &loop) {
        // Made by an event loop that has been replaced (tests do that); stopping it would
        // touch the old loop, so it is let go.
        static_cast<void>(timer_.release());
    }
    if (!timer_) {
        timer_ = loop.CreateTimer([this] { action(); });
        timerLoop_ = &loop;
    }
    if (!timer_->IsActive()) timer_->Start(0, platform::Timer::Mode::Single);
}

void MessageQueue::action() {
    if (queue_.empty()) return;
    std::shared_ptr<Message> message = std::move(queue_.front());
    queue_.pop_front();
    try {
        MessageCenter::sendMessage(message);
    } catch (...) {
        // A failing receiver must not strand the messages behind it.
        armIfWaiting();
        throw;
    }
    armIfWaiting();
}

void MessageQueue::armIfWaiting() {
    if (queue_.empty()) {
        if (timer_) timer_->Stop();
    } else {
        arm();
    }
}

std::shared_ptr<Message> MessageQueue::findMessageInQueue(const MessageValue& type,
                                                          const MessageValue& key,
                                                          const MessageValue& value) const {
    // By position: a firing during a yield removes the oldest message while the scan goes on.
    for (std::size_t index = 0; index < queue_.size(); ++index) {
        std::shared_ptr<Message> message = queue_[index];
        if (message->MessageType() == type && message->Info(key) == value) return message;
        platform::Thread::Yield();
    }
    return nullptr;
}
