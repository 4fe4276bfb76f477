#pragma once

#include <QWidget>

#include "store/vell_easy_prefs.h"

namespace tools {

// A tool window's bounds as the preferences store them: its place and its size.
class WindowPrefBounds : public VellEasyPrefs::PrefWindow {
public:
    explicit WindowPrefBounds(QWidget& window) : window_(window) {}

    VellEasyPrefs::WindowBounds Bounds() const override;
    std::int64_t MinWidth() const override { return window_.minimumWidth(); }
    std::int64_t MinHeight() const override { return window_.minimumHeight(); }
    void SetBounds(const VellEasyPrefs::WindowBounds& bounds) override;
    std::int64_t MainScreenHeight() const override;

private:
    QWidget& window_;
};

}  // namespace tools
