#pragma once

#include <cstddef>
#include <deque>
#include <memory>

#include "editor/model/message.h"
#include "editor/model/message_value.h"
#include "platform/event_loop.h"

// The waiting messages of the message centre, delivered oldest first, one per firing of a
// period-0 single-shot timer on the main thread.
class MessageQueue {
public:
    MessageQueue();
    ~MessageQueue();
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // Appends the message and arms the timer; from a worker thread the arming is posted to
    // the main thread. Without an event loop the message waits for a later arming.
    void addMessage(std::shared_ptr<Message> message);
    // The oldest waiting message of that type holding the value under the key, or nullptr.
    // Yields once per message it passes.
    std::shared_ptr<Message> findMessageInQueue(const MessageValue& type, const MessageValue& key,
                                                const MessageValue& value) const;
    std::size_t Count() const { return queue_.size(); }

    // Arms the timer when messages wait; must run on the main thread.
    void arm();

private:
    // The timer's action: delivers the oldest message.
    void action();
    void armIfWaiting();

    std::deque<std::shared_ptr<Message>> queue_;
    std::unique_ptr<platform::Timer> timer_;
    platform::EventLoop* timerLoop_ = nullptr;
};
