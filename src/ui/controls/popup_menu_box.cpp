#include "ui/controls/popup_menu_box.h"

#include "ui/controls/visible_text.h"

namespace controls {

PopupMenuBox::PopupMenuBox(QWidget* parent) : QComboBox(parent) {}

void PopupMenuBox::DeleteAllRows() {
    clear();
    tags_.clear();
}

void PopupMenuBox::AddRow(const std::string& text) {
    // A name may hold control characters or bidirectional overrides: the row shows them
    // escaped and keeps the text itself for the callers that read the row back.
    addItem(VisibleText(text), QString::fromStdString(text));
    tags_.emplace_back();
}

void PopupMenuBox::RemoveRow(int index) {
    if (index < 0 || index >= count()) return;
    removeItem(index);
    tags_.erase(tags_.begin() + index);
}

int PopupMenuBox::RowCount() const {
    return count();
}

std::string PopupMenuBox::RowText(int index) const {
    return itemData(index).toString().toStdString();
}

platform::PopupTag PopupMenuBox::RowTag(int index) const {
    if (index < 0 || index >= static_cast<int>(tags_.size())) return {};
    return tags_[static_cast<std::size_t>(index)];
}

void PopupMenuBox::SetRowTag(int index, platform::PopupTag tag) {
    if (index < 0 || index >= static_cast<int>(tags_.size())) return;
    tags_[static_cast<std::size_t>(index)] = std::move(tag);
}

int PopupMenuBox::ListIndex() const {
    return currentIndex();
}

void PopupMenuBox::SetListIndex(int index) {
    setCurrentIndex(index < count() ? index : -1);
}

}  // namespace controls
