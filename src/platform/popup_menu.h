#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace platform {

// A pop-up row's tag: none, a number, a text, or an object the row keeps alive (equal only to
// the very same object).
using PopupTag = std::variant<std::monostate, std::int64_t, std::string, std::shared_ptr<void>>;

// What the store's pop-up helpers need of a single-choice pop-up menu. Rows count from 0;
// the list index -1 means no row is selected.
class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    virtual void DeleteAllRows() = 0;
    // Appends a row with an empty tag.
    virtual void AddRow(const std::string& text) = 0;
    virtual void RemoveRow(int index) = 0;
    virtual int RowCount() const = 0;
    virtual std::string RowText(int index) const = 0;
    virtual PopupTag RowTag(int index) const = 0;
    virtual void SetRowTag(int index, PopupTag tag) = 0;
    virtual int ListIndex() const = 0;
    virtual void SetListIndex(int index) = 0;
};

}  // namespace platform
