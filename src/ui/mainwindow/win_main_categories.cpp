// The main window's category tree: its rows, its rebuild and expansion, its selection, its
// commands and the drop of a snippet onto a category.
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <utility>

#include "editor/control/code_editor.h"
#include "net/number_text.h"
#include "platform/dialogs.h"
#include "platform/thread.h"
#include "store/categories.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/msg_box_extra.h"
#include "ui/controls/elided_text.h"
#include "ui/controls/picture_constants.h"
#include "ui/controls/visible_text.h"
#include "ui/mainwindow/snippet_list_box.h"
#include "ui/mainwindow/win_edit_category.h"
#include "ui/mainwindow/win_main.h"
#include "ui/mainwindow/win_new_category.h"
#include "ui/mainwindow/win_smart_category.h"

namespace mainwindow {

namespace {

platform::Picture* folder() {
    static controls::PictureConstant constant("folder.png");
    return constant();
}
platform::Picture* folderAllCategories() {
    static controls::PictureConstant constant("folderAllCategories.png");
    return constant();
}
platform::Picture* folderSnipplr() {
    static controls::PictureConstant constant("folderSnipplr.png");
    return constant();
}

// Picks the row's picture from its tag. Each of the two pseudo-row tags has its own picture, and
// every other tag (any category id) gets the plain folder.
platform::Picture* pictureOf(std::int64_t tag) {
    if (tag == mSnippet::kAllCategoriesTag) return folderAllCategories();
    if (tag == mSnippet::kSnipplrFavoritesTag) return folderSnipplr();
    return folder();
}

// Collects the items the menu handler appends.
class MenuItems : public platform::ContextMenu {
public:
    // Counts only what Append has collected, so the window's handler sees the menu grow as it adds
    // items. contextMenu later turns the collected items into QMenu actions.
    int ItemCount() const override { return static_cast<int>(items.size()); }
    void Append(const platform::MenuItem& item) override { items.push_back(item); }
    std::vector<platform::MenuItem> items;
};

// The two rows the program adds itself, not stored categories. They are painted differently, and
// they never get Rename or Delete in the menu or from keys.
bool isPseudoRow(std::int64_t tag) {
    return tag == mSnippet::kAllCategoriesTag || tag == mSnippet::kSnipplrFavoritesTag;
}

// The tree's mouse, key, menu and drop events, turned into the window's handlers.
// Room kept between a caption and the tree's right edge.
constexpr double kCaptionGap = 4;

// A caption wider than the room, split at the last space that leaves a first line that fits;
// nullopt when it fits on one line or has no such space.
std::optional<std::pair<std::string, std::string>> twoLines(platform::Graphics& g,
                                                            const std::string& text, double room) {
    // A caption that fits in the room needs no split. Because of this, nullopt means "draw on one
    // line", whether the caption fits or no space gives a short enough first line.
    if (g.StringWidth(text) <= room) return std::nullopt;
    // Tries spaces from the last one backwards, keeping the longest first line that fits. For "ab
    // cd ef", the split at index 5 is tried first, giving "ab cd" and "ef". If "ab cd" is too
    // wide, the split at index 2 gives "ab" and "cd ef". The space > 0 test means a leading space
    // never yields an empty first line.
    for (std::size_t space = text.rfind(' '); space != std::string::npos && space > 0;
         space = text.rfind(' ', space - 1)) {
        const std::string first = text.substr(0, space);
        if (g.StringWidth(first) <= room) return std::make_pair(first, text.substr(space + 1));
    }
    return std::nullopt;
}

// The painted caption may end in an ellipsis, so the tooltip is where the whole name stays
// readable.
void showWholeName(QTreeWidgetItem& item) {
    // As plain text: a name may look like markup, and so does an escaped character.
    item.setToolTip(0, Qt::convertFromPlainText(controls::VisibleText(item.text(0).toStdString())));
}

// Parented to the tree, so the filter is deleted with it. It is installed on both the tree and its
// viewport, since mouse and drag events reach the viewport while key events reach the tree itself.
class TreeEvents : public QObject {
public:
    TreeEvents(winMain& window, controls::ZListbox& tree)
        : QObject(&tree), window_(window), tree_(tree) {}

