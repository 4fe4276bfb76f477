#pragma once

#include "platform/service.h"

namespace platform {

// The user's mouse settings as the toolkit knows them.
class MouseSettings {
public:
    virtual ~MouseSettings() = default;
    // The longest time between two clicks of a double click, in milliseconds.
    virtual int DoubleClickTime() = 0;
};

inline MouseSettings& mouseSettings() {
    return Service<MouseSettings>::Get();
}
inline void setMouseSettings(MouseSettings* settings) {
    Service<MouseSettings>::Set(settings);
}

}  // namespace platform
