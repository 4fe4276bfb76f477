/*
 * Keeps one process-wide State, made on first use, listing each message type with the handles of
 * its receivers. Registration adds type entries and handles without duplicates, the unregister
 * calls remove handles and drop types left empty, and sendMessage walks a copy of a type's
 * handles, skipping any that point to null. queueMessage hands messages to a MessageQueue made on
 * demand, and only after a first registration.
 */
#include "editor/model/message_center.h"

#include <algorithm>
#include <vector>

#include "platform/thread.h"

namespace {

using ReceiverHandle = std::shared_ptr<MessageReceiver*>;

struct TypeEntry {
    // Holding the type keeps a shared sender alive while receivers wait for it.
    MessageValue type;
    std::vector<ReceiverHandle> receivers;
};

struct State {
    // False until the first registration: queued messages are dropped until then.
    bool messagesCreated = false;
    std::vector<TypeEntry> messages;
    std::unique_ptr<MessageQueue> queue;
};

State& state() {
    static State instance;
    return instance;
}

std::vector<TypeEntry>::iterator findType(const MessageValue& type) {
    auto& messages = state().messages;
    return std::find_if(messages.begin(), messages.end(),
                        [&](const TypeEntry& entry) { return entry.type == type; });
}

// Removes one copy, the only one registerForMessage ever adds.
bool removeFrom(TypeEntry& entry, const ReceiverHandle& handle) {
    auto it = std::find(entry.receivers.begin(), entry.receivers.end(), handle);
    if (it == entry.receivers.end()) return false;
    entry.receivers.erase(it);
    return true;
}

}  // namespace

// Gives the centre access to a receiver's handle.
class MessageRegistry {
public:
    static const ReceiverHandle& handleOf(MessageReceiver& receiver) { return receiver.handle_; }
};

namespace MessageCenter {

void registerForMessage(MessageReceiver& receiver, const MessageValue& type) {
    State& s = state();
    // From now on queueMessage accepts messages.
    s.messagesCreated = true;
    auto it = findType(type);
    if (it == s.messages.end()) {
        s.messages.push_back(TypeEntry{type, {}});
        // push_back may reallocate, so the iterator is taken again as the new last entry.
        it = s.messages.end() - 1;
    }
    const ReceiverHandle& handle = MessageRegistry::handleOf(receiver);
    if (std::find(it->receivers.begin(), it->receivers.end(), handle) == it->receivers.end())
        it->receivers.push_back(handle);
}

void unregisterForMessage(MessageReceiver& receiver, const MessageValue& type) {
    auto it = findType(type);
    if (it == state().messages.end()) return;
    // The type goes only when this call removed its last receiver.
    if (removeFrom(*it, MessageRegistry::handleOf(receiver)) && it->receivers.empty())
        state().messages.erase(it);
}

void unregisterReceiver(MessageReceiver& receiver) {
    auto& messages = state().messages;
    const ReceiverHandle handle = MessageRegistry::handleOf(receiver);
    std::vector<MessageValue> emptied;
    // An index rather than iterators: a yield may let another thread add types, which can
    // reallocate the vector, and size is read again on each pass.
    for (std::size_t index = 0; index < messages.size(); ++index) {
        if (removeFrom(messages[index], handle) && messages[index].receivers.empty())
            emptied.push_back(messages[index].type);
        platform::Thread::Yield();
    }
    // Empty types are erased after the walk, by type, so the erasures do not shift the indexes
    // still to be visited.
    for (const MessageValue& type : emptied) {
        // Another thread may have registered for the type again during a yield.
        auto it = findType(type);
        if (it != messages.end() && it->receivers.empty()) messages.erase(it);
        platform::Thread::Yield();
    }
}

void forgetReceiver(MessageReceiver& receiver) {
    auto& messages = state().messages;
    const ReceiverHandle& handle = MessageRegistry::handleOf(receiver);
    for (auto& entry : messages) removeFrom(entry, handle);
    // Sweeps every empty entry in one pass without yielding.
    std::erase_if(messages, [](const TypeEntry& entry) { return entry.receivers.empty(); });
}

void sendMessage(const std::shared_ptr<Message>& message) {
    if (!message) return;
    auto it = findType(message->MessageType());
    if (it == state().messages.end()) return;
    // The copy keeps the iteration valid when a receiver registers or unregisters during delivery.
    const std::vector<ReceiverHandle> snapshot = it->receivers;
    for (const ReceiverHandle& handle : snapshot) {
        // A receiver destroyed by an earlier one in this delivery is skipped.
        if (MessageReceiver* receiver = *handle) receiver->receiveMessage(message);
    }
}

void queueMessage(const std::shared_ptr<Message>& message) {
    State& s = state();
    if (!s.messagesCreated || !message) return;
    // The queue is made by the first accepted message.
    if (!s.queue) s.queue = std::make_unique<MessageQueue>();
    s.queue->addMessage(message);
}

bool isMessageInQueue(const MessageValue& type, const MessageValue& key,
                      const MessageValue& value) {
    // False while no queue exists.
    MessageQueue* waiting = queue();
    return waiting && waiting->findMessageInQueue(type, key, value) != nullptr;
}

bool isTypeRegistered(const MessageValue& type) {
    return findType(type) != state().messages.end();
}

MessageQueue* queue() {
    return state().queue.get();
}

void reset() {
    State& s = state();
    s.messages.clear();
    s.messagesCreated = false;
    s.queue.reset();
}

}  // namespace MessageCenter
