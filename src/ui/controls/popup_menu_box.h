#pragma once

#include <QComboBox>
#include <vector>

#include "platform/popup_menu.h"

namespace controls {

// A pop-up menu control the store's helpers can fill: a combo box with a tag per row. A row
// shows its text as VisibleText does; RowText gives the text as it was added.
class PopupMenuBox : public QComboBox, public platform::PopupMenu {
    Q_OBJECT

public:
    explicit PopupMenuBox(QWidget* parent = nullptr);

    void DeleteAllRows() override;
    void AddRow(const std::string& text) override;
    void RemoveRow(int index) override;
    int RowCount() const override;
    std::string RowText(int index) const override;
    platform::PopupTag RowTag(int index) const override;
    void SetRowTag(int index, platform::PopupTag tag) override;
    int ListIndex() const override;
    void SetListIndex(int index) override;

private:
    std::vector<platform::PopupTag> tags_;
};

}  // namespace controls
