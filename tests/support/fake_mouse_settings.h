#pragma once

#include "platform/mouse_settings.h"

namespace testing_support {

// A double-click time set by the test; installs itself while it lives.
class FakeMouseSettings : public platform::MouseSettings {
public:
    explicit FakeMouseSettings(int doubleClickTime = 500) : doubleClickTime(doubleClickTime) {
        platform::setMouseSettings(this);
    }
    ~FakeMouseSettings() override { platform::setMouseSettings(nullptr); }
    int DoubleClickTime() override { return doubleClickTime; }

    int doubleClickTime;
};

}  // namespace testing_support
