/*
 * Stands in for a list box as two parallel vectors: rows of cell texts and one tag per row, which
 * tests read directly or through Column. AddRow and DeleteAllRows grow and clear both vectors
 * together, so a row index that is valid for cells is valid for tags too. Row indexes go through
 * at(), so a row outside the list throws std::out_of_range.
 */
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/list_box.h"

namespace testing_support {

// A list box held as rows of cell texts.
class FakeListBox : public platform::ListBox {
public:
    void DeleteAllRows() override {
        rows.clear();
        tags.clear();
    }
    // Each new row holds one cell and tag 0; later columns exist only once SetCellText writes
    // them.
    void AddRow(const std::string& firstCell) override {
        rows.push_back({firstCell});
        tags.push_back(0);
    }
    int RowCount() const override { return static_cast<int>(rows.size()); }
    std::string CellText(int row, int column) const override {
        const auto& cells = rows.at(static_cast<std::size_t>(row));
        // A column past the row's stored cells reads as empty text instead of throwing; a negative
        // column turns into a huge unsigned value, so it reads as empty too.
        return static_cast<std::size_t>(column) < cells.size()
                   ? cells[static_cast<std::size_t>(column)]
                   : std::string();
    }
    void SetCellText(int row, int column, const std::string& text) override {
        if (column < 0) throw std::out_of_range("column");
        auto& cells = rows.at(static_cast<std::size_t>(row));
        // Writing past the last cell grows the row with empty cells: setting column 2 of a
        // one-cell row leaves "first", "", "text".
        if (cells.size() <= static_cast<std::size_t>(column))
            cells.resize(static_cast<std::size_t>(column) + 1);
        cells[static_cast<std::size_t>(column)] = text;
    }

    std::int64_t RowTag(int row) const override { return tags.at(static_cast<std::size_t>(row)); }
    void SetRowTag(int row, std::int64_t tag) override {
        tags.at(static_cast<std::size_t>(row)) = tag;
    }

    // The texts of one column, top to bottom.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> texts;
        for (int row = 0; row < RowCount(); ++row) texts.push_back(CellText(row, column));
        return texts;
    }

    std::vector<std::vector<std::string>> rows;
    std::vector<std::int64_t> tags;
};

}  // namespace testing_support
