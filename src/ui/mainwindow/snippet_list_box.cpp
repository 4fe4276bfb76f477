#include "ui/mainwindow/snippet_list_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace mainwindow {

std::optional<std::string> DraggedSnippetId(const QMimeData& data) {
    if (!data.hasFormat(kSnippetDragKind)) return std::nullopt;
    return data.data(kSnippetDragKind).toStdString();
}

SnippetListBox::SnippetListBox(QWidget* parent) : controls::ZListbox(parent) {}

QStringList SnippetListBox::mimeTypes() const {
    return {kSnippetDragKind};
}

QMimeData* SnippetListBox::mimeData(const QList<QTreeWidgetItem*>& items) const {
    if (items.size() != 1 || !DragRow) return nullptr;
    const int row = RowOf(indexFromItem(items.front()));
    const std::optional<std::string> payload = DragRow(row);
    // Without data the toolkit starts no drag.
    if (!payload) return nullptr;
    auto* data = new QMimeData();
    data->setData(kSnippetDragKind, QByteArray::fromStdString(*payload));
    return data;
}

void SnippetListBox::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its release; only the real one counts.
    if (!event->isAutoRepeat() && KeyUp) KeyUp(KeyCharacterCode(event->key()));
    controls::ZListbox::keyReleaseEvent(event);
}

void SnippetListBox::contextMenuEvent(QContextMenuEvent* event) {
    if (!ContextMenu) return controls::ZListbox::contextMenuEvent(event);
    ContextMenu(event->globalPos());
    event->accept();
}

int KeyCharacterCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Insert:
            return 5;
        case Qt::Key_F2:
            return 201;
        case Qt::Key_Delete:
            return 127;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        default:
            return 0;
    }
}

}  // namespace mainwindow
