/*
 * Stands in for a pop-up menu as a vector of text-and-tag rows plus a chosen index, where -1 means
 * no choice. Every indexed call goes through checked, so an index outside 0..RowCount()-1 throws
 * std::out_of_range. Texts gives tests the captions in order.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/popup_menu.h"

namespace testing_support {

// A pop-up menu held as rows of text and tag; out-of-range indexes throw, as a real control's
// would be a fault.
class FakePopupMenu : public platform::PopupMenu {
public:
    struct Row {
        std::string text;
        platform::PopupTag tag;
    };

    void DeleteAllRows() override {
        rows.clear();
        listIndex = -1;
    }
    // A new row gets a value-initialised tag, and the choice stays as it was.
    void AddRow(const std::string& text) override { rows.push_back({text, {}}); }
    void RemoveRow(int index) override {
        rows.erase(rows.begin() + checked(index));
        // Keeps the choice in range after a removal: with three rows and index 2 chosen, removing
        // any row leaves index 1; removing the only row leaves -1.
        if (listIndex >= RowCount()) listIndex = RowCount() - 1;
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    std::string RowText(int index) const override { return rows[checked(index)].text; }
    platform::PopupTag RowTag(int index) const override { return rows[checked(index)].tag; }
    void SetRowTag(int index, platform::PopupTag tag) override {
        rows[checked(index)].tag = std::move(tag);
    }
    int ListIndex() const override { return listIndex; }
    void SetListIndex(int index) override {
        // -1 clears the choice with no check; any other index must name an existing row, or the
        // call throws before listIndex changes.
        if (index != -1) checked(index);
        listIndex = index;
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& row : rows) texts.push_back(row.text);
        return texts;
    }

    std::vector<Row> rows;
    int listIndex = -1;

private:
    std::size_t checked(int index) const {
        if (index < 0 || index >= RowCount()) throw std::out_of_range("pop-up row");
        return static_cast<std::size_t>(index);
    }
};

}  // namespace testing_support
