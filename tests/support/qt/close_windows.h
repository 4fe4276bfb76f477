#pragma once

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <vector>

namespace testing_support {

// Deletes every top-level window a test left open, so the next test starts with none. The
// shared menus of the menu bars are top-level widgets too; they stay. Deleting a window
// deletes the pop-ups it owns, so the rest are held by guarded pointers.
inline void DeleteTopLevelWindows() {
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows)
        if (window && !window->parentWidget() && !qobject_cast<QMenu*>(window.data()))
            delete window.data();
    QApplication::processEvents();
}

}  // namespace testing_support
