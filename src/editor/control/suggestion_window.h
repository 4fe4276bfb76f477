#pragma once

#include <cstdint>

#include "editor/model/message_value.h"

// The autocomplete pop-up as the editor sees it. The host makes one (the toolkit's borderless
// list window); it talks to the editor only through messages whose type and sender are the
// window itself (SuggestionWindowMessage kinds).
class SuggestionWindow {
public:
    virtual ~SuggestionWindow() = default;

    MessageValue MessageType() const { return MessageValue::Identity(this); }
    // Asks for the options (OptionsRequested) and, when there are some, shows them with the
    // window's top-left corner at the screen position.
    virtual void show(std::int64_t x, std::int64_t y) = 0;
};
