/*
 * Reports the double-click interval from the running application's style hints, in milliseconds.
 */
#include "platform/qt/qt_mouse_settings.h"

#include <QGuiApplication>
#include <QStyleHints>

namespace platform_qt {

int QtMouseSettings::DoubleClickTime() {
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

}  // namespace platform_qt
