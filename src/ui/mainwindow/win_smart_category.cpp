/*
 * Builds the smart-category editor window, a dialog that deletes itself on close and holds only a
 * header canvas carrying a caption. ShowWithin keeps at most one such window alive at a time. A
 * LockedLayout records each control's rectangle against the 600×400 design size, and resizeEvent
 * hands every new size to it so the header follows the window's width. showEvent centres the
 * dialog on its parent's frame each time it is shown.
 */
#include "ui/mainwindow/win_smart_category.h"

#include <QLabel>
#include <QResizeEvent>

#include "platform/qt/qt_graphics.h"

namespace mainwindow {

winSmartCategory::winSmartCategory(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Smart Category");
    setWindowModality(Qt::WindowModal);
    resize(kWidth, kHeight);
    // Places given to the layout are design places for a kWidth×kHeight window; Apply later maps
    // them to the real size by each control's locked edges.
    layout_ = std::make_unique<controls::LockedLayout>(QSize(kWidth, kHeight));
    using controls::LockedLayout;

    intelliCanvas1_ = new controls::IntelliCanvas(this);
    intelliCanvas1_->setObjectName("IntelliCanvas1");
    intelliCanvas1_->Theme = 10;
    intelliCanvas1_->Gradient = true;
    intelliCanvas1_->BackColor1 = 0xFFFFFF;
    intelliCanvas1_->BackColor2 = 0xF6F6F6;
    intelliCanvas1_->BorderColor = 0xCCCEDB;
    intelliCanvas1_->BottomBorder = true;
    // Locked left, top and right: the header keeps its 65-pixel height and its distance to both
    // sides, so it widens and narrows with the window.
    layout_->Add(intelliCanvas1_, {0, 0, 600, 65},
                 LockedLayout::Left | LockedLayout::Top | LockedLayout::Right);

    label1_ = new QLabel("Smart Category Editor", intelliCanvas1_);
    label1_->setObjectName("Label1");
    label1_->setTextFormat(Qt::PlainText);
    label1_->setGeometry(20, 12, 560, 40);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = label1_->font();
    font.setPointSize(24);
    font.setBold(true);
    label1_->setFont(font);
    platform_qt::SetPaletteColor(*label1_, QPalette::WindowText, 0x5C5E5D);
    label1_->setAttribute(Qt::WA_TranslucentBackground);

    intelliCanvas1_->Open();
    // Narrower or lower, the window would cut its header and caption: it keeps them whole.
    setMinimumSize(label1_->x() + label1_->width() + label1_->x(), intelliCanvas1_->height());
}

winSmartCategory::~winSmartCategory() = default;

winSmartCategory* winSmartCategory::ShowWithin(QWidget* parent) {
    // instance_ is a QPointer, and WA_DeleteOnClose destroys the window on close, so after a close
    // it reads null and a fresh window is built; while one is open it is only shown again, raised
    // and activated.
    if (!instance_) instance_ = new winSmartCategory(parent);
    instance_->show();
    instance_->raise();
    instance_->activateWindow();
    return instance_;
}

void winSmartCategory::resizeEvent(QResizeEvent* event) {
    // The layout is applied before the base handler, so the children already have their new places
    // when the base class handles the resize.
    layout_->Apply(event->size());
    QDialog::resizeEvent(event);
}

void winSmartCategory::showEvent(QShowEvent* event) {
    // Centres on the owner's frame each time the window is shown: for a frame centred at (800,
    // 450) and a 600×400 dialog, the dialog moves to (500, 250).
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}

}  // namespace mainwindow
