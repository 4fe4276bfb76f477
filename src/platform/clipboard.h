#pragma once

#include <optional>
#include <string>

namespace platform {

// The system clipboard's plain text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool HasText() = 0;
    // The data of one format beside the text, as text; empty when there is none.
    virtual std::string Data(const std::string& mimeType);
    // The text, unless there is none or a password manager marked it secret ("secret" under
    // kSecretHint), read as one snapshot of the clipboard.
    virtual std::optional<std::string> PublicText();

    static constexpr const char* kSecretHint = "x-kde-passwordManagerHint";
};

Clipboard& clipboard();
void setClipboard(Clipboard* clipboard);

}  // namespace platform
