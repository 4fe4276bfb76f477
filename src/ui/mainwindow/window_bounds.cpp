/*
 * Adapts a widget to the preference store's window interface. Heights are read without the menu
 * bar and written back with it added, so a 600-pixel window with a 22-pixel bar is stored as 578
 * high. The screen height is 0 when no screen service is registered.
 */
#include "ui/mainwindow/window_bounds.h"

#include "platform/screen.h"

namespace mainwindow {

VellEasyPrefs::WindowBounds WindowBounds::Bounds() const {
    const QRect place = window_.geometry();
    return {place.x(), place.y(), place.width(), place.height() - menuBarHeight_};
}

void WindowBounds::SetBounds(const VellEasyPrefs::WindowBounds& bounds) {
    window_.setGeometry(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                        static_cast<int>(bounds.width),
                        static_cast<int>(bounds.height) + menuBarHeight_);
}

std::int64_t WindowBounds::MainScreenHeight() const {
    if (!platform::Service<platform::Screen>::Has()) return 0;
    return platform::screen().MainScreenSize().height;
}

}  // namespace mainwindow
