#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/controls/ok_cancel_control.h"
#include "ui/controls/popup_menu_box.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace mainwindow {

// The window and controls the new- and modify-category dialogs share: a name, a parent
// pop-up ("MAIN" for a root category), a syntax pop-up, OK/Cancel and a help button.
class CategoryDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 327;
    static constexpr int kHeight = 170;

    // Tops of the controls and the keyboard order, which differ between the two dialogs.
    struct Design {
        int nameLabelTop, nameTop, locationLabelTop, parentTop, syntaxLabelTop, syntaxTop, helpTop,
            okTop, okHeight;
        // The focusable controls in keyboard order: 0 name, 1 parent, 2 syntax, 3 OK/Cancel,
        // 4 help.
        std::vector<int> tabOrder;
    };

    QLabel* Label1() const { return label1_; }
    QLineEdit* txtCategoryName() const { return txtCategoryName_; }
    QLabel* Label3() const { return label3_; }
    controls::PopupMenuBox* popCategories() const { return popCategories_; }
    QLabel* Label2() const { return label2_; }
    controls::PopupMenuBox* cmbSyntaxHighlight() const { return cmbSyntaxHighlight_; }
    controls::OKCancelControl* OKCancelControl1() const { return okCancel_; }
    QPushButton* btnHelp211() const { return btnHelp211_; }

    // Fills the parent pop-up: "MAIN", and after a separator every category but those left out.
    void mLoadCategories(const std::set<std::int64_t>& leaveOut = {});
    void popCategories_Open();
    void popCategories_Change() {}
    // Any key restores the name field's normal colours and goes on to the field.
    bool txtCategoryName_KeyDown();
    virtual void OKCancelControl1_OKButtonClicked() = 0;
    void OKCancelControl1_CancelButtonClicked();
    void btnHelp211_Action();
    // Raises every push button, label and pop-up lower than 28 pixels to 28.
    void LinuxFix();

    // The selected parent row's tag as a number; below 1 for "MAIN".
    std::int64_t SelectedParent() const;
    // The selected syntax row's text.
    std::string SelectedSyntax() const;

protected:
    CategoryDialog(QWidget* parent, const QString& title, const Design& design);

    // The trimmed name; an empty or blank one marks the field red, focuses it and gives nullopt.
    std::optional<std::string> CheckedName();
    // Asks the main window, when one is open, to rebuild its category tree.
    static void RefreshMainTree();
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setNameColors(unsigned background, unsigned text);

    QLabel* label1_;
    QLineEdit* txtCategoryName_;
    QLabel* label3_;
    controls::PopupMenuBox* popCategories_;
    QLabel* label2_;
    controls::PopupMenuBox* cmbSyntaxHighlight_;
    controls::OKCancelControl* okCancel_;
    QPushButton* btnHelp211_;
};

}  // namespace mainwindow
