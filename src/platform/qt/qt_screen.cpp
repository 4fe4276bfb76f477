/*
 * Reports the width and height of the primary screen's geometry through the toolkit.
 */
#include "platform/qt/qt_screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform_qt {

platform::ScreenSize QtScreen::MainScreenSize() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen the size stays value-initialised.
    if (!primary) return {};
    const QRect bounds = primary->geometry();
    return {bounds.width(), bounds.height()};
}

}  // namespace platform_qt
