/*
 * Runs the first-run window that chooses where the snippet database lives. Instance builds the
 * window once, reads the stored folder through Event_Open and shows it. Browse asks a folder
 * chooser, which tests can replace, and Continue checks that the folder can be written before
 * storing it in the settings and the preferences and quitting. Closing without a stored folder
 * quits as well. f_ is the candidate folder shared by the location label, Browse and Continue, and
 * stored_ tells closeEvent whether it still has to quit.
 */
#include "ui/mainwindow/win_welcome.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/special_folders.h"
#include "store/mod_setari.h"
#include "store/msg_box_extra.h"
#include "store/vell_easy_prefs.h"
#include "ui/controls/elided_label.h"
#include "ui/controls/label_sizes.h"
#include "ui/controls/picture_canvas.h"
#include "ui/controls/picture_constants.h"
#include "ui/controls/plain_label.h"

namespace mainwindow {

namespace {

// The toolkit's folder dialog, used when no chooseFolder is set: the request's title and start
// folder open it, its caption labels the accept button, and its prompt fills the "look in" label.
// It returns the first selected path, or nullopt on cancel or on an empty selection.
std::optional<std::filesystem::path> toolkitFolderChooser(const FolderRequest& request) {
    QFileDialog dialog(nullptr, QString::fromStdString(request.title),
                       QString::fromStdString(request.initialFolder.string()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(request.actionCaption));
    dialog.setLabelText(QFileDialog::LookIn, QString::fromStdString(request.prompt));
    // Both a rejected dialog and an accepted one with nothing selected end here with nullopt.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace

winWelcome* winWelcome::Instance() {
    // instance_ is a QPointer and the window deletes itself on close, so a call after a close
    // builds a new window.
    if (instance_) return instance_;
    auto* window = new winWelcome();
    instance_ = window;
    // Event_Open runs after the constructor has built the controls, and before show, so the window
    // first appears with the stored folder already in its label.
    window->Event_Open();
    window->show();
    return window;
}

winWelcome* winWelcome::Existing() {
    return instance_;
}

winWelcome::winWelcome() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Database Location Setup");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumSize(64, 64);
    // The design's texts fit its boxes in a face of Arial's widths.
    QFont face = font();
    face.setFamilies({"Liberation Sans", "Arial"});
    setFont(face);
    resize(kDesignWidth, kDesignHeight);
    // Centres the design size on the primary screen's whole area: on a 1920×1080 screen the window
    // moves to (960 − 226, 540 − 140) = (734, 400), since 281 / 2 gives 140 in integers.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(kDesignWidth / 2, kDesignHeight / 2));
    }
    CreateControls();
}

void winWelcome::CreateControls() {
    // Children take places relative to their holder; the design gives window places.
    groupBox1_ = new QGroupBox("Database Location", this);
    groupBox1_->setObjectName("GroupBox1");
    // The box's window place is (19, 122). Its children subtract it, so the location label's
    // window place (27, 165) becomes (8, 43) inside the box.
    groupBox1_->setGeometry(19, 122, 413, 100);

    // One line: a long folder shows its start and its end around "…", and whole in the tooltip.
    lblDBLocation_ = new controls::ElidedLabel(groupBox1_);
    lblDBLocation_->setObjectName("lblDBLocation");
    lblDBLocation_->setText(kNoFolderText);
    lblDBLocation_->SetElideMode(Qt::ElideMiddle);
    lblDBLocation_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDBLocation_->setGeometry(27 - 19, 165 - 122, 305, 20);

    btnSelectFolder_ = new QPushButton("&Browse", groupBox1_);
    btnSelectFolder_->setObjectName("btnSelectFolder");
    btnSelectFolder_->setGeometry(344 - 19, 164 - 122, 80, 22);
    connect(btnSelectFolder_, &QPushButton::clicked, this, [this] { btnSelectFolder_Action(); });

    using controls::LockedLayout;
    layout_ = std::make_unique<LockedLayout>(QSize(kDesignWidth, kDesignHeight));
    layout_->Add(groupBox1_, groupBox1_->geometry(), 0);

    btnOK_ = new QPushButton("Continue", this);
    btnOK_->setObjectName("btnOK");
    // Locked right and bottom: in the 452×281 design the button keeps a gap of 452 − 432 = 20 on
    // its right and 281 − 261 = 20 below it at any window size.
    layout_->Add(btnOK_, {352, 239, 80, 22}, LockedLayout::Right | LockedLayout::Bottom);
    // As the default button, Continue is what Return presses in this window.
    btnOK_->setDefault(true);
    btnOK_->setAutoDefault(true);
    connect(btnOK_, &QPushButton::clicked, this, [this] { btnOK_Action(); });

    auto* logo = new controls::PictureCanvas(this);
    logo->Backdrop = pictures::_x_zorvik_logo64px();
    logo->setGeometry(20, 14, 64, 64);
    zorvikLogoCanvas_ = logo;
    zorvikLogoCanvas_->setObjectName("ZorvikLogoCanvas");

    label2_ = controls::MakePlainLabel(this, "Label2", "Database Location Setup", {96, 14, 336, 20},
                                       false, true);
    label3_ = controls::MakePlainLabel(
        this, "Label3",
        "It looks that this is the first time you started Zorvik or you simply wish to change "
        "the location of the database where all your snippets will be stored.",
        {96, 46, 335, 64}, true);
    // The logo and both labels keep their left and top gaps. The two labels are also locked right,
    // so they widen with the window while the logo keeps its size.
    const int leftTop = LockedLayout::Left | LockedLayout::Top;
    layout_->Add(zorvikLogoCanvas_, zorvikLogoCanvas_->geometry(), leftTop);
    layout_->Add(label2_, label2_->geometry(), leftTop | LockedLayout::Right);
    layout_->Add(label3_, label3_->geometry(), leftTop | LockedLayout::Right);
}

void winWelcome::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // layout_ is null until CreateControls runs, and the constructor resizes the window before
    // that.
    if (layout_) layout_->Apply(event->size());
}

void winWelcome::Event_Open() {
    // This runs first, so the location label's own point size set just below is the last size
    // applied to it.
    modExtra::StandardizeLabelsTextSize(*this);
    // The design's size for the location, a label of several lines there.
    QFont locationFont = lblDBLocation_->font();
    locationFont.setPointSize(11);
    lblDBLocation_->setFont(locationFont);
    const std::string& stored = modSetari::Setari.LocatieDB;
    // An empty stored setting falls back to the documents folder, so f_ always holds a folder once
    // the window has opened.
    f_ = stored.empty() ? platform::SpecialFolders::Documents() : std::filesystem::path(stored);
    // The preselected folder is what "Continue" stores: show it.
    lblDBLocation_->setText(QString::fromStdString(f_->string()));
}

void winWelcome::btnSelectFolder_Action() {
    FolderRequest request;
    request.actionCaption = "Select";
    request.title = "Select a folder for Zorvik database";
    request.prompt = "Select a folder where you want Zorvik to store your snipepts database.";
    // The chooser starts in the documents folder while the stored setting is empty or f_ is unset,
    // and in f_ otherwise. On a first run it therefore starts in documents even after an earlier
    // Browse.
    request.initialFolder =
        modSetari::Setari.LocatieDB.empty() || !f_ ? platform::SpecialFolders::Documents() : *f_;
    // A set chooseFolder takes the place of the toolkit dialog.
    const auto chooser = chooseFolder ? chooseFolder : toolkitFolderChooser;
    const std::optional<std::filesystem::path> chosen = chooser(request);
    // A cancelled chooser keeps the folder chosen before.
    if (!chosen) return;
    f_ = chosen;
    lblDBLocation_->setText(QString::fromStdString(f_->string()));
}

void winWelcome::btnOK_Action() {
    // Checked at Continue, not when the folder is picked: an unwritable folder shows a box and
    // keeps the window open, so another one can be chosen.
    if (!f_ || !platform::IsFolderWritable(*f_)) {
        modExtra::MsgBoxExtra(
            "The specified path is not writable and Zorvik won't be able to create/save the "
            "database in that folder.",
            "Please select a new folder.", 0, "Folder not writable");
        return;
    }
    // The folder goes into the running settings and into the preferences under "dbLocation"; the
    // settings entry is also what Browse consults for its start folder.
    modSetari::Setari.LocatieDB = f_->string();
    VellEasyPrefs::SetPrefString("dbLocation", modSetari::Setari.LocatieDB);
    platform::MessageBoxRequest saved;
    saved.message =
        "Database location saved. Please re-open the Zorvik app for the change to take effect.";
    platform::dialogs().ShowMessage(saved);
    // Set before Quit, so the close that quitting brings makes closeEvent skip its own Quit.
    stored_ = true;
    platform::dialogs().Quit();
}

void winWelcome::closeEvent(QCloseEvent* event) {
    event->accept();
    QWidget::closeEvent(event);
    // closed_ lets the clean-up run only once even if more close events arrive. instance_ is
    // cleared only while it still points at this window.
    if (closed_) return;
    closed_ = true;
    if (instance_ == this) instance_ = nullptr;
    // Without a stored folder there would be no window and no database: closing quits.
    if (!stored_) platform::dialogs().Quit();
}

}  // namespace mainwindow
