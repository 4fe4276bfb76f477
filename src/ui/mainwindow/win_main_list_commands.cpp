// The snippet list's commands: context menu, keys, double click and row drags.
#include <QMenu>

#include "platform/url_opener.h"
#include "store/m_snippet.h"
#include "store/mail_link.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_extra.h"
#include "ui/controls/snippet_editor_opener.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"
#include "ui/mainwindow/snippet_record.h"
#include "ui/mainwindow/win_main.h"

namespace mainwindow {

namespace {

// Key codes matched in lstContinutFolder_KeyUp; any other key does nothing there.
constexpr int kInsertKey = 5;
constexpr int kF2Key = 201;
constexpr int kDeleteKey = 127;

// The online record holds the selected row's favourite.
bool onlineRecordIsSelected(const winMain& window) {
    const controls::ZListbox& list = *window.lstContinutFolder();
    const int row = list.ListIndex();
    if (row < 0 || list.RowTag(row) != mSnippet::kOnlineSnippetRow) return false;
    const std::int64_t selected = SnippetIdOfCell(list.CellText(row, 0));
    const std::string& held = mSnippet::SnipplrSnipet.id;
    // A selected id below 1 never matches, and an empty held id is rejected before it is parsed,
    // so nothing is selected until a favourite has been fetched.
    return selected > 0 && !held.empty() && SnippetIdOfCell(held) == selected;
}

// The object name, not the visible text, is what lstContinutFolder_ContextualMenuAction dispatches
// on, so the names used here and there must stay in step.
void addItem(QMenu& menu, const char* name, const char* text) {
    QAction* item = menu.addAction(text);
    item->setObjectName(name);
}

}  // namespace

// Builds one of two menus. The online menu holds only "Save snippet locally" and is used when the
// selected row is online or, with no row selected, when the favourites pseudo-category is chosen.
// Otherwise the local commands are used. It always returns true, and an empty menu is caught by
// the caller's isEmpty check.
bool winMain::lstContinutFolder_ConstructContextualMenu(QMenu& base) {
    const bool rowSelected = lstContinutFolder_->ListIndex() >= 0;
    // For example, with no row selected and pIDCategorieSelectata equal to kSnipplrFavoritesTag,
    // online is true even though selectedRowIsOnline() is false.
    const bool online =
        selectedRowIsOnline() ||
        (!rowSelected && mSnippet::pIDCategorieSelectata == mSnippet::kSnipplrFavoritesTag);
    if (online) {
        addItem(base, "snipplrSave", "Save snippet locally");
        // Offered only while the favourite on show is the selected row's.
        base.actions().back()->setEnabled(onlineRecordIsSelected(*this));
        // Returning here keeps the local commands out of the online menu.
        return true;
    }
    // A real category, not a pseudo-row: a new snippet goes there.
    if (mSnippet::pIDCategorieSelectata > 0 && !mSnippet::pCategorieSelectata.empty())
        addItem(base, "New", "New Snippet");
    // Edit, Delete, Copy and Mail need a row; their handlers recheck the row's id and online tag
    // before acting.
    if (rowSelected) {
        addItem(base, "Edit", "Edit selected snippet");
        addItem(base, "Delete", "Delete selected snippet");
        base.addSeparator();
        addItem(base, "Copy", "Copy to Clipboard");
        addItem(base, "Mail", "Mail this snippet...");
    }
    return true;
}

// Dispatches on the object name set by addItem; an unknown name does nothing, and the result is
// always false.
bool winMain::lstContinutFolder_ContextualMenuAction(const QString& itemName) {
    if (itemName == "New")
        openSnippetEditor(false);
    else if (itemName == "Edit")
        openSnippetEditor(true);
    else if (itemName == "Delete")
        deleteSelectedSnippet();
    else if (itemName == "Copy") {
        // Online rows and ids below 1 copy nothing.
        if (!selectedRowIsOnline() && selectedSnippetId() > 0)
            modBazaDeDate::CopySnippetToClipboard(selectedSnippetId());
    } else if (itemName == "Mail")
        mailSelectedSnippet();
    else if (itemName == "snipplrSave")
        saveOnlineSnippetLocally();
    return false;
}

void winMain::lstContinutFolder_ContextMenu(const QPoint& at) {
    QMenu menu(this);
    if (!lstContinutFolder_ConstructContextualMenu(menu) || menu.isEmpty()) return;
    // QMenu::exec takes a global position and returns null when the menu is dismissed, in which
    // case no command runs.
    if (QAction* chosen = menu.exec(at))
        lstContinutFolder_ContextualMenuAction(chosen->objectName());
}

// Insert opens an empty editor and F2 opens the selected snippet. Delete removes the selected
// snippet. F2 and Delete recheck the selection before doing anything.
void winMain::lstContinutFolder_KeyUp(int key) {
    switch (key) {
        case kInsertKey:
            openSnippetEditor(false);
            break;
        case kF2Key:
            openSnippetEditor(true);
            break;
        case kDeleteKey:
            deleteSelectedSnippet();
            break;
        default:
            break;
    }
}

void winMain::lstContinutFolder_DoubleClick() {
    // Same as F2: nothing opens unless a local row with a positive id is selected.
    openSnippetEditor(true);
}

// Yields the raw first-cell text, not the parsed number. Rows out of range, online rows and cells
// whose parsed id is below 1 give nullopt.
std::optional<std::string> winMain::lstContinutFolder_DragRow(int row) {
    if (row < 0 || row >= lstContinutFolder_->RowCount()) return std::nullopt;
    // An online favourite's id names no local snippet: it must not move one.
    if (lstContinutFolder_->RowTag(row) == mSnippet::kOnlineSnippetRow) return std::nullopt;
    const std::string id = lstContinutFolder_->CellText(row, 0);
    if (SnippetIdOfCell(id) < 1) return std::nullopt;
    return id;
}

// Opens the new/edit window only when it is not already visible and its opener is set. In edit
// mode the selected snippet is first loaded into mSnippet::Snippet; any result other than Loaded
// stops here.
void winMain::openSnippetEditor(bool editMode) {
    const controls::WindowOpeners& open = controls::openers();
    if (modExtra::pWinNewEditVisible || !open.winNewEditSnippet) return;
    if (editMode) {
        // The editor edits the selected row's snippet as stored now, never an earlier one.
        const std::int64_t id = selectedSnippetId();
        if (selectedRowIsOnline() || id < 1) return;
        const SnippetLoad loaded = LoadSnippetRecord(id);
        // showLoadProblem shows a box only for NoConnection and QueryFailed; other failed results
        // return silently.
        if (loaded != SnippetLoad::Loaded) return showLoadProblem(loaded);
    }
    controls::OpenSnippetEditor(editMode);
}

void winMain::deleteSelectedSnippet() {
    const int row = lstContinutFolder_->ListIndex();
    const std::int64_t id = selectedSnippetId();
    if (row < 0 || selectedRowIsOnline() || id < 1) return;
    // The row goes only after DeleteSnippet reports success, so a failed delete leaves the list
    // unchanged.
    if (!modBazaDeDate::DeleteSnippet(id)) return;
    // removeSnippetRow clears the current row first, so no neighbouring row becomes selected and
    // loaded.
    removeSnippetRow(row);
}

void winMain::mailSelectedSnippet() {
    const int row = lstContinutFolder_->ListIndex();
    const std::int64_t id = selectedSnippetId();
    if (row < 0 || selectedRowIsOnline() || id < 1) return;
    // The load fills mSnippet::Snippet, whose Content becomes the mail body. A failed load sends
    // nothing and shows no box.
    if (LoadSnippetRecord(id) != SnippetLoad::Loaded) return;
    // The subject's title comes from the row's second cell, not from the record.
    const std::string title = lstContinutFolder_->CellText(row, 1);
    platform::urlOpener().OpenURL(
        modExtra::MailtoLink("Check out this snippet: " + title, mSnippet::Snippet.Content));
}

// Opens the editor in new-snippet mode, filled from the held favourite rather than from a local
// record.
void winMain::saveOnlineSnippetLocally() {
    // Only the favourite on show may be saved: the record must be the selected row's.
    if (!onlineRecordIsSelected(*this)) return;
    const mSnippet::strucSnipplr& online = mSnippet::SnipplrSnipet;
    const controls::WindowOpeners& open = controls::openers();
    // Unlike openSnippetEditor, this also needs fillSnippetEditor, because it passes fields to
    // fill.
    if (modExtra::pWinNewEditVisible || !open.winNewEditSnippet || !open.fillSnippetEditor) return;

    controls::SnippetEditorFields fields;
    fields.txtSnippetTitle = online.title;
    // The main pop-up's row was chosen by RefreshSyntaxe from the favourite's mapped language.
    const int syntaxRow = cmbSyntaxHighlight_->ListIndex();
    // Without a selected syntax the editor keeps its own choice.
    if (syntaxRow >= 0) fields.cmbSyntaxHighlight = cmbSyntaxHighlight_->RowText(syntaxRow);
    fields.VS11TextFieldLink = online.snipplr_url;
    fields.VS11TextFieldTags = online.tags;
    fields.cZ = online.source;
    // The creator's name and the comment share the comments field, separated by a CR LF pair.
    fields.txtComments = "Snippet created by: " + online.username + "\r\n" + online.comment;

    controls::OpenSnippetEditor(false, &fields);
}

}  // namespace mainwindow
