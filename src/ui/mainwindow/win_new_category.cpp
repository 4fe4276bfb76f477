/*
 * A dialog that adds a category. One instance is shown again by ShowWithin, and it fills its
 * pop-ups when it is built. On OK it checks the name, connects to the database, inserts the
 * category with the chosen syntax and parent, then closes and refreshes the main tree. A failed
 * connection leaves the dialog open; a failed insert reports and closes it.
 */
#include "ui/mainwindow/win_new_category.h"

#include "editor/syntax/load_syntaxes.h"
#include "store/categories.h"
#include "store/mod_baza_de_date.h"
#include "store/msg_box_extra.h"

namespace mainwindow {

namespace {

const CategoryDialog::Design& design() {
    static const CategoryDialog::Design layout{15, 14, 48,  47, 81,
                                               80, 47, 122, 48, {0, 1, 2, 3, 4}};
    return layout;
}

}  // namespace

winNewCategory::winNewCategory(QWidget* parent) : CategoryDialog(parent, "New Category", design()) {
    // The pop-ups' open events.
    popCategories_Open();
    cmbSyntaxHighlight_Open();
}

winNewCategory* winNewCategory::ShowWithin(QWidget* parent) {
    // Only the first call creates the dialog; later calls show, raise and activate the same one.
    if (!instance_) instance_ = new winNewCategory(parent);
    instance_->show();
    instance_->raise();
    instance_->activateWindow();
    return instance_;
}

void winNewCategory::cmbSyntaxHighlight_Open() {
    modExtra::LoadSyntaxes(*cmbSyntaxHighlight());
}

void winNewCategory::OKCancelControl1_OKButtonClicked() {
    const std::optional<std::string> name = CheckedName();
    // Without a checked name the dialog simply stays open.
    if (!name) return;
    if (!modBazaDeDate::ConnectDatabase()) {
        // Saying nothing would look as if OK had not been pressed.
        modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 1, modExtra::kProblemTitle);
        return;
    }
    const std::optional<categories::WriteFailure> failure = categories::InsertCategory(
        *modBazaDeDate::ZorvikDB, *name, SelectedSyntax(), SelectedParent());
    if (failure) {
        modExtra::MsgBoxExtra("We got an error while trying to add the new category.",
                              failure->report, 1, modExtra::kProblemTitle);
        // After a failed insert the dialog closes without refreshing the main tree.
        close();
        return;
    }
    close();
    RefreshMainTree();
}

}  // namespace mainwindow
