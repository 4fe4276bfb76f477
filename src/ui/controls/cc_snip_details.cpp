/*
 * Builds a panel that shows one snippet's title, link, tags, creation date and notes, with buttons
 * to copy, edit, run as shell content and open or save the attachment. Labels and the info button
 * sit in a LockedLayout anchored to a 660×92 design. The four command buttons are placed by
 * buttonPlaces, in a row or, when too narrow, in one column at the left. placeControls and
 * heightForWidth share that calculation, so the height the panel asks for fits where the buttons
 * go. Clicks go to the *_Action methods, and the attachment's menu is built and answered by the
 * panel through AttachmentButton. The snippet id and attachment come from mSnippet's shared state.
 */
#include "ui/controls/cc_snip_details.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>
#include <exception>
#include <initializer_list>

#include "platform/dialogs.h"
#include "platform/qt/qt_graphics.h"
#include "platform/save_file_dialog.h"
#include "platform/special_folders.h"
#include "store/file_types.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "ui/controls/label_colors.h"
#include "ui/controls/picture_constants.h"
#include "ui/controls/snippet_editor_opener.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"

namespace controls {

namespace {

// Shown for any failure to open or save the attachment, whether the name was refused or the write
// failed.
constexpr const char* kSaveProblem = "There was a problem saving the file to disk!";

void showPlainMessage(const std::string& text) {
    platform::MessageBoxRequest box;
    box.message = text;
    platform::dialogs().ShowMessage(box);
}

template <class Label = QLabel>
Label* newLabel(QWidget* parent, double size, bool sizeInPixels, bool bold, platform::Color color) {
    auto* label = new Label(parent);
    // Titles, tags and dates are the user's data: never markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    if (sizeInPixels)
        font.setPixelSize(static_cast<int>(size));
    else
        font.setPointSizeF(size);
    font.setBold(bold);
    label->setFont(font);
    SetLabelTextColor(*label, color);
    return label;
}

// The attachment's menu comes from the panel, on a right click; a plain click shows it too,
// under the button, as its menu arrow promises.
class AttachmentButton : public BevelButton {
public:
    // A plain click opens the menu at the button's bottom-left corner, mapped to global
    // coordinates, as a non-contextual request.
    explicit AttachmentButton(ccSnipDetails& panel) : BevelButton(&panel), panel_(panel) {
        connect(this, &QPushButton::clicked, this,
                [this] { showMenu(mapToGlobal(rect().bottomLeft()), false); });
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override { showMenu(event->globalPos(), true); }

private:
    void showMenu(QPoint at, bool contextualClick) {
        QMenu menu(this);
        const bool show =
            panel_.FileAttachementButton_ConstructContextualMenu(menu, contextualClick);
        // A right click is dropped only when the panel declines to show the menu; a plain click
        // shows it whatever the answer.
        if (!show && contextualClick) return;
        // exec blocks until an item is chosen or the menu is dismissed; null means dismissed. The
        // chosen item's caption selects the action.
        if (QAction* chosen = menu.exec(at))
            panel_.FileAttachementButton_ContextualMenuAction(chosen->text().toStdString());
    }

    ccSnipDetails& panel_;
};

}  // namespace

namespace {
// Both the LockedLayout's anchors and the button row's offsets are measured against this size.
constexpr QSize kDesignSize(660, 92);
// The command buttons' row in the design: its top, the buttons' size, the gap between two and
// the margin at each end. A column of them keeps a smaller gap.
constexpr int kButtonsTop = 63;
constexpr QSize kButtonSize(125, 22);
constexpr int kButtonGap = 12;
constexpr int kButtonMargin = 20;
constexpr int kColumnGap = 6;
}  // namespace

// Controls are created at their design places. The anchors let the title and link stretch with the
// width, while tags, date and the info button stay with the right edge.
ccSnipDetails::ccSnipDetails(QWidget* parent) : QWidget(parent), layout_(kDesignSize) {
    resize(kDesignSize);
    setFocusPolicy(Qt::NoFocus);
    using L = LockedLayout;

    lblTitle_ = newLabel<ElidedLabel>(this, 14, true, true, 0x2F2F2F);
    lblTitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout_.Add(lblTitle_, {10, 8, 617, 20}, L::Left | L::Top | L::Right);

    // The command buttons are placed by the panel itself (placeControls), as one group.
    auto newButton = [](BevelButton* button, platform::Picture* picture, const char* caption) {
        button->SetIcon(picture);
        button->SetCaption(caption);
        return button;
    };
    // Each caption is set here, before placeControls runs, because the button's width depends on
    // its caption.
    copySnippetButton_ = newButton(new BevelButton(this), pictures::_x_copy(), "Copy Snippet");
    editSnippetButton_ = newButton(new BevelButton(this), pictures::_x_edit1(), "Edit Snippet");
    runShellAppButton_ =
        newButton(new BevelButton(this), pictures::_x_shellAppButton(), "Run Shell Snippet");
    // Made an AttachmentButton so that both its click and its right click open the panel's menu.
    fileAttachementButton_ =
        newButton(new AttachmentButton(*this), pictures::_x_fileArchive(), "File Attachement");
    notesInfoButton_ = new BevelButton(this);
    notesInfoButton_->SetCaption("i");
    notesInfoButton_->SetCaptionCentred(true);
    layout_.Add(notesInfoButton_, {630, 8, 20, 20}, L::Top | L::Right);

    lblLink_ = new IntelliLinkLabel(this);
    QFont linkFont = lblLink_->font();
    linkFont.setPointSizeF(11);
    lblLink_->setFont(linkFont);
    lblLink_->NormalTextColor = 0x0F0F0F;
    lblLink_->HoverTextColor = 0x008040;
    layout_.Add(lblLink_, {10, 31, 347, 20}, L::Left | L::Top | L::Right);

    lblTags_ = newLabel<ElidedLabel>(this, 11, false, false, 0x000000);
    lblTags_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout_.Add(lblTags_, {369, 31, 170, 20}, L::Top | L::Right);
    lblDate_ = newLabel(this, 11, false, false, 0x000000);
    lblDate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDate_->setToolTip("Creation Date");
    layout_.Add(lblDate_, {551, 31, 92, 20}, L::Top | L::Right);

    const std::pair<QWidget*, const char*> names[] = {
        {lblTitle_, "lblTitle"},
        {copySnippetButton_, "CopySnippetButton"},
        {editSnippetButton_, "EditSnippetButton"},
        {runShellAppButton_, "RunShellAppButton"},
        {fileAttachementButton_, "FileAttachementButton"},
        {notesInfoButton_, "NotesInfoButton"},
        {lblLink_, "lblLink"},
        {lblTags_, "lblTags"},
        {lblDate_, "lblDate"},
    };
    for (const auto& [control, name] : names) control->setObjectName(name);

    // The snippet's own texts: the layout makes no room for them.
    for (QWidget* data : std::initializer_list<QWidget*>{lblTitle_, lblLink_, lblTags_, lblDate_,
                                                         fileAttachementButton_})
        SetHoldsUserText(*data);

    // Tab order as the design's tab indexes.
    setTabOrder(lblTitle_, notesInfoButton_);
    setTabOrder(notesInfoButton_, copySnippetButton_);
    setTabOrder(copySnippetButton_, editSnippetButton_);
    setTabOrder(editSnippetButton_, runShellAppButton_);
    setTabOrder(runShellAppButton_, fileAttachementButton_);

    connect(copySnippetButton_, &QPushButton::clicked, this,
            [this] { CopySnippetButton_Action(); });
    connect(editSnippetButton_, &QPushButton::clicked, this,
            [this] { EditSnippetButton_Action(); });
    connect(runShellAppButton_, &QPushButton::clicked, this,
            [this] { RunShellAppButton_Action(); });
    connect(notesInfoButton_, &QPushButton::clicked, this, [this] { NotesInfoButton_Action(); });
    placeControls();
}

// Opens the link label, then empties every field, which leaves the panel showing no snippet.
void ccSnipDetails::Open() {
    lblLink_->Open();
    CleanAllData();
}

// With no snippet shown, the run and attachment buttons are hidden and copy and edit are disabled,
// so no command is offered.
void ccSnipDetails::CleanAllData() {
    lblTitle_->clear();
    lblDate_->clear();
    lblLink_->clear();
    lblLink_->Link.clear();
    lblTags_->clear();
    notesInfoButton_->SetHelpTag("");
    fileAttachementButton_->setVisible(false);
    runShellAppButton_->setVisible(false);
    copySnippetButton_->setEnabled(false);
    editSnippetButton_->setEnabled(false);
}

void ccSnipDetails::CopySnippetButton_Action() {
    // Copies by the id of the snippet held in mSnippet's shared state, not by anything the panel
    // keeps.
    modBazaDeDate::CopySnippetToClipboard(mSnippet::Snippet.SnipID);
}

void ccSnipDetails::EditSnippetButton_Action() {
    OpenSnippetEditor(true);
}

void ccSnipDetails::RunShellAppButton_Action() {
    // Nothing happens when no opener for the shell window has been set.
    if (const auto& show = openers().winShellApp) show(window());
}

bool ccSnipDetails::FileAttachementButton_ConstructContextualMenu(QMenu& base,
                                                                  bool contextualClick) {
    base.addAction("Open File");
    base.addAction("Save To Disk");
    // Both items are always added; the answer is contextualClick itself.
    return contextualClick;
}

bool ccSnipDetails::FileAttachementButton_ContextualMenuAction(const std::string& itemText) {
    if (itemText == "Open File")
        openAttachment();
    else if (itemText == "Save To Disk")
        saveAttachment();
    // Unknown item texts do nothing; the answer is true either way.
    return true;
}

void ccSnipDetails::openAttachment() {
    try {
        // With no target and writeOnly 0, the content goes to a temporary file named after the
        // attachment and is opened with its program.
        modBazaDeDate::StringToData(mSnippet::Snippet.AttachedFileName,
                                    mSnippet::AttachedFileContent, std::nullopt, 0);
    } catch (const std::exception&) {
        // A name that is not a plain file name, or a failed write: the user hears of it.
        showPlainMessage(kSaveProblem);
    }
}

void ccSnipDetails::saveAttachment() {
    const std::string& name = mSnippet::Snippet.AttachedFileName;
    platform::SaveFileRequest request;
    request.initialFolder = platform::SpecialFolders::Documents();
    request.title = "Save " + name + " to disk";
    request.promptText =
        "If the file already exists in the specified location, the existing file on disk will "
        "be overwriten!";
    request.suggestedFileName = name;
    request.filter = FileTypes2::All();
    const auto file = platform::saveFileDialog().ShowSaveFile(request);
    // A cancelled dialog writes nothing.
    if (!file) return;
    try {
        // With writeOnly 1, the file is only written to the chosen path, not opened.
        modBazaDeDate::StringToData(name, mSnippet::AttachedFileContent, *file, 1);
    } catch (const std::exception&) {
        showPlainMessage(kSaveProblem);
    }
}

void ccSnipDetails::NotesInfoButton_Action() {
    const std::string& notes = notesInfoButton_->HelpTag();
    // An empty help tag shows no message.
    if (!notes.empty()) showPlainMessage(notes);
}

void ccSnipDetails::Paint(platform::Graphics& g) {
    // Draws only a one-pixel line along the bottom edge, and only when Border is set.
    if (!Border) return;
    g.SetForeColor(BorderColor);
    g.DrawLine(0, g.Height() - 1, g.Width(), g.Height() - 1);
}

void ccSnipDetails::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Wraps the Qt painter so that Paint draws through the platform's graphics interface.
    platform_qt::QtGraphics g(painter, width(), height());
    Paint(g);
}

std::vector<std::pair<BevelButton*, QRect>> ccSnipDetails::buttonPlaces(int width) const {
    // Copy and Edit stand at the left and the others at the right, as designed, while all fit
    // side by side; else they make one column at the left, as wide as the widest caption needs.
    // Either way their edges stay in line.
    const int grown = layout_.HeightFor({width, kDesignSize.height()}) - kDesignSize.height();
    const int top = kButtonsTop + grown;
    std::vector<std::pair<BevelButton*, QRect>> places;
    // Each button adds its width plus one gap, and the last gap is not needed, so the count starts
    // at 2×20−12 = 28. With four buttons 125 wide: 28 + 4×137 = 576 ≤ 660, so they fit in a row.
    int needed = 2 * kButtonMargin - kButtonGap;
    int widest = 0;
    for (BevelButton* button :
         {copySnippetButton_, editSnippetButton_, runShellAppButton_, fileAttachementButton_}) {
        if (button->isHidden()) continue;
        // A button is never narrower than 125, and is wider when its caption needs it.
        const int buttonWidth = std::max(kButtonSize.width(), CaptionWidth(*button));
        places.emplace_back(button,
                            QRect(QPoint(0, top), QSize(buttonWidth, kButtonSize.height())));
        needed += buttonWidth + kButtonGap;
        widest = std::max(widest, buttonWidth);
    }
    if (needed <= width) {
        int left = kButtonMargin;
        int right = width - kButtonMargin;
        for (auto& [button, place] : places) {
            if (button == copySnippetButton_ || button == editSnippetButton_) {
                place.moveLeft(left);
                left += place.width() + kButtonGap;
            }
        }
        // The right-hand buttons are placed from the right edge backwards, so the last visible one
        // ends at width − 20 and the order stays as listed.
        for (auto it = places.rbegin(); it != places.rend(); ++it) {
            auto& [button, place] = *it;
            if (button == copySnippetButton_ || button == editSnippetButton_) continue;
            place.moveRight(right);
            right -= place.width() + kButtonGap;
        }
    } else {
        // Each button takes the widest width at the left margin, one below another, 28 apart (22
        // high plus a gap of 6).
        int y = top;
        for (auto& [button, place] : places) {
            place = QRect(kButtonMargin, y, widest, kButtonSize.height());
            y += kButtonSize.height() + kColumnGap;
        }
    }
    return places;
}

void ccSnipDetails::placeControls() {
    layout_.Apply(size());
    for (const auto& [button, place] : buttonPlaces(width())) button->setGeometry(place);
}

void ccSnipDetails::resizeEvent(QResizeEvent*) {
    placeControls();
}

int ccSnipDetails::heightForWidth(int width) const {
    int height = layout_.HeightFor({width, kDesignSize.height()});
    // The design's room under the buttons stays under the last one.
    const int below = kDesignSize.height() - kButtonsTop - kButtonSize.height();
    for (const auto& [button, place] : buttonPlaces(width))
        height = std::max(height, place.bottom() + 1 + below);
    return height;
}

bool ccSnipDetails::event(QEvent* event) {
    // A button shown, hidden or given a caption: room again, and the window may place the
    // panel anew.
    if (event->type() == QEvent::LayoutRequest) {
        // The buttons are placed again before updateGeometry, so the height reported next already
        // allows for the changed buttons.
        placeControls();
        updateGeometry();
    }
    return QWidget::event(event);
}

}  // namespace controls
