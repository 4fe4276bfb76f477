#include "editor/control/edit_menu_bar.h"

EditMenuBar& EditMenuBar::Shared() {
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

platform::MenuItem* EditMenuBar::Item(const std::string& name) {
    for (auto& item : mItems) {
        if (!name.empty() && item.name == name) return &item;
    }
    return nullptr;
}

void EditMenuBar::EnableAll() {
    for (auto& item : mItems) item.enabled = true;
}
