#pragma once

#include <QLineEdit>
#include <QMainWindow>
#include <QPersistentModelIndex>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "editor/widget/scrollable_code_editor.h"
#include "net/xmlrpc_client.h"
#include "platform/context_menu.h"
#include "ui/controls/cc_snip_details.h"
#include "ui/controls/intelli_canvas.h"
#include "ui/controls/locked_layout.h"
#include "ui/controls/popup_menu_box.h"
#include "ui/controls/window_openers.h"
#include "ui/controls/zlistbox.h"
#include "ui/mainwindow/drop_plan.h"
#include "ui/mainwindow/round_rectangle.h"
#include "ui/mainwindow/snippet_list_box.h"
#include "ui/mainwindow/snippet_record.h"
#include "ui/mainwindow/snipplr_request_log.h"
#include "ui/mainwindow/syntax_definition_cache.h"

class QDragEnterEvent;
class QDropEvent;
class QMenu;

namespace mainwindow {

// True while the application shows its tray icon; without one, closing the main window quits,
// since nothing could bring a window back.
inline bool trayIconShown = false;

// The program's main window: category tree, snippet list, details panel, viewer, search bar.
class winMain : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 1001;
    static constexpr int kDesignHeight = 658;
    static constexpr int kMinimumWidth = 750;
    static constexpr int kMinimumHeight = 400;

    // The open main window, or a new one that has built, opened and shown itself.
    static winMain* Instance();
    // The open main window without creating one; nullptr when none is open.
    static winMain* Existing();

    ~winMain() override;

    controls::ZListbox* lstContinutFolder() const { return lstContinutFolder_; }
    controls::ZListbox* lstCategorii() const { return lstCategorii_; }
    controls::PopupMenuBox* cmbSyntaxHighlight() const { return cmbSyntaxHighlight_; }
    XMLRPC::Client& Snipplr() { return *snipplr_; }
    controls::IntelliCanvas* topBar() const { return topBar_; }
    RoundRectangle* frameSearch() const { return frameSearch_; }
    QLineEdit* txtSearchField() const { return txtSearchField_; }
    QWidget* canvasSearchIcon() const { return canvasSearchIcon_; }
    controls::ccSnipDetails* SnippetDetails() const { return snippetDetails_; }
    // Stand-in for the scrollable code editor.
    ScrollableCodeEditor* cZ() const { return cZ_; }

    // The content area's size (the window without its menu bar).
    QSize ContentSize() const;
    void SetContentSize(QSize size);
    // The item of the window's menu bar with that name.
    QAction* MenuItem(const QString& name) const;

    // The menu commands, by item name; each returns true once it has done its work.
    bool _EditCopy_Action();
    bool _EditSelectAll_Action();
    bool _FileNewCategory_Action();
    bool _FileNewSnippet_Action();
    bool _HelpAboutZorvik_Action();
    bool _InvisibleMenuFindSnippets_Action();
    bool _mnuCheckForUpdate_Action();
    bool _mnuHelpOnline_Action();
    bool _mnuPreferences_Action();
    bool _ToolsCleanOptimizeDB_Action();
    bool _ToolsZMonitor_Action();
    bool _ToolsZSearch_Action();

    // Acts on a drop; the drop handler's own work, tested without drag events.
    void Event_DropObject(const DropPlan& plan);

    // The snippet list: selection, commands, keys (as the released key's character code).
    void lstContinutFolder_Change();
    void lstContinutFolder_DoubleClick();
    bool lstContinutFolder_ConstructContextualMenu(QMenu& base);
    bool lstContinutFolder_ContextualMenuAction(const QString& itemName);
    // Builds the context menu at that global point and runs the chosen command.
    void lstContinutFolder_ContextMenu(const QPoint& at);
    void lstContinutFolder_KeyUp(int key);
    // The drag payload of the row (its snippet id); nullopt refuses the drag.
    std::optional<std::string> lstContinutFolder_DragRow(int row);
    // The viewer's syntax pop-up, and the definitions it was filled from.
    void RefreshSyntaxe();
    const SyntaxDefinitionCache& syntaxDefinitions() const { return syntaxDefinitions_; }
    void cmbSyntaxHighlight_Change();
    void cmbSyntaxHighlight_Open() {}
    // The search field.
    void txtSearchField_KeyUp(int key);
    void txtSearchField_MouseEnter();
    void txtSearchField_MouseExit();
    // The online snippet service's events.
    bool Snipplr_Error(std::int64_t code, const std::string& message);
    void Snipplr_ResponseReceived(const std::string& method, const XMLRPC::Variant& value);
    void Snipplr_SendComplete(const XMLRPC::Client::MessagePtr& message);
    // Sends a request to the online service, noting it so its answer is known.
    void SendSnipplrRequest(std::int64_t kind, const std::string& id);

