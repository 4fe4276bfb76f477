/*
 * Fills a QMenu from platform menu items: a text of "-" adds a separator, and any other item adds
 * an action carrying the item's name, shortcut and enabled state.
 */
#include "platform/qt/qt_context_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QString>

namespace platform_qt {

int QtContextMenu::ItemCount() const {
    // Separators count as well, since each is an action of the menu.
    return static_cast<int>(mMenu.actions().size());
}

void QtContextMenu::Append(const platform::MenuItem& item) {
    if (item.text == "-") {
        mMenu.addSeparator();
        return;
    }
    QAction* action = mMenu.addAction(QString::fromStdString(item.text));
    action->setObjectName(QString::fromStdString(item.name));
    if (!item.shortcut.empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
    }
    action->setEnabled(item.enabled);
}

}  // namespace platform_qt
