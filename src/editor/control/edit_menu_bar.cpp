/*
 * Holds the Edit menu's items in menu order, lets callers look up a copy by name, and enables or
 * disables items by name through the one shared instance.
 */
#include "editor/control/edit_menu_bar.h"

EditMenuBar& EditMenuBar::Shared() {
    // A function-local static, created once on first use; C++ makes that first creation
    // thread-safe.
    static EditMenuBar menu;
    return menu;
}

EditMenuBar::EditMenuBar()
    : mItems{{"EditUndo", "&Undo", "Ctrl+Z", true},
             {"EditRedo", "Redo", "Ctrl+Shift+Z", true},
             {"", "-", "", true},
             {"EditCut", "Cu&t", "Ctrl+X", true},
             {"EditCopy", "&Copy", "Ctrl+C", true},
             {"EditPaste", "&Paste", "Ctrl+V", true},
             {"EditClear", "&Delete", "", true},
             {"", "-", "", true},
             {"EditSelectAll", "Select &All", "Ctrl+A", true}} {}

std::optional<platform::MenuItem> EditMenuBar::Item(const std::string& name) const {
    for (const auto& item : mItems) {
        // An empty name never matches, so separators, whose names are empty, can't be looked up.
        if (!name.empty() && item.name == name) return item;
    }
    return std::nullopt;
}

bool EditMenuBar::SetEnabled(const std::string& name, bool enabled) {
    for (auto& item : mItems) {
        // Only the first item with the name changes; an empty name changes nothing and returns
        // false.
        if (name.empty() || item.name != name) continue;
        item.enabled = enabled;
        return true;
    }
    return false;
}

void EditMenuBar::EnableAll() {
    for (auto& item : mItems) item.enabled = true;
}