    // Returning true consumes the event, so the tree never sees it. Events not handled here fall
    // through to the base filter and reach the tree as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                // Only presses on the viewport carry positions that indexAt understands, since it
                // works in viewport coordinates.
                if (watched == tree_.viewport())
                    return mousePress(*static_cast<QMouseEvent*>(event));
                break;
            case QEvent::ContextMenu:
                // The menu event may arrive at either the tree or its viewport. It is consumed in
                // both cases, so the tree's default menu handling never runs as well.
                if (watched == tree_.viewport() || watched == &tree_) {
                    contextMenu(*static_cast<QContextMenuEvent*>(event));
                    return true;
                }
                break;
            case QEvent::KeyRelease:
                if (watched == &tree_) {
                    auto* key = static_cast<QKeyEvent*>(event);
                    // A held key repeats its release; only the real one counts.
                    if (!key->isAutoRepeat())
                        window_.lstCategorii_KeyUp(KeyCharacterCode(key->key()));
                }
                break;
            case QEvent::DragEnter:
            case QEvent::DragMove:
                if (watched == tree_.viewport()) {
                    auto* drag = static_cast<QDropEvent*>(event);
                    // Only drags carrying the snippet kind are accepted. This is answered on
                    // DragMove as well, so the drop stays allowed while the pointer moves between
                    // rows.
                    if (drag->mimeData()->hasFormat(kSnippetDragKind))
                        drag->acceptProposedAction();
                    else
                        drag->ignore();
                    return true;
                }
                break;
            case QEvent::Drop:
                if (watched == tree_.viewport()) {
                    auto* drop = static_cast<QDropEvent*>(event);
                    // A drop whose data yields no snippet id is refused, and the window's drop
                    // handler never runs.
                    const std::optional<std::string> id = DraggedSnippetId(*drop->mimeData());
                    if (!id) {
                        drop->ignore();
                        return true;
                    }
                    drop->acceptProposedAction();
                    // Wayland gives no pointer position on the screen: the drop's own, in the
                    // tree's coordinates, finds the row.
                    window_.lstCategorii_DropObject(*id, drop->position().toPoint());
                    return true;
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Returns true to swallow the press. A click the window's cell handler claims, and every right
    // click, stops here, so the tree never moves its selection for them. A press on empty space
    // gives row -1 and skips the cell handler.
    bool mousePress(QMouseEvent& event) {
        const QPoint at = event.position().toPoint();
        const QModelIndex index = tree_.indexAt(at);
        const int row = tree_.RowOf(index);
        if (row >= 0 && window_.lstCategorii_CellClick(row, index.column(), at.x(), at.y()))
            return true;
        // The menu follows the selected row: a right click selects nothing.
        return event.button() == Qt::RightButton;
    }

    // Builds a QMenu from the items the window appended. No menu appears when the handler returns
    // false or appends nothing.
    void contextMenu(QContextMenuEvent& event) {
        MenuItems items;
        if (!window_.lstCategorii_ConstructContextualMenu(items, event.x(), event.y())) return;
        if (items.items.empty()) return;
        QMenu menu(&tree_);
        for (const platform::MenuItem& item : items.items) {
            // A "-" text becomes a separator rather than an action.
            if (item.text == "-") {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(QString::fromStdString(item.text));
            // The action keeps the item's name as its data, so the chosen action maps back to the
            // command name rather than its caption.
            action->setData(QString::fromStdString(item.name));
            action->setEnabled(item.enabled);
        }
        // exec returns nullptr when the menu is dismissed, and then no command runs.
        if (QAction* chosen = menu.exec(event.globalPos()))
            window_.lstCategorii_ContextualMenuAction(chosen->data().toString().toStdString());
    }

    winMain& window_;
    controls::ZListbox& tree_;
};

}  // namespace

void winMain::SetUpCategoryTree() {
    // Owned by the tree through its QObject parent, so this new needs no matching delete.
    auto* events = new TreeEvents(*this, *lstCategorii_);
    lstCategorii_->installEventFilter(events);
    lstCategorii_->viewport()->installEventFilter(events);
    // The double-click handler toggles a row itself.
    lstCategorii_->setExpandsOnDoubleClick(false);
    // Each row draws its picture, then its caption beside it.
    lstCategorii_->events.CellTextPaint = [this](platform::Graphics& g, int row, int, int x,
                                                 int y) {
        // The picture is centred vertically, and the caption starts 6 pixels past it. For example,
        // a 16-pixel-wide picture at x 4 puts the caption at 26.
        double textX = x;
        if (platform::Picture* picture = pictureOf(lstCategorii_->RowTag(row))) {
            g.DrawPicture(*picture, x, (g.Height() - picture->Height()) / 2);
            textX = x + picture->Width() + 6;
        }
        // A copy of the tree's properties, so changing the margin for this row leaves the tree's
        // own settings untouched.
        controls::ZListboxProperties properties = *lstCategorii_;
        properties.TextMargin = static_cast<std::int64_t>(textX);
        const bool selected = row == lstCategorii_->ListIndex();
        const std::string text =
            controls::VisibleText(lstCategorii_->CellText(row, 0)).toStdString();
        // For example, a 200-pixel-wide cell with the caption at 26 leaves 200 - 26 - 4 = 170
        // pixels for the caption.
        const double room = g.Width() - textX - kCaptionGap;
        // The program's own captions show whole: one too wide takes two lines of its row.
        if (isPseudoRow(lstCategorii_->RowTag(row))) {
            if (const auto lines = twoLines(g, text, room)) {
                // The two lines sit half a text height above and below the row's usual y. The
                // second line may still be elided if it alone is wider than the room.
                const double half = g.TextHeight() / 2;
                controls::PaintCellText(properties, g, lines->first, selected, y - half);
                controls::PaintCellText(properties, g,
                                        controls::ElidedToWidth(g, lines->second, room), selected,
                                        y + half);
                return true;
            }
        }
        // A name wider than the tree ends in "…"; its tooltip holds it whole.
        const std::string caption = controls::ElidedToWidth(g, text, room);
        controls::PaintCellText(properties, g, caption, selected, y);
        return true;
    };
}

void winMain::lstCategorii_Open() {
    // Drag events are delivered to the viewport, so it must accept drops as well as the tree.
    lstCategorii_->setAcceptDrops(true);
    lstCategorii_->viewport()->setAcceptDrops(true);
}

void winMain::RefreshCategorii() {
    // Without a database connection the error is shown and the program is asked to quit.
    if (!modBazaDeDate::ConnectDatabase()) {
        platform::MessageBoxRequest box;
        box.message =
            "Error: " + (modBazaDeDate::ZorvikDB ? modBazaDeDate::ZorvikDB->ErrorMessage()
                                                 : std::string("The database is not connected."));
        platform::dialogs().ShowMessage(box);
        platform::dialogs().Quit();
    }
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    const std::optional<categories::TopLevel> top = categories::ReadTopLevel(db);
    // When the top level cannot be read, the report is shown and the tree keeps its old rows. The
    // editor is not told, because this return comes before EditorToo exists.
    if (!top) {
        modExtra::MsgBoxExtra(db.ErrorReport(), "", 1, modExtra::kProblemTitle);
        return;
    }
    // An open snippet editor lists the categories anew with the tree, however this ends.
    struct EditorToo {
        ~EditorToo() {
            if (const auto& changed = controls::openers().categoriesChanged) changed();
        }
    } editorToo;
    // From here, EditorToo's destructor notifies an open editor on every return, including the one
    // taken when no category exists.
    controls::ZListbox& tree = *lstCategorii_;
    // With no category left the tree shows nothing, not rows of deleted categories.
    tree.DeleteAllRows();
    if (!top->anyCategory) return;

    // Rows are tagged through their items: a row number costs a walk over the shown rows.
    auto tagLast = [&tree](std::int64_t tag) {
        controls::ZListbox::SetItemTag(*tree.topLevelItem(tree.topLevelItemCount() - 1), tag);
    };
    // Order of the top level: all categories first, then each root category, then the online
    // favourites last. The favourites row appears only when an API setting is stored.
    tree.AddRow(mSnippet::kAllCategories);
    tagLast(mSnippet::kAllCategoriesTag);
    for (const categories::CategoryRow& root : top->roots) {
        tree.AddFolder(root.name);
        tagLast(root.id);
        showWholeName(*tree.topLevelItem(tree.topLevelItemCount() - 1));
        platform::Thread::Yield();
    }
    if (!modSetari::Setari.SnipplrApi.empty()) {
        tree.AddRow(mSnippet::kSnipplrFavorites);
        tagLast(mSnippet::kSnipplrFavoritesTag);
    }
}

// Appends the children of the expanded row under it. A child that has children of its own becomes
// a folder, so only those rows can expand further.
void winMain::lstCategorii_ExpandRow(int row) {
    QTreeWidgetItem* parent = lstCategorii_->ItemAt(row);
    if (!parent || !modBazaDeDate::ConnectDatabase()) return;
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    const auto children = categories::ReadChildren(db, controls::ZListbox::ItemTag(*parent));
    if (!children) {
        modExtra::MsgBoxExtra(db.ErrorReport(), "", 1, modExtra::kProblemTitle);
        return;
    }
    for (const categories::CategoryRow& child : *children) {
        if (child.hasChildren)
            lstCategorii_->AddFolder(child.name);
        else
            lstCategorii_->AddRow(child.name);
        // The code takes the parent's last child to be the row just added, and tags it with the
        // child's category id.
        QTreeWidgetItem& item = *parent->child(parent->childCount() - 1);
        controls::ZListbox::SetItemTag(item, child.id);
        showWholeName(item);
        platform::Thread::Yield();
    }
}

void winMain::lstCategorii_Change() {
    // RefreshCategorii and SetListIndex below change the tree's selection, which would run this
    // handler again. The flag stops that re-entry, and Reset clears it on every return.
    if (inCategoryChange_) return;
    inCategoryChange_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inCategoryChange_};

