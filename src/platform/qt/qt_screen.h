/*
 * Platform screen for Qt: the primary screen's size, through QGuiApplication.
 */
#pragma once

#include "platform/screen.h"

namespace platform_qt {

class QtScreen : public platform::Screen {
public:
    platform::ScreenSize MainScreenSize() override;
};

}  // namespace platform_qt
