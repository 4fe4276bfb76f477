/*
 * Places windows on the main screen, using the size the platform reports.
 */
#include "ui/controls/window_helpers.h"

#include <QWidget>

#include "platform/screen.h"

namespace modExtra {

void WindowToBottomRight(QWidget& window) {
    const platform::ScreenSize screen = platform::screen().MainScreenSize();
    // For example, a 1920×1080 screen and a 400×300 window give (1495, 735).
    window.move(screen.width - window.width() - 25, screen.height - window.height() - 45);
}

}  // namespace modExtra