    const int row = lstCategorii_->ListIndex();
    if (row < 0) {
        // The selection state keeps its values; the list and the viewer show nothing.
        lstContinutFolder_->DeleteAllRows();
        cZ_->TheEditor().SetText("");
        return;
    }
    // Selecting all categories rebuilds the tree, which drops any expanded sub-rows, and then
    // selects row 0, the all-categories row again. When the rebuild left no rows, nothing is
    // selected and the list is not reloaded.
    if (lstCategorii_->RowTag(row) == mSnippet::kAllCategoriesTag) {
        RefreshCategorii();
        lstCategorii_->SetListIndex(0);
        if (lstCategorii_->ListIndex() < 0) return;
    }
    const int selected = lstCategorii_->ListIndex();
    // The selected row's escaped name and its id are set before LoadSnippets fills the snippet
    // list.
    mSnippet::pCategorieSelectata =
        modBazaDeDate::metSaveSAFESQL(lstCategorii_->CellText(selected, 0));
    mSnippet::pIDCategorieSelectata = lstCategorii_->RowTag(selected);
    mSnippet::LoadSnippets(*lstContinutFolder_);
}

bool winMain::lstCategorii_CellClick(int, int, int, int) {
    // The selection state follows the selected row alone, which the click goes on to move.
    return false;
}

void winMain::lstCategorii_DoubleClick() {
    const int row = lstCategorii_->ListIndex();
    QTreeWidgetItem* item = lstCategorii_->ItemAt(row);
    // Only rows drawn with an expander toggle; a double click on any other row does nothing.
    if (!item || item->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator) return;
    lstCategorii_->SetExpanded(row, !lstCategorii_->Expanded(row));
}

// New Category is always offered. Modify and Delete appear only when a real category row is
// selected.
bool winMain::lstCategorii_ConstructContextualMenu(platform::ContextMenu& base, int, int) {
    base.Append({"New", "New Category", "", true});
    const int row = lstCategorii_->ListIndex();
    if (row < 0 || isPseudoRow(lstCategorii_->RowTag(row))) return true;
    base.Append({"Rename", "Modify Selected Category", "", true});
    base.Append({"Delete", "Delete Selected Category", "", true});
    return true;
}

// Rename checks the selection again, since the action can also come from a key. The return value
// is false for every item.
bool winMain::lstCategorii_ContextualMenuAction(const std::string& item) {
    if (item == "New") {
        winNewCategory::ShowWithin(this);
    } else if (item == "Rename") {
        const int row = lstCategorii_->ListIndex();
        if (row >= 0 && !isPseudoRow(lstCategorii_->RowTag(row)))
            winEditCategory::ShowWithin(this, lstCategorii_->RowTag(row));
    } else if (item == "Delete") {
        mDeleteCategory();
    }
    return false;
}

// The released key's character code picks the command; any other code is ignored.
void winMain::lstCategorii_KeyUp(int key) {
    switch (key) {
        case 5:
            lstCategorii_ContextualMenuAction("New");
            break;
        case 201:
            // Neither pseudo-row is a category to modify.
            lstCategorii_ContextualMenuAction("Rename");
            break;
        case 127:
            mDeleteCategory();
            break;
        default:
            break;
    }
}

void winMain::lstCategorii_DropObject(const std::string& text, QPoint position) {
    // The drop position is in viewport coordinates, which is what indexAt expects. A drop below
    // the last row gives -1 and is ignored.
    const int row = lstCategorii_->RowOf(lstCategorii_->indexAt(position));
    if (row < 0) return;
    const std::int64_t category = lstCategorii_->RowTag(row);
    // Only tags of 1 or more are taken as category ids, so a drop on a row with a lower tag is
    // refused.
    if (category < 1) return;
    const auto snippet = static_cast<std::int64_t>(net::LeadingNumber(text));

    // The dragged row is the list's selected one; an online favourite's number is no local id.
    const int dragged = lstContinutFolder_->ListIndex();
    // The move goes ahead only when the list's selected row is a local snippet whose first cell
    // starts with the dragged number. For example, text "42" with a selected row showing 17 does
    // nothing.
    if (dragged < 0 || lstContinutFolder_->RowTag(dragged) != mSnippet::kLocalSnippetRow) return;
    if (static_cast<std::int64_t>(net::LeadingNumber(lstContinutFolder_->CellText(dragged, 0))) !=
        snippet)
        return;
    if (!modBazaDeDate::ConnectDatabase()) return;
    const categories::MoveResult result =
        categories::MoveSnippet(*modBazaDeDate::ZorvikDB, snippet, category);
    if (result.failure) {
        modExtra::MsgBoxExtra("We got an error while trying to modify the snippet.",
                              result.failure->report, 1, modExtra::kProblemTitle);
        return;
    }
    // Only an actual move removes the row. A result with neither a failure nor a move leaves the
    // list as it is.
    if (result.moved) lstContinutFolder_->RemoveRow(dragged);
}

void winMain::mDeleteCategory() {
    const int row = lstCategorii_->ListIndex();
    if (row < 0) return;
    const std::int64_t id = lstCategorii_->RowTag(row);
    if (isPseudoRow(id)) return;
    // Pseudo-rows and an empty selection return before the confirmation is asked.
    if (!modExtra::ConfirmaStergere("category")) return;
    if (!modBazaDeDate::ConnectDatabase()) {
        // The rebuild reports the connection and ends the program.
        RefreshCategorii();
        return;
    }
    const std::optional<categories::WriteFailure> failure =
        categories::DeleteCategoryTree(*modBazaDeDate::ZorvikDB, id);
    if (failure) {
        // One message per failing step, picked by failure->step and clamped to 0..2. Step 1 gives
        // the sub-category message, and a step of 5 or -1 gives the last or first message instead
        // of reading past the array.
        static constexpr const char* messages[] = {
            "There was a problem while trying to delete all the snippets from the selected "
            "category",
            "There was a problem while trying to delete all the subcategories of the selected "
            "category",
            "There was a problem while trying to delete the selected category."};
        modExtra::MsgBoxExtra(messages[std::clamp(failure->step, 0, 2)], failure->report, 1,
                              modExtra::kProblemTitle);
        return;
    }
    // After a successful delete the tree is rebuilt, so the deleted category and its sub-rows
    // disappear and no row stays selected.
    RefreshCategorii();
}

bool winMain::_FileNewSmartCategory_Action() {
    winSmartCategory::ShowWithin(this);
    return true;
}

// Records tags and ids rather than row numbers, so the selection can be found again after rows are
// rebuilt. The snippet id is the leading number of the list row's first cell.
controls::MainSelection winMain::CurrentSelection() const {
    controls::MainSelection selection;
    const int category = lstCategorii_->ListIndex();
    if (category >= 0) {
        selection.hasCategory = true;
        selection.categoryTag = lstCategorii_->RowTag(category);
    }
    const int snippet = lstContinutFolder_->ListIndex();
    if (snippet >= 0) {
        selection.hasSnippet = true;
        selection.snippetId =
            static_cast<std::int64_t>(net::LeadingNumber(lstContinutFolder_->CellText(snippet, 0)));
    }
    return selection;
}

namespace {

// The row of the items (top level, or children of parent) whose tag is the one sought.
QTreeWidgetItem* childWithTag(controls::ZListbox& tree, QTreeWidgetItem* parent, std::int64_t tag) {
    // A null parent searches the top level; otherwise only that item's direct children are
    // searched.
    const int count = parent ? parent->childCount() : tree.topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : tree.topLevelItem(i);
        if (controls::ZListbox::ItemTag(*item) == tag) return item;
    }
    return nullptr;
}

}  // namespace

void winMain::RestoreSelection(const controls::MainSelection& selection) {
    // Without a recorded category nothing is selected, not even the snippet.
    if (!selection.hasCategory) return;
    QTreeWidgetItem* item = childWithTag(*lstCategorii_, nullptr, selection.categoryTag);
    // Only a category missing from the top level is searched for down its ancestors. A tag below 1
    // is never looked up in the database.
    if (!item && selection.categoryTag >= 1 && modBazaDeDate::ConnectDatabase()) {
        // A sub-category shows once its parents are expanded, from the root down.
        QTreeWidgetItem* parent = nullptr;
        for (std::int64_t ancestor :
             categories::Ancestors(*modBazaDeDate::ZorvikDB, selection.categoryTag)) {
            parent = childWithTag(*lstCategorii_, parent, ancestor);
            // Each ancestor is looked for among the previous one's children. A missing one stops
            // the walk, and item stays null.
            if (!parent) break;
            parent->setExpanded(true);
        }
        if (parent) item = childWithTag(*lstCategorii_, parent, selection.categoryTag);
    }
    if (!item) return;
    // The snippet is then searched for in the list as it stands after this selection.
    lstCategorii_->setCurrentItem(item);
    if (!selection.hasSnippet) return;
    const std::string id = std::to_string(selection.snippetId);
    for (int row = 0; row < lstContinutFolder_->RowCount(); ++row) {
        // Matches only a first cell that is exactly the decimal id. Unlike LeadingNumber, a cell
        // with trailing text after the number does not match.
        if (lstContinutFolder_->CellText(row, 0) != id) continue;
        // Restoring is no new choice: the snippet's last access and the clipboard stay.
        quietSelection_ = true;
        // Reset clears quietSelection_ as soon as SetListIndex has returned, so only this one
        // selection is quiet.
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{quietSelection_};
        lstContinutFolder_->SetListIndex(row);
        return;
    }
}

}  // namespace mainwindow
