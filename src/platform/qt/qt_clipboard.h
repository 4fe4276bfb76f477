#pragma once

#include "platform/clipboard.h"

namespace platform_qt {

// The clipboard is only touched on the main thread; a worker's call is carried there and the
// worker gives up the run baton while it waits.
class QtClipboard : public platform::Clipboard {
public:
    std::string Text() override;
    void SetText(const std::string& text) override;
    bool HasText() override;
    std::string Data(const std::string& mimeType) override;
    std::optional<std::string> PublicText() override;
};

}  // namespace platform_qt
