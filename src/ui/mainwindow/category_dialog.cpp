/*
 * Builds the window that the new- and modify-category dialogs share, and the steps both reuse;
 * each subclass supplies the OK action. The constructor places every control at the tops given in
 * Design, wires the pop-up, OK/Cancel and help handlers, and chains the keyboard order.
 * mLoadCategories fills the parent pop-up from the database, and SelectedParent reads the chosen
 * row's tag back as a number. CheckedName marks a bad name in the field's colours, and the event
 * filter restores them on the next key press.
 */
#include "ui/mainwindow/category_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include "net/number_text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/qt/qt_graphics.h"
#include "store/categories.h"
#include "store/mod_baza_de_date.h"
#include "store/msg_box_extra.h"
#include "ui/mainwindow/win_main.h"

namespace mainwindow {

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const char* text, int top) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(20, top, 63, 20);
    label->setTextFormat(Qt::PlainText);
    platform_qt::SetPaletteColor(*label, QPalette::WindowText, 0x000000);
    return label;
}

// The pop-up's own separator row, which cannot be chosen; it keeps its (empty) tag slot.
void addSeparator(controls::PopupMenuBox& popup) {
    // The separator is appended as an ordinary row, so later row numbers count it: with MAIN, the
    // separator and one category, that category is row 2.
    popup.AddRow("");
    const int row = popup.RowCount() - 1;
    // A Qt combo box draws a row as a separator when its accessible-description role is
    // "separator". The flags are cleared only when the model is a QStandardItemModel.
    popup.setItemData(row, QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
    if (auto* model = qobject_cast<QStandardItemModel*>(popup.model()))
        if (QStandardItem* item = model->item(row))
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
}

}  // namespace

CategoryDialog::CategoryDialog(QWidget* parent, const QString& title, const Design& design)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // Closing destroys the dialog, so after Cancel's close() no pointer to it may be used.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setFixedSize(kWidth, kHeight);
    setWindowModality(Qt::WindowModal);

    label1_ = makeLabel(this, "Label1", "Name:", design.nameLabelTop);
    txtCategoryName_ = new QLineEdit(this);
    txtCategoryName_->setObjectName("txtCategoryName");
    txtCategoryName_->setGeometry(95, design.nameTop, 212, 22);
    txtCategoryName_->setPlaceholderText("Category Name");
    txtCategoryName_->setMaxLength(40);
    setNameColors(0xFFFFFF, 0x000000);
    txtCategoryName_->installEventFilter(this);

    label3_ = makeLabel(this, "Label3", "Location:", design.locationLabelTop);
    popCategories_ = new controls::PopupMenuBox(this);
    popCategories_->setObjectName("popCategories");
    popCategories_->setGeometry(95, design.parentTop, 178, 20);
    connect(popCategories_, &QComboBox::currentIndexChanged, this,
            [this] { popCategories_Change(); });

    label2_ = makeLabel(this, "Label2", "Syntax:", design.syntaxLabelTop);
    cmbSyntaxHighlight_ = new controls::PopupMenuBox(this);
    cmbSyntaxHighlight_->setObjectName("cmbSyntaxHighlight");
    cmbSyntaxHighlight_->setGeometry(95, design.syntaxTop, 212, 20);

    okCancel_ = new controls::OKCancelControl(this);
    okCancel_->setObjectName("OKCancelControl1");
    okCancel_->setGeometry(57, design.okTop, 212, design.okHeight);
    okCancel_->events.OKButtonClicked = [this] { OKCancelControl1_OKButtonClicked(); };
    okCancel_->events.CancelButtonClicked = [this] { OKCancelControl1_CancelButtonClicked(); };

    btnHelp211_ = new QPushButton("?", this);
    btnHelp211_->setObjectName("btnHelp211");
    btnHelp211_->setGeometry(285, design.helpTop, 22, 22);
    btnHelp211_->setAutoDefault(false);
    connect(btnHelp211_, &QPushButton::clicked, this, [this] { btnHelp211_Action(); });

    // The order of this vector fixes what each tabOrder index means; every index must be from 0 to
    // 4.
    const std::vector<QWidget*> focusable = {txtCategoryName_, popCategories_, cmbSyntaxHighlight_,
                                             okCancel_->LeftButton(), btnHelp211_};
    QWidget* previous = nullptr;
    // For tabOrder {0, 1, 2, 3, 4} the chain runs name, parent, syntax, the pair's left button,
    // its right button, help. The first entry only seeds previous.
    for (int index : design.tabOrder) {
        QWidget* next = focusable[static_cast<std::size_t>(index)];
        if (previous) setTabOrder(previous, next);
        // The pair's two buttons follow each other.
        if (next == okCancel_->LeftButton()) {
            setTabOrder(next, okCancel_->RightButton());
            next = okCancel_->RightButton();
        }
        previous = next;
    }
    okCancel_->Open();
}

