#pragma once

#include <memory>

class Message;

// What receives messages from the message centre. A receiver forgets all its registrations
// when it is destroyed, so the centre never calls one that is gone.
class MessageReceiver {
public:
    virtual ~MessageReceiver();
    // Called on the thread that delivers; a reply, if any, is written into the message.
    virtual void receiveMessage(const std::shared_ptr<Message>& message) = 0;

protected:
    MessageReceiver();
    // A copy is a receiver of its own, registered for nothing.
    MessageReceiver(const MessageReceiver&);
    MessageReceiver& operator=(const MessageReceiver&) { return *this; }

private:
    friend class MessageRegistry;
    // Shared with the registry and with delivery snapshots; cleared when the receiver dies.
    std::shared_ptr<MessageReceiver*> handle_;
};
