/*
 * Runs the modal dialog that stores several dropped files under one category and syntax. ShowModal
 * gets the window from Instance, which fills both pop-ups or yields nullptr when the categories
 * fail to load. It then runs the dialog and deletes it afterwards. OK hands the chosen category's
 * ID and the syntax row's text, together with arDroppedFiles and done_, to StoreDroppedFiles and
 * accepts only when that succeeds. Whichever way the dialog ends, Event_Close runs once and
 * empties arDroppedFiles.
 */
#include "ui/snippeteditor/win_dropped_files.h"

#include <QCloseEvent>
#include <QPushButton>
#include <algorithm>
#include <memory>

#include "editor/syntax/load_syntaxes.h"
#include "store/mod_extra.h"
#include "store/snippet_storing.h"
#include "ui/controls/dropped_files.h"

namespace snippeteditor {

namespace {

QLabel* makeLabel(QWidget* parent, const char* name, const char* text, QRect place) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace

winDroppedFiles* winDroppedFiles::Instance(QWidget* parent) {
    if (instance_) return instance_;
    // The unique_ptr deletes the window if Event_Open fails; instance_, a QPointer, then reads
    // null again.
    std::unique_ptr<winDroppedFiles> window(new winDroppedFiles(parent));
    instance_ = window.get();
    // Without its categories the window could store nothing; the box has said why.
    if (!window->Event_Open()) return nullptr;
    return window.release();
}

bool winDroppedFiles::ShowModal(QWidget* parent) {
    QPointer<winDroppedFiles> window = Instance(parent);
    if (!window) return false;
    // A window already showing is only raised, and this call reports nothing dealt with.
    if (window->isVisible()) {
        window->raise();
        return false;
    }
    window->exec();
    // window is checked again because the QPointer turns null if the dialog is destroyed while
    // exec runs.
    const bool stored = window && window->AnyDone();
    // The next drop builds a new window that fills its pop-ups anew.
    delete window.data();
    return stored;
}

winDroppedFiles::winDroppedFiles(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Multiple files operation");
    setFixedSize(441, 200);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With a parent it blocks only that window; without one it blocks the whole application.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

    intelliCanvas1_ = new controls::IntelliCanvas(this);
    intelliCanvas1_->setObjectName("IntelliCanvas1");
    intelliCanvas1_->setGeometry(0, 0, 441, 70);
    intelliCanvas1_->Theme = 10;
    intelliCanvas1_->Gradient = false;
    intelliCanvas1_->BackColor1 = 0xF5F6F7;
    intelliCanvas1_->BackColor2 = 0x2D2D2D;
    intelliCanvas1_->BorderColor = 0xE2E3E4;
    intelliCanvas1_->BottomBorder = true;
    intelliCanvas1_->setFocusPolicy(Qt::NoFocus);

    label1_ = makeLabel(intelliCanvas1_, "Label1",
                        "Zorvik has detected that you want to save multiple source-code files as "
                        "snippets. To simplify the process, please select in which category you "
                        "want to place your snippets and what type of syntax should I apply to "
                        "them.",
                        {20, 9, 401, 52});
    label1_->setWordWrap(true);
    label1_->setStyleSheet("color: #000000;");
    makeLabel(this, "Label2", "Category:", {20, 82, 100, 20});
    makeLabel(this, "Label3", "Syntax:", {231, 82, 100, 20});

    popCategories_ = new controls::PopupMenuBox(this);
    popCategories_->setObjectName("popCategories");
    popCategories_->setGeometry(20, 114, 190, 20);
    popSyntaxes_ = new controls::PopupMenuBox(this);
    popSyntaxes_->setObjectName("popSyntaxes");
    popSyntaxes_->setGeometry(231, 114, 190, 20);

    okCancel_ = new controls::OKCancelControl(this);
    okCancel_->setObjectName("OKCancelControl1");
    okCancel_->setGeometry(229, 146, 212, 54);
    okCancel_->events.OKButtonClicked = [this] { OKCancelControl1_OKButtonClicked(); };
    okCancel_->events.CancelButtonClicked = [this] { close(); };
    okCancel_->Open();

    setTabOrder(popCategories_, popSyntaxes_);
    setTabOrder(popSyntaxes_, okCancel_);
    // Every change of category re-evaluates whether OK is enabled.
    connect(popCategories_, &QComboBox::currentIndexChanged, this, [this] { EnableOK(); });
}

bool winDroppedFiles::Event_Open() {
    // A failed category load stops here, before the syntaxes are loaded or OK is set up.
    if (!modExtra::LoadCategories(*popCategories_)) return false;
    modExtra::LoadSyntaxes(*popSyntaxes_);
    EnableOK();
    return true;
}

void winDroppedFiles::EnableOK() {
    // Every snippet needs a category: nothing to store under while none is chosen.
    okCancel_->LeftButton()->setEnabled(popCategories_->ListIndex() >= 0);
}

void winDroppedFiles::OKCancelControl1_OKButtonClicked() {
    const int category = popCategories_->ListIndex();
    // OK does nothing while no category row is chosen.
    if (category < 0) return;
    const platform::PopupTag tag = popCategories_->RowTag(category);
    const auto* catID = std::get_if<std::int64_t>(&tag);
    // A row without an integer tag stores nothing and leaves the window open.
    if (!catID) return;
    const int syntax = popSyntaxes_->ListIndex();
    // No syntax row chosen is passed on as "None".
    const std::string syntaxName = syntax >= 0 ? popSyntaxes_->RowText(syntax) : "None";
    // On failure the window stays open. done_ keeps the entries already dealt with, so another OK
    // tries only the rest.
    if (!snippetStoring::StoreDroppedFiles(modExtra::arDroppedFiles, done_, *catID, syntaxName))
        return;
    accept();
}

bool winDroppedFiles::AnyDone() const {
    // True as soon as any entry of done_ is marked.
    return std::find(done_.begin(), done_.end(), true) != done_.end();
}

void winDroppedFiles::done(int result) {
    // done covers accept and reject and closeEvent covers the title bar's close; closed_ keeps the
    // clearing to once when both run.
    Event_Close();
    QDialog::done(result);
}

void winDroppedFiles::closeEvent(QCloseEvent* event) {
    Event_Close();
    QDialog::closeEvent(event);
}

void winDroppedFiles::Event_Close() {
    if (closed_) return;
    closed_ = true;
    modExtra::arDroppedFiles.clear();
}

}  // namespace snippeteditor
