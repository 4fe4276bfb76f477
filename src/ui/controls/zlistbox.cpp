/*
 * Makes a tree widget behave as a list addressed by row number. Without folders, rows are the
 * top-level items. Once AddFolder has been called, rows are counted in visible order, walking down
 * through expanded children. A folder's children are made on demand: expanding a folder deletes
 * its children and points expanding_ at it while ExpandRow runs, so AddRow calls from that handler
 * fill the folder; collapsing deletes them again. CellDelegate sends each cell to the list, where
 * the events handlers, then the shared cell painters, may paint it before the toolkit does.
 * listIndex_ holds the lowest selected row and is recomputed whenever rows move or the selection
 * changes.
 */
#include "ui/controls/zlistbox.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

#include "platform/qt/qt_graphics.h"
#include "ui/controls/elided_text.h"
#include "ui/controls/visible_text.h"

namespace controls {

namespace {

// Room kept between a cell's text and the cell's right edge.
constexpr double kTextGap = 4;

// Hands every cell to the list's own painting, as the toolkit's cell paint events would.
class CellDelegate : public QStyledItemDelegate {
public:
    // The list is the delegate's parent, so the delegate is deleted with it.
    explicit CellDelegate(ZListbox& list) : QStyledItemDelegate(&list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width comes from the toolkit; every row's height is the list's RowHeight.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(list_.RowHeight());
        return size;
    }

    // Order of drawing: own or selection background, then the folder arrow, then own or toolkit
    // text, so each layer stays above the one before.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // With folders this is a walk from the top, so each cell costs time in proportion to its
        // row.
        const int row = list_.RowOf(index);
        const int column = index.column();
        QRect cell = option.rect;
        // The first cell of a tree reaches to the row's left edge, under its indentation.
        const bool treeColumn = column == 0;
        if (treeColumn) cell.setLeft(list_.header()->sectionViewportPosition(0));

        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const bool selectedState = item.state & QStyle::State_Selected;

        const QFontMetrics metrics(list_.font());
        // Keeps the text at the item's indented position inside the widened cell: an item rect at
        // 40 in a cell from 0 gives a textX of 44.
        const int textX = option.rect.left() - cell.left() + 4;
        // Centres the font's line height: a cell height of 24, a font height of 16 and an ascent
        // of 12 give a baseline of 16.
        const int baseline = (cell.height() - metrics.height()) / 2 + metrics.ascent();
        const bool ownBackground = paintOnCell(*painter, cell, [&](platform::Graphics& g) {
            return list_.CellBackgroundPaint(g, row, column);
        });
        QStyle* style = list_.style();
        // When the list painted its own background, the selection panel is not drawn over it.
        if (!ownBackground && selectedState)
            style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, &list_);
        // The arrow is drawn here because drawBranches draws nothing.
        if (treeColumn) drawBranch(painter, option.rect, index);
        const bool ownText = paintOnCell(*painter, cell, [&](platform::Graphics& g) {
            return list_.CellTextPaint(g, row, column, textX, baseline);
        });
        if (!ownText) {
            // The toolkit's own text, without a second highlight under it.
            item.backgroundBrush = Qt::NoBrush;
            item.palette.setBrush(QPalette::Highlight, Qt::transparent);
            item.state &= ~QStyle::State_HasFocus;
            style->drawControl(QStyle::CE_ItemViewItem, &item, painter, &list_);
        }
    }

private:
    // Graphics whose origin is the cell's top left, clipped to the cell, in the list's font.
    template <class Paint>
    bool paintOnCell(QPainter& painter, const QRect& cell, Paint paint) const {
        painter.save();
        painter.translate(cell.topLeft());
        painter.setClipRect(0, 0, cell.width(), cell.height());
        bool handled = false;
        {
            // The inner scope ends the graphics wrapper before the painter's state is restored.
            platform_qt::QtGraphics g(painter, cell.width(), cell.height());
            const QFont font = list_.font();
            // Uses the list's font family, size and boldness, with the two other flags off.
            g.SetFont({font.family().toStdString(), font.pointSizeF(), font.bold(), false, false});
            handled = paint(g);
        }
        painter.restore();
        return handled;
    }

    void drawBranch(QPainter* painter, const QRect& cellRect, const QModelIndex& index) const {
        QTreeWidgetItem* item = list_.itemFromIndex(index);
        // Only folders get an arrow; plain rows, even inside a folder, get no branch lines.
        if (!item || item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) return;
        QStyleOption branch;
        branch.initFrom(&list_);
        const int indentation = list_.indentation();
        // The arrow fills the indentation strip just left of the item's own rect.
        branch.rect =
            QRect(cellRect.left() - indentation, cellRect.top(), indentation, cellRect.height());
        branch.state = QStyle::State_Item | QStyle::State_Children;
        if (item->isExpanded()) branch.state |= QStyle::State_Open;
        list_.style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, &list_);
    }

    ZListbox& list_;
};

}  // namespace

