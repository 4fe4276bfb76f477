#pragma once

#include "platform/service.h"

namespace platform {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The screens the windows are placed on.
class Screen {
public:
    virtual ~Screen() = default;
    // The full size of the main screen, the area under task bars included.
    virtual ScreenSize MainScreenSize() = 0;
};

inline Screen& screen() {
    return Service<Screen>::Get();
}
inline void setScreen(Screen* screen) {
    Service<Screen>::Set(screen);
}

}  // namespace platform
