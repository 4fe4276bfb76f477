#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls/zlistbox.h"

class QMimeData;

namespace mainwindow {

// The private kind of data a dragged snippet row carries: the snippet's id as decimal text.
inline constexpr const char* kSnippetDragKind = "application/x-zorvik-snippet-id";

// The snippet id a drag carries; nullopt when it carries no snippet row.
std::optional<std::string> DraggedSnippetId(const QMimeData& data);

// The main window's snippet list: a list box whose rows drag their snippet's id.
class SnippetListBox : public controls::ZListbox {
    Q_OBJECT

public:
    explicit SnippetListBox(QWidget* parent = nullptr);

    // The payload of the row; nullopt refuses the drag. Unset refuses every drag.
    std::function<std::optional<std::string>(int row)> DragRow;
    // The released key (as its character code) and the context menu's request.
    std::function<void(int key)> KeyUp;
    std::function<void(const QPoint& at)> ContextMenu;

    // Runs the work once the list has handled the event it is handling now, at once when it
    // handles none: after a change event the toolkit may still select its row again (a key
    // press does), and would undo what a handler set.
    void AfterCurrentEvent(std::function<void()> work);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool handling(const std::function<bool()>& handle);

    int eventDepth_ = 0;
    std::vector<std::function<void()>> afterEvent_;
};

// The character code the key handlers of the lists and the search field receive: 5 Insert,
// 201 F2, 127 Delete, 27 Escape, 13 Return; 0 for any other key.
int KeyCharacterCode(int qtKey);

}  // namespace mainwindow