ZListbox::ZListbox(QWidget* parent) : QTreeWidget(parent) {
    // One column with no header. There is no root decoration until the first folder.
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // Uniform heights hold because the delegate gives every row RowHeight.
    setUniformRowHeights(true);
    setItemDelegate(new CellDelegate(*this));
    connect(this, &QTreeWidget::itemSelectionChanged, this, &ZListbox::selectionChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &ZListbox::expanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &ZListbox::collapsed);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (events.DoubleClick) events.DoubleClick();
    });
}

ZListbox::~ZListbox() = default;

void ZListbox::DeleteAllRows() {
    // Cleared first, so that later rows go to the top level.
    expanding_ = nullptr;
    clear();
    listIndex_ = -1;
}

void ZListbox::AddRow(const std::string& firstCell) {
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(firstCell)));
    // While ExpandRow runs, new rows become children of the expanding folder.
    if (expanding_)
        expanding_->addChild(item);
    else
        addTopLevelItem(item);
}

void ZListbox::AddFolder(const std::string& firstCell) {
    if (!hasFolders_) {
        hasFolders_ = true;
        // The first folder switches on root decoration, and from then on rows are counted in
        // visible order.
        setRootIsDecorated(true);
    }
    AddRow(firstCell);
    // The folder is the row just added, which is last at its level.
    QTreeWidgetItem* folder = expanding_ ? expanding_->child(expanding_->childCount() - 1)
                                         : topLevelItem(topLevelItemCount() - 1);
    folder->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

int ZListbox::RowCount() const {
    if (!hasFolders_) return topLevelItemCount();
    int count = 0;
    // For example, two top-level folders, the first expanded with 3 children, count 5.
    for (QModelIndex index = model()->index(0, 0); index.isValid(); index = indexBelow(index))
        ++count;
    return count;
}

// Inverse of RowOf: the row-th visible item, or nullptr for a negative row or a row past the end.
QTreeWidgetItem* ZListbox::ItemAt(int row) const {
    if (row < 0) return nullptr;
    if (!hasFolders_) return topLevelItem(row);
    QModelIndex index = model()->index(0, 0);
    for (int i = 0; i < row && index.isValid(); ++i) index = indexBelow(index);
    return index.isValid() ? itemFromIndex(index) : nullptr;
}

int ZListbox::RowOf(const QModelIndex& index) const {
    if (!index.isValid()) return -1;
    const QModelIndex first = index.siblingAtColumn(0);
    // Without folders there are no children, so any child index has no row.
    if (!hasFolders_) return first.parent().isValid() ? -1 : first.row();
    int row = 0;
    // Walks column-0 indexes, which is why the sibling in column 0 is compared.
    for (QModelIndex walk = model()->index(0, 0); walk.isValid(); walk = indexBelow(walk)) {
        if (walk == first) return row;
        ++row;
    }
    return -1;
}

std::string ZListbox::CellText(int row, int column) const {
    QTreeWidgetItem* item = ItemAt(row);
    // A missing row gives empty text; so does a column past the item's last.
    if (!item) return {};
    return item->text(column).toStdString();
}

void ZListbox::SetCellText(int row, int column, const std::string& text) {
    QTreeWidgetItem* item = ItemAt(row);
    if (!item || column < 0) return;
    // Grows the list to fit: column 2 on a one-column list gives 3 columns. Negative columns are
    // ignored.
    if (column >= columnCount()) setColumnCount(column + 1);
    item->setText(column, QString::fromStdString(text));
}

namespace {
// The tag sits beside the first cell's text, out of the way of the toolkit's own roles.
constexpr int kTagRole = Qt::UserRole + 7;
}  // namespace

std::int64_t ZListbox::RowTag(int row) const {
    const QTreeWidgetItem* item = ItemAt(row);
    // A missing row, or one never tagged, gives 0.
    return item ? ItemTag(*item) : 0;
}

void ZListbox::SetRowTag(int row, std::int64_t tag) {
    if (QTreeWidgetItem* item = ItemAt(row)) SetItemTag(*item, tag);
}

std::int64_t ZListbox::ItemTag(const QTreeWidgetItem& item) {
    return item.data(0, kTagRole).toLongLong();
}

void ZListbox::SetItemTag(QTreeWidgetItem& item, std::int64_t tag) {
    // The tag is kept on the item itself, so it moves with the row when rows above are removed.
    item.setData(0, kTagRole, QVariant::fromValue(tag));
}

void ZListbox::RemoveRow(int row) {
    QTreeWidgetItem* item = ItemAt(row);
    if (!item) return;
    // Deleting the item takes it and its children out of the tree.
    delete item;
    // Rows below the removed one move up.
    updateListIndex();
}

bool ZListbox::Expanded(int row) const {
    QTreeWidgetItem* item = ItemAt(row);
    return item && item->isExpanded();
}

void ZListbox::SetExpanded(int row, bool expanded) {
    // Expanding fires itemExpanded, so a folder is refilled through ExpandRow.
    if (QTreeWidgetItem* item = ItemAt(row)) item->setExpanded(expanded);
}

void ZListbox::SetColumnCount(int count) {
    // Zero or negative counts give one column.
    setColumnCount(std::max(count, 1));
}

void ZListbox::SetListIndex(int row) {
    QTreeWidgetItem* item = ItemAt(row);
    // Out of range, including -1, clears the selection.
    if (!item) {
        clearSelection();
        return;
    }
    // The selection change reaches selectionChanged, which updates listIndex_ and raises Change.
    setCurrentItem(item);
}

bool ZListbox::Selected(int row) const {
    QTreeWidgetItem* item = ItemAt(row);
    return item && item->isSelected();
}

void ZListbox::SetRowHeight(int pixels) {
    // At least 1 pixel. Laying the items out again makes rows ask the delegate for the new height.
    rowHeight_ = std::max(pixels, 1);
    doItemsLayout();
}

bool ZListbox::CellBackgroundPaint(platform::Graphics& g, int row, int column) {
    // A handler that returns true replaces the list's own background painting.
    if (events.CellBackgroundPaint && events.CellBackgroundPaint(g, row, column)) return true;
    // Only the row equal to listIndex_, the lowest selected one, is passed as selected.
    return PaintCellBackground(*this, g, row, row == listIndex_, rowHeight_);
}

bool ZListbox::CellTextPaint(platform::Graphics& g, int row, int column, int x, int y) {
    if (events.CellTextPaint && events.CellTextPaint(g, row, column, x, y)) return true;
    // Without ColorText, false lets the delegate draw the toolkit's text.
    if (!ColorText) return false;
    // Names are shown with their control characters made visible; one line for each row,
    // ending in "…" where it is wider than the cell.
    const std::string shown = VisibleText(CellText(row, column)).toStdString();
    // The text is cut to the cell width minus TextMargin and the gap: a 120-pixel cell with a
    // margin of 8 leaves 108.
    PaintCellText(*this, g, ElidedToWidth(g, shown, textRoom(g.Width())), row == listIndex_, y);
    return true;
}

double ZListbox::textRoom(int cellWidth) const {
    return cellWidth - static_cast<double>(TextMargin) - kTextGap;
}

bool ZListbox::viewportEvent(QEvent* event) {
    // Tooltips are taken over only where the list paints its own text and the cell has no tooltip
    // of its own.
    if (event->type() != QEvent::ToolTip || !ColorText || events.CellTextPaint)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QTreeWidgetItem* item = itemFromIndex(index);
    if (!item || !item->toolTip(index.column()).isEmpty()) return QTreeWidget::viewportEvent(event);
    const QString shown = VisibleText(CellText(RowOf(index), index.column()));
    // The cell's text is painted from the cell's left edge, under a tree's indentation.
    if (QFontMetricsF(font()).horizontalAdvance(shown) >
        textRoom(header()->sectionSize(index.column())))
        QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(shown), viewport(),
                           visualRect(index));
    else
        QToolTip::hideText();
    // Returning true marks the tooltip event as handled.
    return true;
}

