/*
 * Keeps info values as key/value pairs in the order first added, found by linear search, and
 * prints them after the type with the platform's line end.
 */
#include "editor/model/message.h"

#include "platform/files.h"

// A replaced key keeps its place in that order.
void Message::AddInfo(const MessageValue& key, MessageValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

MessageValue Message::Info(const MessageValue& key) const {
    for (const auto& entry : entries_)
        if (entry.first == key) return entry.second;
    return {};
}

std::string Message::ToString() const {
    const std::string lineEnd(platform::EndOfLine);
    std::string text = "Type: " + type_.ToText() + lineEnd;
    for (const auto& [key, value] : entries_)
        text += key.ToText() + ": " + value.ToText() + lineEnd;
    return text;
}
