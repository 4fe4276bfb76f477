/*
 * Gives each receiver its own shared handle to itself; destruction clears the handle, so every
 * holder of a copy sees null, then drops the receiver's registrations.
 */
#include "editor/model/message_receiver.h"

#include "editor/model/message_center.h"

MessageReceiver::MessageReceiver() : handle_(std::make_shared<MessageReceiver*>(this)) {}

MessageReceiver::MessageReceiver(const MessageReceiver&)
    : handle_(std::make_shared<MessageReceiver*>(this)) {}

MessageReceiver::~MessageReceiver() {
    *handle_ = nullptr;
    MessageCenter::forgetReceiver(*this);
}
