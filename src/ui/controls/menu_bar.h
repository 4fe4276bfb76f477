#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <memory>
#include <vector>

namespace controls {

// One row of a bar's table: a menu when menuName is empty, otherwise an item of that menu.
struct MenuEntry {
    const char* menuName;
    const char* name;
    const char* text;
    const char* shortcut;
    QAction::MenuRole role;
    bool autoEnable;
};

// A shared tree of menus built once. Windows show it through a QMenuBar of their own (the menus
// are not owned by it), so closing a window never destroys or duplicates the menus.
class MenuBar {
public:
    explicit MenuBar(const std::vector<MenuEntry>& table);
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // The menu or item of that name anywhere in the bar; nullptr when there is none.
    QAction* Item(const QString& name) const;
    const std::vector<QMenu*>& Menus() const { return menuPointers_; }
    // A new bar widget for a window, showing these menus.
    QMenuBar* MakeWidget(QWidget* window) const;

private:
    std::vector<std::unique_ptr<QMenu>> menus_;
    std::vector<QMenu*> menuPointers_;
};

// The text-editing bar: the application's default bar and the snippet editor window's.
MenuBar& EditMenuBar();

}  // namespace controls