    // The maker's help page.
    static std::string HelpUrl();

    // The category tree: rebuilds its top level; its handlers and commands.
    void RefreshCategorii();
    void lstCategorii_Open();
    void lstCategorii_Change();
    bool lstCategorii_CellClick(int row, int column, int x, int y);
    void lstCategorii_ExpandRow(int row);
    void lstCategorii_DoubleClick();
    bool lstCategorii_ConstructContextualMenu(platform::ContextMenu& base, int x, int y);
    bool lstCategorii_ContextualMenuAction(const std::string& item);
    // The released key as its character code, which picks the command.
    void lstCategorii_KeyUp(int key);
    // A drop of the dragged text at the point, in the tree's own (viewport) coordinates.
    void lstCategorii_DropObject(const std::string& text, QPoint position);
    void mDeleteCategory();
    bool _FileNewSmartCategory_Action();
    // The rows selected in the tree and the snippet list, by tag; selects them again.
    controls::MainSelection CurrentSelection() const;
    void RestoreSelection(const controls::MainSelection& selection);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    winMain();

    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void Event_Open();
    void Event_Close();

    void txtSearchField_Open();
    // Connects the tree's mouse, key, menu, drop and painting to its handlers.
    void SetUpCategoryTree();
    // While true, the tree's own changes of selection do not run its change handler again.
    bool inCategoryChange_ = false;
    // While true, selecting a snippet row shows it without touching DateLastAccess or the
    // clipboard (the selection is being restored, not made by the user).
    bool quietSelection_ = false;
    // The row whose snippet the viewer and the panel show; invalid while they show none.
    QPersistentModelIndex shownRow_;
    // While true, the list's selection is being put back and is nobody's choice.
    bool reselecting_ = false;
    void cZ_Open();

    // The selected row's id (0 without one) and whether it is an online favourite.
    std::int64_t selectedSnippetId() const;
    bool selectedRowIsOnline() const;
    // The online record's language picks the syntax: an online row is selected, or no row
    // while the favourites are listed.
    bool onlineSyntaxWanted() const;
    void openSnippetEditor(bool editMode);
    void deleteSelectedSnippet();
    // Removes the row leaving no row selected (the viewer and panel empty themselves).
    void removeSnippetRow(int row);
    void mailSelectedSnippet();
    void saveOnlineSnippetLocally();
    // Shows the message of a load that failed; nothing for one that loaded or found no row.
    void showLoadProblem(SnippetLoad result);
    // That message worded now, to be shown later; empty for a load that did not fail.
    std::function<void()> loadProblemBox(SnippetLoad result) const;
    // After a failed load: the list selects again the row the viewer and the panel show, or
    // none (and they empty) when that row is gone.
    void reselectShownRow();

    SyntaxDefinitionCache syntaxDefinitions_;
    // While the syntax pop-up is refilled its selection changes are not the user's.
    bool refillingSyntaxes_ = false;
    SnipplrRequestLog snipplrRequests_;
    // The message whose answer the client is delivering.
    const XMLRPC::Message* answering_ = nullptr;

    SnippetListBox* lstContinutFolder_ = nullptr;
    controls::ZListbox* lstCategorii_ = nullptr;
    controls::PopupMenuBox* cmbSyntaxHighlight_ = nullptr;
    std::unique_ptr<XMLRPC::Client> snipplr_;
    controls::IntelliCanvas* topBar_ = nullptr;
    RoundRectangle* frameSearch_ = nullptr;
    QLineEdit* txtSearchField_ = nullptr;
    QWidget* canvasSearchIcon_ = nullptr;
    controls::ccSnipDetails* snippetDetails_ = nullptr;
    ScrollableCodeEditor* cZ_ = nullptr;
    std::unique_ptr<controls::LockedLayout> layout_;
    bool closed_ = false;

    static inline QPointer<winMain> instance_;
};

}  // namespace mainwindow
