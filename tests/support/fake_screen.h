#pragma once

#include "platform/screen.h"

namespace testing_support {

// A main screen of a fixed size; installs itself while it lives.
class FakeScreen : public platform::Screen {
public:
    FakeScreen(int width = 1920, int height = 1080) : size{width, height} {
        platform::setScreen(this);
    }
    ~FakeScreen() override { platform::setScreen(nullptr); }

    platform::ScreenSize MainScreenSize() override { return size; }

    platform::ScreenSize size;
};

}  // namespace testing_support
