#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "platform/context_menu.h"
#include "ui/controls/intelli_canvas.h"
#include "ui/controls/locked_layout.h"
#include "ui/controls/zlistbox.h"
#include "ui/tools/win_z_search_queries.h"

namespace tools {

// The advanced search: every snippet by name, narrowed by the text typed in its field; the
// selected snippet's content goes to the clipboard, a mail or a drag.
class winZSearch : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 292;
    static constexpr int kHeight = 349;

    // The open advanced-search window, or a new one that has opened and shown itself.
    static winZSearch* Instance();
    static winZSearch* Existing();

    controls::ZListbox* lstContinutFolder() const { return lstContinutFolder_; }
    controls::IntelliCanvas* frameSearch() const { return frameSearch_; }
    QWidget* canvasSearchIcon() const { return canvasSearchIcon_; }
    QLineEdit* txtSearchField() const { return txtSearchField_; }

    // The SnipID, in decimal, of the row last clicked, and that snippet's decoded content.
    std::string idSnippetSelectat;
    std::string pContinutSnippet;

    void LoadSnipps();
    void PerformSearch(const std::string& text);
    void GetSnipContent(const std::string& id);
    // How many searches ran since the window opened.
    int SearchesRun() const { return searchesRun_; }

    void lstContinutFolder_Open();
    void lstContinutFolder_CellClick(int row);
    // The text a dragged row carries.
    std::string lstContinutFolder_DragRow();
    // True when the menu is to be shown.
    bool lstContinutFolder_ConstructContextualMenu(platform::ContextMenu& base);
    void lstContinutFolder_ContextualMenuAction(const std::string& itemName);
    // A key released in the search field: Escape lists the whole library again, any other key
    // searches for the field's text.
    void txtSearchField_KeyUp(int key);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    winZSearch();

    void CreateControls();
    void Event_Open();
    void Event_Close();
    void fill(const SearchRows& rows);
    // The content of the selected row's snippet, read anew; nullopt when no row is selected or
    // its snippet is gone.
    std::optional<std::string> selectedContent();

    controls::ZListbox* lstContinutFolder_ = nullptr;
    controls::IntelliCanvas* frameSearch_ = nullptr;
    QWidget* canvasSearchIcon_ = nullptr;
    QLineEdit* txtSearchField_ = nullptr;
    std::unique_ptr<controls::LockedLayout> layout_;
    int searchesRun_ = 0;
    bool closed_ = false;

    static inline QPointer<winZSearch> instance_;
};

}  // namespace tools
