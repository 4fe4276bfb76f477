#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What the store's list fillers need of a list box with columns. Rows and columns count
// from 0.
class ListBox {
public:
    virtual ~ListBox() = default;
    virtual void DeleteAllRows() = 0;
    // Appends a row whose first cell holds the text.
    virtual void AddRow(const std::string& firstCell) = 0;
    virtual int RowCount() const = 0;
    virtual std::string CellText(int row, int column) const = 0;
    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    // A number the row carries unseen (a category id, a snippet row's origin); 0 until set.
    virtual std::int64_t RowTag(int row) const = 0;
    virtual void SetRowTag(int row, std::int64_t tag) = 0;
};

}  // namespace platform
