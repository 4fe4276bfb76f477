#pragma once

#include "platform/mouse_settings.h"

namespace platform_qt {

// The style hints of the running application.
class QtMouseSettings : public platform::MouseSettings {
public:
    int DoubleClickTime() override;
};

}  // namespace platform_qt
