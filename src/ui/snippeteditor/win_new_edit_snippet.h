#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "editor/widget/scrollable_code_editor.h"
#include "store/snippet_storing.h"
#include "ui/controls/intelli_canvas.h"
#include "ui/controls/intelli_text_area.h"
#include "ui/controls/label_button.h"
#include "ui/controls/locked_layout.h"
#include "ui/controls/popup_menu_box.h"
#include "ui/controls/window_openers.h"
#include "ui/controls/z_checkbox.h"
#include "ui/snippeteditor/details_arrow.h"
#include "ui/snippeteditor/separator_line.h"

class QMenu;

namespace snippeteditor {

// The window in which the user writes a new snippet or edits the one selected in the main
// window; the mode is pSnippetEditMode's when the window opens and stays for its life.
class winNewEditSnippet : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kDesignWidth = 812;
    static constexpr int kDesignHeight = 623;
    static constexpr int kMinimumWidth = 812;
    static constexpr int kMinimumHeight = 543;
    static constexpr int kPanelUnfolded = 182;
    static constexpr int kPanelFolded = 15;

    // Builds, opens and shows a new window: the controls open, then Event_Open runs. nullptr
    // when the categories could not be read (a box said so).
    static winNewEditSnippet* Create();
    ~winNewEditSnippet() override;

    // Picks the file to attach; nullopt when the user cancels. Tests replace it.
    static inline std::function<std::optional<std::filesystem::path>(QWidget* parent)> chooseFile;

    // Puts what another window hands over into the form, replacing what opening put there.
    void Fill(const controls::SnippetEditorFields& fields);

    // The controls, by their names.
    ScrollableCodeEditor* cZ() const { return cZ_; }
    controls::IntelliCanvas* topCanvas() const { return topCanvas_; }
    QPushButton* btnSave() const { return btnSave_; }
    QLineEdit* txtSnippetTitle() const { return txtSnippetTitle_; }
    controls::IntelliCanvas* canvasSnipDetailsBG() const { return canvasSnipDetailsBG_; }
    controls::PopupMenuBox* cmbCategories() const { return cmbCategories_; }
    controls::PopupMenuBox* cmbSyntaxHighlight() const { return cmbSyntaxHighlight_; }
    QLineEdit* VS11TextFieldTags() const { return VS11TextFieldTags_; }
    QLineEdit* VS11TextFieldLink() const { return VS11TextFieldLink_; }
    controls::IntelliTextArea* txtComments() const { return txtComments_; }
    controls::zCheckbox* chkShellApp() const { return chkShellApp_; }
    controls::LabelButton* btnAttachedFile() const { return btnAttachedFile_; }
    DetailsArrow* btnShowCloseDetails() const { return btnShowCloseDetails_; }
    // The 17 controls that fold with the details panel, in the order they are shown.
    const std::vector<QWidget*>& FoldingControls() const { return foldingControls_; }

    bool IsDetailsBoxVisible() const { return isDetailsBoxVisible_; }
    bool EditMode() const { return editMode_; }
    const std::string& Syntaxa() const { return syntaxa_; }
    const std::string& tempAttachedFileName() const { return tempAttachedFileName_; }
    const std::optional<std::string>& tempAttachedFileContents() const {
        return tempAttachedFileContents_;
    }

    // The content area's size (the window without its menu bar).
    QSize ContentSize() const;
    void SetContentSize(QSize size);
    // The Edit menu's item of that name.
    static QAction* MenuItem(const QString& name);

    // Checks the form, stores it, and on success reloads the main list and closes; true then.
    bool metSaveSnippet();
    // Lists the categories anew, keeping the selected one when it is still there. False when
    // they could not be read: the box said so and the pop-up kept its rows.
    bool RefreshCategorii();
    void ShowHideSnippetDetails();
    void AdjustShowCloseHandlerPos();
    void Event_Resized();
    void Event_EnableMenuItems();

