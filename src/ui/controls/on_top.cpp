#include "ui/controls/on_top.h"

#include <QWidget>
#include <QWindow>

namespace modAlwaysOnTop {

void OnTop(QWidget& window, bool on) {
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on) return;
    QWindow* native = window.windowHandle();
    if (native && window.isVisible()) {
        // Changing the widget's flags would hide a shown window; the native one keeps it shown.
        native->setFlag(Qt::WindowStaysOnTopHint, on);
        window.overrideWindowFlags(native->flags());
        return;
    }
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

}  // namespace modAlwaysOnTop
