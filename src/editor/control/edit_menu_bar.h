#pragma once

#include <string>
#include <vector>

#include "platform/context_menu.h"

// The "&Edit" menu of the application's default menu bar. The main window builds its menu
// from it, and the editors enable its items and copy them into their context menus by name.
class EditMenuBar {
public:
    // The one menu of the application; the main thread reads and changes it.
    static EditMenuBar& Shared();

    EditMenuBar();
    // The items in menu order, separators included.
    const std::vector<platform::MenuItem>& Items() const { return mItems; }
    // The item of that name; nullptr when the menu has none.
    platform::MenuItem* Item(const std::string& name);
    // Every item enabled, as the menu update starts.
    void EnableAll();

private:
    std::vector<platform::MenuItem> mItems;
};
