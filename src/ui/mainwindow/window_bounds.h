#pragma once

#include <QWidget>

#include "store/vell_easy_prefs.h"

namespace mainwindow {

// A window's bounds as the preferences store them: the window's place and the size of its
// content area, without a menu bar the window shows.
class WindowBounds : public VellEasyPrefs::PrefWindow {
public:
    WindowBounds(QWidget& window, QSize minimumContent, int menuBarHeight)
        : window_(window), minimum_(minimumContent), menuBarHeight_(menuBarHeight) {}

    VellEasyPrefs::WindowBounds Bounds() const override;
    std::int64_t MinWidth() const override { return minimum_.width(); }
    std::int64_t MinHeight() const override { return minimum_.height(); }
    void SetBounds(const VellEasyPrefs::WindowBounds& bounds) override;
    std::int64_t MainScreenHeight() const override;

private:
    QWidget& window_;
    QSize minimum_;
    int menuBarHeight_;
};

}  // namespace mainwindow