void ZListbox::Open() {
    if (events.Open) events.Open();
}

void ZListbox::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {
    // The first cell paints under the indentation and draws the folder's arrow itself.
}

void ZListbox::updateListIndex() {
    // The lowest row among the selected items; -1 when none is selected or none of them is
    // visible.
    int first = -1;
    const QList<QTreeWidgetItem*> items = selectedItems();
    for (QTreeWidgetItem* item : items) {
        const int row = RowOf(indexFromItem(item));
        if (row >= 0 && (first < 0 || row < first)) first = row;
    }
    listIndex_ = first;
    // Repaints because the selected look of a row depends on listIndex_.
    viewport()->update();
}

void ZListbox::selectionChanged() {
    // Updated before Change, so the handler reads the new index.
    updateListIndex();
    if (events.Change) events.Change();
}

void ZListbox::removeChildren(QTreeWidgetItem* item) {
    // The children are detached first, then deleted.
    const QList<QTreeWidgetItem*> children = item->takeChildren();
    qDeleteAll(children);
}

void ZListbox::expanded(QTreeWidgetItem* item) {
    // Only folders are refilled; any other item keeps its children.
    if (item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) return;
    removeChildren(item);
    QTreeWidgetItem* outer = expanding_;
    expanding_ = item;
    // The guard puts the outer folder back even if the handler throws, and lets the handler expand
    // another folder in turn.
    struct Restore {
        QTreeWidgetItem*& slot;
        QTreeWidgetItem* value;
        ~Restore() { slot = value; }
    } restore{expanding_, outer};
    // The folder's own visible row is passed, so the handler knows which folder to fill.
    if (events.ExpandRow) events.ExpandRow(RowOf(indexFromItem(item)));
    // The new children move the rows below, so listIndex_ is recomputed.
    updateListIndex();
}

void ZListbox::collapsed(QTreeWidgetItem* item) {
    if (item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) return;
    // A folder's rows are made anew on each expansion.
    removeChildren(item);
    updateListIndex();
    // The handler runs after the children are gone and the index is updated.
    if (events.CollapseRow) events.CollapseRow(RowOf(indexFromItem(item)));
}

}  // namespace controls
