/*
 * Picks the parent of new message boxes and keeps modal windows from opening beneath windows that
 * stay on top. Both rest on shownTopmost, which scans the top-level widgets for the first visible
 * ordinary window carrying the stay-on-top flag.
 */
#include "platform/qt/modal_stacking.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace platform_qt {

namespace {

bool isTopmost(const QWidget& window) {
    const Qt::WindowType type = window.windowType();
    // Only ordinary windows, dialogs and tool windows count, so pop-ups, tooltips and splash
    // screens with the flag are ignored.
    const bool ordinary = type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
    return ordinary && window.isVisible() &&
           window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QWidget* shownTopmost(const QWidget* except) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != except && isTopmost(*window)) return window;
    return nullptr;
}

}  // namespace

QWidget* ModalParent() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return shownTopmost(nullptr);
}

void KeepAboveTopmost(QWidget& window) {
    // Child widgets are skipped, and so are windows that already stay on top.
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
    const Qt::WindowType type = window.windowType();
    if (!window.isModal() && type != Qt::Dialog && type != Qt::Sheet) return;
    // With no other shown topmost window, the window is left as it is.
    if (!shownTopmost(&window)) return;
    // The widget's own flags would re-create the window in the middle of showing it.
    if (QWindow* native = window.windowHandle()) {
        native->setFlag(Qt::WindowStaysOnTopHint, true);
        // Copies the native flags back without re-creating the window; a window without a native
        // handle yet is left unchanged.
        window.overrideWindowFlags(native->flags());
    }
}

}  // namespace platform_qt
