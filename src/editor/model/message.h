#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "editor/model/message_value.h"

// A notification sent up to the editor: a type (by convention the sending object), the
// sender and numbered info values. Key 1 holds the kind, keys 2 and 3 the arguments; a
// receiver of a message sent at once may write its reply under key 3.
class Message {
public:
    static constexpr std::int64_t KindKey = 1;
    static constexpr std::int64_t FirstArgumentKey = 2;
    static constexpr std::int64_t SecondArgumentKey = 3;

    Message(MessageValue type, MessageValue sender)
        : type_(std::move(type)), messageSender_(std::move(sender)) {}

    // Stores the value under the key, replacing an earlier one.
    void AddInfo(const MessageValue& key, MessageValue value);
    // Nil when the key was never set.
    MessageValue Info(const MessageValue& key) const;
    std::size_t InfoCount() const { return entries_.size(); }
    const MessageValue& MessageType() const { return type_; }
    const MessageValue& Sender() const { return messageSender_; }
    // "Type: <type>" and one "<key>: <value>" line per info value, each ended by a line end.
    std::string ToString() const;

private:
    MessageValue type_;
    MessageValue messageSender_;
    std::vector<std::pair<MessageValue, MessageValue>> entries_;
};
