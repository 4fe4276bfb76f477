#pragma once

#include <memory>

#include "editor/model/message.h"
#include "editor/model/message_queue.h"
#include "editor/model/message_receiver.h"
#include "editor/model/message_value.h"

// Hands messages to the receivers registered for their type, at once or queued for the main
// thread. It takes no lock: threads are cooperative, and only unregisterReceiver and the
// queue search yield.
namespace MessageCenter {

// Registering twice has the effect of once.
void registerForMessage(MessageReceiver& receiver, const MessageValue& type);
// Drops the type when its last receiver goes; unknown types and receivers are ignored.
void unregisterForMessage(MessageReceiver& receiver, const MessageValue& type);
// Removes the receiver from every type; yields once per type.
void unregisterReceiver(MessageReceiver& receiver);
// Like unregisterReceiver but without yielding, for a receiver that is being destroyed.
void forgetReceiver(MessageReceiver& receiver);

// Delivers on the calling thread to a snapshot of the type's receivers: one that
// unregisters meanwhile still gets the message, one that registers meanwhile does not. An
// exception from a receiver ends the delivery and reaches the caller.
void sendMessage(const std::shared_ptr<Message>& message);
// Appends to the one queue, delivered one message per timer firing on the main thread.
// Dropped while no receiver has ever registered.
void queueMessage(const std::shared_ptr<Message>& message);
bool isMessageInQueue(const MessageValue& type, const MessageValue& key, const MessageValue& value);

// Whether any receiver is registered for the type.
bool isTypeRegistered(const MessageValue& type);
// The queue, or nullptr until the first accepted queueMessage.
MessageQueue* queue();
// Back to the state at start: no registrations, no queue. Tests that queue messages call
// it before their event loop goes away, since the queue's timer belongs to that loop.
void reset();

}  // namespace MessageCenter
