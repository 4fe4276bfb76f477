#pragma once

#include <QMenu>

#include "platform/context_menu.h"

namespace platform_qt {

// Appends to a QMenu: each item becomes an action whose object name is the item's name, so
// that the menu's triggered signal can dispatch the chosen item by name.
class QtContextMenu : public platform::ContextMenu {
public:
    explicit QtContextMenu(QMenu& menu) : mMenu(menu) {}
    int ItemCount() const override;
    void Append(const platform::MenuItem& item) override;

private:
    QMenu& mMenu;
};

}  // namespace platform_qt
