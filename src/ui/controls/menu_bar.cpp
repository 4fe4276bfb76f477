/*
 * Builds a menu tree from a flat table and lets windows show it. The constructor reads the rows in
 * order. A row with an empty menuName makes a top-level QMenu, owned by menus_ with a pointer also
 * kept in menuPointers_. Any other row adds an item or separator to the menu of that name made
 * earlier, so a menu's row must come before its items. Item searches the menus and their direct
 * items by object name. MakeWidget puts the same menus into a new bar for each window. EditMenuBar
 * keeps one bar built from the edit table.
 */
#include "ui/controls/menu_bar.h"

namespace controls {

namespace {

constexpr auto Plain = QAction::NoRole;

const std::vector<MenuEntry>& editTable() {
    static const std::vector<MenuEntry> table = {
        {"", "EditMenu", "&Edit", "", Plain, true},
        {"EditMenu", "EditUndo", "&Undo", "Ctrl+Z", Plain, false},
        {"EditMenu", "EditRedo", "Redo", "Ctrl+Shift+Z", Plain, false},
        {"EditMenu", "UntitledMenu1", "-", "", Plain, true},
        {"EditMenu", "EditCut", "Cu&t", "Ctrl+X", Plain, true},
        {"EditMenu", "EditCopy", "&Copy", "Ctrl+C", Plain, true},
        {"EditMenu", "EditPaste", "&Paste", "Ctrl+V", Plain, true},
        {"EditMenu", "EditClear", "&Delete", "", Plain, true},
        {"EditMenu", "UntitledMenu0", "-", "", Plain, true},
        {"EditMenu", "EditSelectAll", "Select &All", "Ctrl+A", Plain, true},
    };
    return table;
}

}  // namespace

MenuBar::MenuBar(const std::vector<MenuEntry>& table) {
    for (const MenuEntry& entry : table) {
        const QString name = QString::fromUtf8(entry.name);
        const QString text = QString::fromUtf8(entry.text);
        // menuName must point to a string; an empty one marks a menu row.
        if (entry.menuName[0] == '\0') {
            auto menu = std::make_unique<QMenu>(text);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            menu->menuAction()->setProperty("autoEnable", entry.autoEnable);
            menuPointers_.push_back(menu.get());
            menus_.push_back(std::move(menu));
            continue;
        }
        QMenu* menu = nullptr;
        for (QMenu* candidate : menuPointers_)
            if (candidate->objectName() == QString::fromUtf8(entry.menuName)) menu = candidate;
        // The caption "-" stands for a separator.
        QAction* item = text == "-" ? menu->addSeparator() : menu->addAction(text);
        item->setObjectName(name);
        item->setMenuRole(entry.role);
        item->setProperty("autoEnable", entry.autoEnable);
        // Separators get no shortcut.
        if (text != "-") item->setShortcut(QKeySequence(QString::fromUtf8(entry.shortcut)));
        // An item that is not auto-enabled stays disabled until a window enables it.
        item->setEnabled(entry.autoEnable);
    }
}

QAction* MenuBar::Item(const QString& name) const {
    for (QMenu* menu : menuPointers_) {
        if (menu->objectName() == name) return menu->menuAction();
        // Only a menu's direct actions are searched, not items of submenus.
        for (QAction* item : menu->actions())
            if (item->objectName() == name) return item;
    }
    return nullptr;
}

QMenuBar* MenuBar::MakeWidget(QWidget* window) const {
    auto* bar = new QMenuBar(window);
    // The menus belong to the bar's shared instance: a window's bar only shows them.
    bar->setNativeMenuBar(false);
    for (QMenu* menu : menuPointers_) bar->addMenu(menu);
    return bar;
}

MenuBar& EditMenuBar() {
    // Kept for the whole run: never destroyed after the application object.
    static MenuBar* bar = new MenuBar(editTable());
    return *bar;
}

}  // namespace controls
