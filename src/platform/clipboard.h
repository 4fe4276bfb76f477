#pragma once

#include <string>

namespace platform {

// The system clipboard's plain text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool HasText() = 0;
};

Clipboard& clipboard();
void setClipboard(Clipboard* clipboard);

}  // namespace platform
