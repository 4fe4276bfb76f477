#pragma once

#include <string>

#include "platform/service.h"

namespace platform {

// Opens a web or mail address with the system's handler, through the toolkit's opener (never
// a shell). Callers decide which addresses may be opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // False when the address was refused or nothing could open it.
    virtual bool OpenURL(const std::string& url) = 0;
};

inline UrlOpener& urlOpener() {
    return Service<UrlOpener>::Get();
}
inline void setUrlOpener(UrlOpener* opener) {
    Service<UrlOpener>::Set(opener);
}

}  // namespace platform
