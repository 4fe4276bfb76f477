#pragma once

#include "platform/url_opener.h"

namespace platform_qt {

// Opens http, https and mailto addresses through QDesktopServices; any other scheme is refused.
class QtUrlOpener : public platform::UrlOpener {
public:
    bool OpenURL(const std::string& url) override;
};

}  // namespace platform_qt
