#pragma once

#include <string>

#include "platform/popup_menu.h"
#include "store/msg_box_extra.h"

// Shared helpers of the windows: message boxes and pop-up menu fillers.
namespace modExtra {

// Fills the pop-up with every category, by name, each row tagged with its CatID, and selects
// the first. A database that cannot be reached ends the program; one that refuses the read
// (locked by another connection, say) is reported in a box, the pop-up keeps its rows, and the
// answer is false.
bool LoadCategories(platform::PopupMenu& popup);
// Selects the first row whose text equals the text, letter case ignored.
void PopupSetText(platform::PopupMenu& popup, const std::string& text);
// Selects the first row whose tag equals the value, else the first row.
void SetPopupMenuSelection(platform::PopupMenu& popup, const platform::PopupTag& value);
// Removes the first row whose text equals the value as text, letter case ignored.
void RemovePopupMenuItem(platform::PopupMenu& popup, const platform::PopupTag& value);

}  // namespace modExtra