void CategoryDialog::showEvent(QShowEvent* event) {
    // Centred over the window it belongs to.
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

void CategoryDialog::setNameColors(unsigned background, unsigned text) {
    platform_qt::SetPaletteColor(*txtCategoryName_, QPalette::Base, background);
    platform_qt::SetPaletteColor(*txtCategoryName_, QPalette::Text, text);
}

bool CategoryDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the name field are intercepted. The false answer lets the key still
    // reach the field.
    if (watched == txtCategoryName_ && event->type() == QEvent::KeyPress)
        return txtCategoryName_KeyDown();
    return QDialog::eventFilter(watched, event);
}

bool CategoryDialog::txtCategoryName_KeyDown() {
    setNameColors(0xFFFFFF, 0x000000);
    return false;
}

void CategoryDialog::mLoadCategories(const std::set<std::int64_t>& leaveOut) {
    popCategories_->DeleteAllRows();
    popCategories_->AddRow("MAIN");
    // Tags are stored as the text of the id; SelectedParent turns them back into numbers.
    popCategories_->SetRowTag(0, std::string("-1"));
    // Without a database connection the pop-up keeps only MAIN, and no message is shown.
    if (!modBazaDeDate::ConnectDatabase()) return;
    auto rows = categories::ReadAll(*modBazaDeDate::ZorvikDB);
    if (!rows) {
        // "MAIN" alone still lets the user make a root category.
        modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 1, modExtra::kProblemTitle);
        return;
    }
    bool separated = false;
    for (const categories::CategoryRow& row : *rows) {
        if (leaveOut.count(row.id)) continue;
        // The separator goes in only once a category survives leaveOut, so an empty or fully
        // excluded table leaves none under MAIN.
        if (!separated) {
            addSeparator(*popCategories_);
            separated = true;
        }
        popCategories_->AddRow(row.name);
        popCategories_->SetRowTag(popCategories_->RowCount() - 1, std::to_string(row.id));
    }
}

void CategoryDialog::popCategories_Open() {
    mLoadCategories();
    popCategories_->SetListIndex(0);
}

std::int64_t CategoryDialog::SelectedParent() const {
    const platform::PopupTag tag = popCategories_->RowTag(popCategories_->ListIndex());
    // A numeric tag is taken as it is, a text tag through its leading number, and any other tag
    // kind gives 0.
    if (const auto* number = std::get_if<std::int64_t>(&tag)) return *number;
    if (const auto* text = std::get_if<std::string>(&tag))
        return static_cast<std::int64_t>(net::LeadingNumber(*text));
    return 0;
}

std::string CategoryDialog::SelectedSyntax() const {
    const int row = cmbSyntaxHighlight_->ListIndex();
    // With nothing selected (-1) the syntax is empty.
    return row >= 0 ? cmbSyntaxHighlight_->RowText(row) : std::string();
}

std::optional<std::string> CategoryDialog::CheckedName() {
    std::optional<std::string> name = categories::CleanName(txtCategoryName_->text().toStdString());
    if (!name) {
        setNameColors(0xFF0000, 0xFFFFFF);
        txtCategoryName_->setFocus(Qt::OtherFocusReason);
    }
    return name;
}

void CategoryDialog::OKCancelControl1_CancelButtonClicked() {
    close();
}

void CategoryDialog::btnHelp211_Action() {
    const std::string lineEnd(platform::EndOfLine);
    platform::MessageBoxRequest box;
    box.message = "Every category can hold multiple subcategories and so on." + lineEnd +
                  "Leaving MAIN selected, means the new category will be a ROOT category." +
                  lineEnd +
                  "If you want the new category to be a subcategory, select the parent category "
                  "from the list.";
    platform::dialogs().ShowMessage(box);
}

void CategoryDialog::LinuxFix() {
    // findChildren searches every descendant, not only direct children. Widths stay as they are.
    for (QWidget* control : findChildren<QWidget*>()) {
        const bool raised = qobject_cast<QPushButton*>(control) || qobject_cast<QLabel*>(control) ||
                            qobject_cast<QComboBox*>(control);
        if (raised && control->height() < 28) control->resize(control->width(), 28);
    }
}

void CategoryDialog::RefreshMainTree() {
    // With no main window open, nothing is refreshed.
    if (winMain* window = winMain::Existing()) window->RefreshCategorii();
}

}  // namespace mainwindow
