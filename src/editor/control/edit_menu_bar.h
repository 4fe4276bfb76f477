#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/context_menu.h"

// The items of a menu bar, found by name: what the editor's menu update enables and what its
// context menu copies.
class MenuBarItems {
public:
    virtual ~MenuBarItems() = default;
    // A copy of the item; nullopt when the bar has none of that name.
    virtual std::optional<platform::MenuItem> Item(const std::string& name) const = 0;
    // False when the bar has none of that name.
    virtual bool SetEnabled(const std::string& name, bool enabled) = 0;
};

// The "&Edit" menu of the application's default menu bar. The editors copy its items into
// their context menus by name, and enable them where their window shows no item of the name.
class EditMenuBar : public MenuBarItems {
public:
    // The one menu of the application; the main thread reads and changes it.
    static EditMenuBar& Shared();

    EditMenuBar();
    // The items in menu order, separators included.
    const std::vector<platform::MenuItem>& Items() const { return mItems; }
    std::optional<platform::MenuItem> Item(const std::string& name) const override;
    bool SetEnabled(const std::string& name, bool enabled) override;
    // Every item enabled, as the menu update starts.
    void EnableAll();

private:
    std::vector<platform::MenuItem> mItems;
};
