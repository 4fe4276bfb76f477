#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/controls/locked_layout.h"
#include "ui/controls/ok_cancel_control.h"
#include "ui/controls/popup_menu_box.h"
#include "ui/controls/preferences_toolbar.h"
#include "ui/tools/up_down_arrows.h"

class QAction;
class CodeEditor;

namespace tools {

// The preferences window: three toolbar pages of controls that write the settings record at
// once, and OK, which stores the API key (or a new database folder) and rebuilds the tree.
class winPreferences : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 452;
    static constexpr int kHeight = 603;
    static constexpr int kWinOSHeight = 405;

    // The open preferences window, or a new one over the parent, built and loaded; not shown.
    static winPreferences* Instance(QWidget* parent = nullptr);
    static winPreferences* Existing();

    // Shows the folder chooser ("Select a folder", "Select"); nullopt when cancelled. Tests
    // replace it.
    static inline std::function<std::optional<std::filesystem::path>()> chooseFolder;

    // The content area's height: the window without its toolbar.
    int ContentHeight() const;

    // The database folder's path as it was when the window opened.
    const std::string& LocatieDBVeche() const { return locatieDBVeche_; }

    controls::preferencesToolbar* preferencesToolbar1() const { return toolbar_; }
    QStackedWidget* PagePanel1() const { return pagePanel_; }
    controls::OKCancelControl* OKCancelControl1() const { return okCancel_; }
    QCheckBox* chkAutoClipboard() const { return chkAutoClipboard_; }
    QCheckBox* chkSortSnippets() const { return chkSortSnippets_; }
    QCheckBox* chkAutoCheckUpdates() const { return chkAutoCheckUpdates_; }
    QLabel* lblDatabaseLocation() const { return lblDatabaseLocation_; }
    controls::PopupMenuBox* popFonts() const { return popFonts_; }
    QLineEdit* txtEditorFontSize() const { return txtEditorFontSize_; }
    UpDownArrows* EditorFontSizeUpDownArrows() const { return fontSizeArrows_; }
    QCheckBox* chkAutoCloseBrackets() const { return chkAutoCloseBrackets_; }
    QCheckBox* chkDisableSH() const { return chkDisableSH_; }
    QCheckBox* chkActiveEdges() const { return chkActiveEdges_; }
    QLineEdit* txtActiveEdgesRegionMargin() const { return txtMargin_; }
    UpDownArrows* UpDownActiveEdgesMargin() const { return marginArrows_; }
    QCheckBox* chkOnTop() const { return chkOnTop_; }
    QCheckBox* chkGlobalHK() const { return chkGlobalHK_; }
    QCheckBox* chkCloseToTray() const { return chkCloseToTray_; }
    QPushButton* btnResetLocatieDB() const { return btnResetLocatieDB_; }
    QGroupBox* GroupBox7() const { return groupBox7_; }
    QLineEdit* txtLocatieDB() const { return txtLocatieDB_; }
    QPushButton* btnHelp21111() const { return btnHelp21111_; }
    QPushButton* btnChangeDBLocation() const { return btnChangeDBLocation_; }
    QLineEdit* txtAPIKey() const { return txtAPIKey_; }
    // Any label by its name ("Label22", ...); nullptr for an unknown name.
    QLabel* Label(const QString& name) const;

    // The handlers, by the names of their controls and events.
    void preferencesToolbar1_Action(QAction* item);
    void chkAutoClipboard_Action();
    void chkSortSnippets_Action();
    void chkAutoCheckUpdates_Action();
    void chkAutoCloseBrackets_Action();
    void chkDisableSH_Action();
    void chkActiveEdges_Action();
    void chkOnTop_Action();
    void chkGlobalHK_Action();
    void chkCloseToTray_Action();
    void OKCancelControl1_CancelButtonClicked();
    void OKCancelControl1_OKButtonClicked();
    void popFonts_Change();
    void EditorFontSizeUpDownArrows_Down();
    void EditorFontSizeUpDownArrows_Up();
    void UpDownActiveEdgesMargin_Down();
    void UpDownActiveEdgesMargin_Up();
    void txtActiveEdgesRegionMargin_TextChange();
    void btnResetLocatieDB_Action();
    void btnChangeDBLocation_Action();
    void btnHelp21111_Action();
    void txtLocatieDB_MouseEnter();
    void txtLocatieDB_MouseExit();
    bool txtLocatieDB_MouseDown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit winPreferences(QWidget* parent);

    void CreateControls();
    void CreateGeneralPage(QWidget* page);
    void CreateOtherPage(QWidget* page);
    void CreateWinOSPage(QWidget* page);
    void CreateUnseenControls(QWidget* content);
    void ConnectHandlers();
    void popFonts_Open();
    void PagePanel1_Open();
    void Event_Open();
    void SetContentHeight(int height);
    // Shows the page at the design's height, or taller where its texts need more room.
    void ShowPage(int page, int designHeight);
    void MakeRoomOnPages();
    void StepFontSize(int direction);
    void StepMargin(int direction);
    // The main window's viewer editor; nullptr while there is none.
    static CodeEditor* viewerEditor();

    controls::preferencesToolbar* toolbar_ = nullptr;
    QWidget* content_ = nullptr;
    std::unique_ptr<controls::LockedLayout> layout_;
    // One for each page and one for the font group: they make room for the texts.
    std::vector<std::unique_ptr<controls::LockedLayout>> pageLayouts_;
    QStackedWidget* pagePanel_ = nullptr;
    controls::OKCancelControl* okCancel_ = nullptr;
    QCheckBox* chkAutoClipboard_ = nullptr;
    QCheckBox* chkSortSnippets_ = nullptr;
    QCheckBox* chkAutoCheckUpdates_ = nullptr;
    QLabel* lblDatabaseLocation_ = nullptr;
    controls::PopupMenuBox* popFonts_ = nullptr;
    QLineEdit* txtEditorFontSize_ = nullptr;
    UpDownArrows* fontSizeArrows_ = nullptr;
    QCheckBox* chkAutoCloseBrackets_ = nullptr;
    QCheckBox* chkDisableSH_ = nullptr;
    QCheckBox* chkActiveEdges_ = nullptr;
    QLineEdit* txtMargin_ = nullptr;
    UpDownArrows* marginArrows_ = nullptr;
    QCheckBox* chkOnTop_ = nullptr;
    QCheckBox* chkGlobalHK_ = nullptr;
    QCheckBox* chkCloseToTray_ = nullptr;
    QPushButton* btnResetLocatieDB_ = nullptr;
    QGroupBox* groupBox7_ = nullptr;
    QLineEdit* txtLocatieDB_ = nullptr;
    QPushButton* btnHelp21111_ = nullptr;
    QPushButton* btnChangeDBLocation_ = nullptr;
    QLineEdit* txtAPIKey_ = nullptr;
    std::string locatieDBVeche_;

    static inline QPointer<winPreferences> instance_;
};

}  // namespace tools
