/*
 * Adapts a Qt widget to the preferences' window interface. Bounds reads the widget's geometry into
 * the stored form, and SetBounds casts the stored values to int and places the widget.
 * MainScreenHeight asks the platform screen service and gives 0 when no such service is
 * registered.
 */
#include "ui/tools/window_pref_bounds.h"

#include "platform/screen.h"

namespace tools {

VellEasyPrefs::WindowBounds WindowPrefBounds::Bounds() const {
    const QRect place = window_.geometry();
    return {place.x(), place.y(), place.width(), place.height()};
}

void WindowPrefBounds::SetBounds(const VellEasyPrefs::WindowBounds& bounds) {
    window_.setGeometry(static_cast<int>(bounds.left), static_cast<int>(bounds.top),
                        static_cast<int>(bounds.width), static_cast<int>(bounds.height));
}

std::int64_t WindowPrefBounds::MainScreenHeight() const {
    if (!platform::Service<platform::Screen>::Has()) return 0;
    return platform::screen().MainScreenSize().height;
}

}  // namespace tools
