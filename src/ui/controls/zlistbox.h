#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/list_box.h"
#include "ui/controls/zlistbox_painting.h"

namespace controls {

// The program's list box: a flat list with columns or an expandable tree, whose cells are
// painted through platform::Graphics by the rules of its properties. Rows are counted in the
// order they show, from 0; the rows of a collapsed folder do not count.
class ZListbox : public QTreeWidget, public platform::ListBox, public ZListboxProperties {
    Q_OBJECT

public:
    // The events the control raises to the window; an unset handler answers False.
    struct Events {
        std::function<bool(platform::Graphics& g, int row, int column)> CellBackgroundPaint;
        std::function<bool(platform::Graphics& g, int row, int column, int x, int y)> CellTextPaint;
        std::function<void()> Open;
        std::function<void()> Change;
        std::function<void(int row)> ExpandRow;
        std::function<void(int row)> CollapseRow;
        std::function<void()> DoubleClick;
    };

    explicit ZListbox(QWidget* parent = nullptr);
    ~ZListbox() override;

    Events events;

    // platform::ListBox
    void DeleteAllRows() override;
    void AddRow(const std::string& firstCell) override;
    int RowCount() const override;
    std::string CellText(int row, int column) const override;
    void SetCellText(int row, int column, const std::string& text) override;
    std::int64_t RowTag(int row) const override;
    void SetRowTag(int row, std::int64_t tag) override;
    // The same tag through the item: a row number is found by walking the shown rows, which
    // a caller adding thousands of rows cannot afford once per row.
    static std::int64_t ItemTag(const QTreeWidgetItem& item);
    static void SetItemTag(QTreeWidgetItem& item, std::int64_t tag);

    // An expandable row; expanding it raises ExpandRow, whose added rows become its children.
    void AddFolder(const std::string& firstCell);
    void RemoveRow(int row);
    bool Expanded(int row) const;
    void SetExpanded(int row, bool expanded);
    int ColumnCount() const { return columnCount(); }
    void SetColumnCount(int count);
    // The first selected row; -1 when none is.
    int ListIndex() const { return listIndex_; }
    void SetListIndex(int row);
    bool Selected(int row) const;
    int RowHeight() const { return rowHeight_; }
    void SetRowHeight(int pixels);

    // The control's handlers of the toolkit's cell painting and of its own opening.
    bool CellBackgroundPaint(platform::Graphics& g, int row, int column);
    bool CellTextPaint(platform::Graphics& g, int row, int column, int x, int y);
    void Open();

    // Row of an item or model index, -1 when it does not show.
    int RowOf(const QModelIndex& index) const;
    QTreeWidgetItem* ItemAt(int row) const;

protected:
    // A row whose text ends in "…" shows it whole in a tooltip.
    bool viewportEvent(QEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;

private:
    // The width a cell's own text painting has for the text.
    double textRoom(int cellWidth) const;
    void updateListIndex();
    void selectionChanged();
    void expanded(QTreeWidgetItem* item);
    void collapsed(QTreeWidgetItem* item);
    void removeChildren(QTreeWidgetItem* item);

    int rowHeight_ = 20;
    int listIndex_ = -1;
    bool hasFolders_ = false;
    // While ExpandRow runs, the rows it adds become children of this folder.
    QTreeWidgetItem* expanding_ = nullptr;
};

}  // namespace controls
