/*
 * Finds a window's menu-bar items by object name and reads or toggles them through the
 * MenuBarItems interface. Item and SetEnabled both go through Action, so a name that isn't found
 * gives nullopt or false rather than an error. EnableAutomaticItems turns on a fixed set of Edit
 * items unless their autoEnable property is false.
 */
#include "editor/widget/window_menu_bar_items.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <QWidget>

// window() climbs to the top-level widget, and findChild searches all of its descendants,
// returning the first QMenuBar it meets.
QMenuBar* WindowMenuBarItems::BarOf(const QWidget& widget) {
    QWidget* window = widget.window();
    return window ? window->findChild<QMenuBar*>() : nullptr;
}

QAction* WindowMenuBarItems::Action(const QString& name) const {
    // mBar is a QPointer, so a destroyed bar reads as null here. An empty name returns early, so
    // it can't match an item whose object name was never set.
    if (!mBar || name.isEmpty()) return nullptr;
    for (QAction* top : mBar->actions()) {
        const QMenu* menu = top->menu();
        if (!menu) continue;
        // Only the direct items of each top-level menu are searched, so items inside submenus are
        // never found. The first match wins.
        for (QAction* item : menu->actions())
            if (item->objectName() == name) return item;
    }
    return nullptr;
}

std::optional<platform::MenuItem> WindowMenuBarItems::Item(const std::string& name) const {
    const QAction* action = Action(QString::fromStdString(name));
    if (!action) return std::nullopt;
    // PortableText gives the same shortcut text, such as "Ctrl+C", on every platform.
    return platform::MenuItem{name, action->text().toStdString(),
                              action->shortcut().toString(QKeySequence::PortableText).toStdString(),
                              action->isEnabled()};
}

bool WindowMenuBarItems::SetEnabled(const std::string& name, bool enabled) {
    QAction* action = Action(QString::fromStdString(name));
    if (!action) return false;
    action->setEnabled(enabled);
    return true;
}

void WindowMenuBarItems::EnableAutomaticItems() {
    for (const char* name : {"EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"}) {
        QAction* action = Action(QString::fromUtf8(name));
        if (!action) continue;
        const QVariant automatic = action->property("autoEnable");
        // A missing property counts as automatic, and only an explicit false keeps the item as it
        // is. This loop only enables items and never disables them.
        if (!automatic.isValid() || automatic.toBool()) action->setEnabled(true);
    }
}
