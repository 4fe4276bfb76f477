/*
 * The category edit dialog loads one category's name, parent and default syntax into the shared
 * CategoryDialog controls, and on OK stores the changes through categories::UpdateCategory.
 * ShowWithin checks that the category exists before it builds the dialog. The constructor prepares
 * the parent popup, then Event_Open reads the record and sets the fields. numeCategorieOrig_ keeps
 * the name as opened, so EditCategory can tell whether the name changed.
 */
#include "ui/mainwindow/win_edit_category.h"

#include <QLabel>
#include <QLineEdit>

#include "editor/syntax/load_syntaxes.h"
#include "store/categories.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_extra.h"
#include "store/msg_box_extra.h"
#include "store/text_case.h"

namespace mainwindow {

namespace {

// Built once and shared by every dialog.
const CategoryDialog::Design& design() {
    // Keyboard order: OK/Cancel, syntax, name, parent, help.
    static const CategoryDialog::Design layout{13, 12, 46,  45, 79,
                                               78, 45, 116, 54, {3, 2, 0, 1, 4}};
    return layout;
}

}  // namespace

winEditCategory::winEditCategory(QWidget* parent, std::int64_t id)
    : CategoryDialog(parent, "Modify Category", design()), id_(id) {
    Label2()->setAutoFillBackground(true);
    // The parent popup is prepared before Event_Open selects the category's parent in it.
    popCategories_Open();
    Event_Open();
}

winEditCategory* winEditCategory::ShowWithin(QWidget* parent, std::int64_t id) {
    if (!modBazaDeDate::ConnectDatabase()) return nullptr;
    // The record is read here only to refuse a missing category or a missing connection;
    // Event_Open reads it again.
    if (!categories::ReadCategory(*modBazaDeDate::ZorvikDB, id)) return nullptr;
    auto* dialog = new winEditCategory(parent, id);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

void winEditCategory::Event_Open() {
    std::optional<categories::CategoryRecord> record;
    if (modBazaDeDate::ConnectDatabase())
        record = categories::ReadCategory(*modBazaDeDate::ZorvikDB, id_);
    // Without a record nothing is filled in, and the original name is what CleanName gives of the
    // unfilled field, or empty.
    if (record) {
        // Neither the category nor one below it can be its parent: that would be a cycle.
        mLoadCategories(categories::Subtree(*modBazaDeDate::ZorvikDB, id_));
        txtCategoryName()->setText(QString::fromStdString(record->name));
        // A category with no parent selects the popup entry tagged "-1".
        const platform::PopupTag parent = record->parent
                                              ? platform::PopupTag(std::to_string(*record->parent))
                                              : platform::PopupTag(std::string("-1"));
        modExtra::SetPopupMenuSelection(*popCategories(), parent);
        txtCategoryName()->selectAll();
        txtCategoryName()->setFocus(Qt::OtherFocusReason);
        focusName_ = true;
        IncarcaSyntaxe(record->defSyntax);
    }
    numeCategorieOrig_ =
        categories::CleanName(txtCategoryName()->text().toStdString()).value_or(std::string());
}

void winEditCategory::showEvent(QShowEvent* event) {
    CategoryDialog::showEvent(event);
    // A hidden field cannot take the focus: it is given again now that the window shows.
    if (focusName_) txtCategoryName()->setFocus(Qt::OtherFocusReason);
}

void winEditCategory::IncarcaSyntaxe(const std::string& defaultSyntax) {
    modExtra::LoadSyntaxes(*cmbSyntaxHighlight());
    int chosen = 0;
    // Row 0 stays chosen when no later row matches; when several rows match, the last one wins.
    for (int row = 1; row < cmbSyntaxHighlight()->RowCount(); ++row)
        if (textCase::Equals(cmbSyntaxHighlight()->RowText(row), defaultSyntax)) chosen = row;
    cmbSyntaxHighlight()->SetListIndex(chosen);
}

void winEditCategory::OKCancelControl1_OKButtonClicked() {
    const std::optional<std::string> name = CheckedName();
    // When CheckedName refuses the name, nothing is stored and the dialog stays open.
    if (name) EditCategory(*name);
}

void winEditCategory::EditCategory(const std::string& name) {
    std::optional<categories::WriteFailure> failure;
    if (!modBazaDeDate::ConnectDatabase()) {
        // No connection is reported like a failed write, with code 0 and the database's error
        // report.
        failure = categories::WriteFailure{0, modBazaDeDate::DatabaseErrorReport()};
    } else {
        // Compared exactly, so that a change of letter case alone is stored.
        const std::optional<std::string> changed =
            name != numeCategorieOrig_ ? std::optional<std::string>(name) : std::nullopt;
        failure = categories::UpdateCategory(*modBazaDeDate::ZorvikDB, id_, changed,
                                             SelectedSyntax(), SelectedParent());
    }
    if (failure) {
        // The dialog stays open with the user's input; nothing was stored.
        modExtra::MsgBoxExtra(failure->report, "", 2, modExtra::kProblemTitle);
        return;
    }
    // The main tree is refreshed before the dialog closes, so it shows the stored change.
    RefreshMainTree();
    close();
}

}  // namespace mainwindow
