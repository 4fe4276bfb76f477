/*
 * Adds to the list box a snippet drag format, key and context-menu hooks, and a way to defer work
 * until event handling has unwound. event and viewportEvent both pass through handling, which
 * counts the nesting depth in eventDepth_. AfterCurrentEvent queues work while any event is in
 * progress. The outermost handling runs the queue once its own handler returns.
 */
#include "ui/mainwindow/snippet_list_box.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>

namespace mainwindow {

std::optional<std::string> DraggedSnippetId(const QMimeData& data) {
    if (!data.hasFormat(kSnippetDragKind)) return std::nullopt;
    return data.data(kSnippetDragKind).toStdString();
}

SnippetListBox::SnippetListBox(QWidget* parent) : controls::ZListbox(parent) {}

void SnippetListBox::AfterCurrentEvent(std::function<void()> work) {
    // Outside any event the work runs at once.
    if (eventDepth_ == 0) return work();
    afterEvent_.push_back(std::move(work));
}

bool SnippetListBox::event(QEvent* event) {
    return handling([&] { return controls::ZListbox::event(event); });
}

bool SnippetListBox::viewportEvent(QEvent* event) {
    return handling([&] { return controls::ZListbox::viewportEvent(event); });
}

bool SnippetListBox::handling(const std::function<bool()>& handle) {
    bool handled = false;
    {
        // The rollback restores the previous depth even if the handler leaves by an exception, so
        // the depth returns to 0 after the outermost event.
        const QScopedValueRollback<int> inEvent(eventDepth_, eventDepth_ + 1);
        handled = handle();
    }
    if (eventDepth_ > 0) return handled;
    // One at a time: work may handle events of its own (a message box does), and those run
    // what is left.
    while (!afterEvent_.empty()) {
        std::function<void()> work = std::move(afterEvent_.front());
        afterEvent_.erase(afterEvent_.begin());
        work();
    }
    return handled;
}

QStringList SnippetListBox::mimeTypes() const {
    return {kSnippetDragKind};
}

QMimeData* SnippetListBox::mimeData(const QList<QTreeWidgetItem*>& items) const {
    // Only a single-row drag with a DragRow callback produces data.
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
    // With a ContextMenu callback set, the base class never sees the event.
    if (!ContextMenu) return controls::ZListbox::contextMenuEvent(event);
    ContextMenu(event->globalPos());
    event->accept();
}

// Keys not listed here give 0.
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