    void btnAttachedFile_Action();
    void btnAttachedFile_ConstructContextualMenu(QMenu& base);
    bool btnAttachedFile_ContextualMenuAction(const std::string& itemText);

    // The Edit commands as they reach the window; each acts on the code editor.
    bool _EditClear_Action();
    bool _EditCopy_Action();
    bool _EditCut_Action();
    bool _EditPaste_Action();
    bool _EditRedo_Action();
    bool _EditSelectAll_Action();
    bool _EditUndo_Action();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    winNewEditSnippet();

    void Layout();
    void CreateControls();
    void CreatePanelControls();
    void AddMenuHandlers();
    // False when the window cannot open: its categories could not be read.
    bool Event_Open();
    void Event_Close();
    void Event_Moved();
    void RefreshSyntaxe();
    void IncarcaDateleLaSnippet();
    void cmbSyntaxHighlight_Change();
    snippetStoring::SnippetForm ReadForm() const;
    void ShowAttachment(const std::string& name);
    // The Edit command by item name: to the focused text field, else the focused code editor,
    // else this window's own handler.
    void RunEditCommand(const QString& name);
    // The content area's controls for its size; the panel and the editor keep their folding.
    void PlaceContent();
    bool HandleMonitoredKey(QKeyEvent& key);
    // Return presses Save, the window's default button, unless the focused control takes it.
    bool HandleReturn(QObject* watched, QKeyEvent& key);

    ScrollableCodeEditor* cZ_ = nullptr;
    controls::IntelliCanvas* topCanvas_ = nullptr;
    QPushButton* btnSave_ = nullptr;
    QLineEdit* txtSnippetTitle_ = nullptr;
    controls::IntelliCanvas* canvasSnipDetailsBG_ = nullptr;
    QLabel* Label2_ = nullptr;
    QLabel* Label3_ = nullptr;
    QLabel* Label4_ = nullptr;
    QLabel* Label5_ = nullptr;
    QLabel* Label6_ = nullptr;
    controls::PopupMenuBox* cmbCategories_ = nullptr;
    controls::PopupMenuBox* cmbSyntaxHighlight_ = nullptr;
    SeparatorLine* lineSeparator_ = nullptr;
    SeparatorLine* lineSeparator1_ = nullptr;
    SeparatorLine* lineSeparator11_ = nullptr;
    SeparatorLine* lineSeparator12_ = nullptr;
    SeparatorLine* lineSeparator121_ = nullptr;
    controls::zCheckbox* chkShellApp_ = nullptr;
    DetailsArrow* btnShowCloseDetails_ = nullptr;
    QLineEdit* VS11TextFieldTags_ = nullptr;
    QLineEdit* VS11TextFieldLink_ = nullptr;
    controls::LabelButton* btnAttachedFile_ = nullptr;
    controls::IntelliTextArea* txtComments_ = nullptr;
    std::vector<QWidget*> foldingControls_;
    std::unique_ptr<controls::LockedLayout> topLayout_;
    std::unique_ptr<controls::LockedLayout> panelLayout_;
    QTimer resizeEnd_;
    // Application-wide: it must end before the window's members do, not with its QObject.
    QMetaObject::Connection focusWatch_;

    bool isDetailsBoxVisible_ = true;
    std::string syntaxa_;
    std::string tempAttachedFileName_;
    std::optional<std::string> tempAttachedFileContents_;
    bool editMode_ = false;
    std::int64_t snipID_ = 0;
    int panelHeight_ = kPanelUnfolded;
    int editorTop_ = 247;
    // From the editor's bottom edge to the content area's: folding moves it by 2.
    int editorBottomGap_ = 0;
    int arrowLeft_ = 379;
    bool opened_ = false;
    bool closed_ = false;
    // F4 and Control+S act once per press: a key acts again only after its release.
    std::set<int> heldKeys_;
};

}  // namespace snippeteditor
