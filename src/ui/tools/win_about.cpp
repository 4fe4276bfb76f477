/*
 * Builds the about box as a single instance held in a guarded pointer, so Instance returns the
 * open box or builds a new one once the old one has deleted itself on close. The constructor
 * places the logo, title, version, a line and a link through a locked layout at design
 * coordinates, centres the box on the primary screen and fills in the running version. When the
 * box is shown window-modal without a transient parent, it attaches itself to the window that was
 * active.
 */
#include "ui/tools/win_about.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "net/service_addresses.h"
#include "store/debug_tools.h"
#include "ui/controls/label_colors.h"
#include "ui/controls/picture_canvas.h"
#include "ui/controls/picture_constants.h"

namespace tools {

namespace {

// Makes a plain-text label of the given type with its object name, point size, weight and colour;
// the horizontal alignment passed in is always combined with vertical centring.
template <class Label>
Label* makeLabel(QWidget* parent, const char* name, const char* text, int points, bool bold,
                 Qt::Alignment alignment, platform::Color color) {
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(text));
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    controls::SetLabelTextColor(*label, color);
    return label;
}

}  // namespace

winAbout* winAbout::Instance() {
    // instance_ is a QPointer, so it turns null once the box closes and deletes itself, and the
    // next call builds a fresh box.
    if (!instance_) instance_ = new winAbout();
    return instance_;
}

winAbout* winAbout::Existing() {
    return instance_;
}

std::string winAbout::WebsiteUrl() {
    return net::SiteUrl() + "/?utm_source=Software&utm_medium=About%2BWindow&utm_campaign=Zorvik";
}

winAbout::winAbout()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("About Zorvik");
    setFixedSize(kWidth, kHeight);

    using L = controls::LockedLayout;
    auto* logo = new controls::PictureCanvas(this);
    logo->setObjectName("Logo_Canvas1");
    logo->Backdrop = pictures::_x_zorvik_logo64px();
    logo->setFocusPolicy(Qt::NoFocus);
    layout_.Add(logo, {20, 20, 64, 64}, L::Left | L::Top);
    logo_ = logo;
    lblTitle_ = makeLabel<QLabel>(this, "lblTitle", "Zorvik", 14, true, Qt::AlignLeft, 0x000000);
    // The design's title reaches two pixels into the version line; it ends where that line
    // begins, and the layout makes it as tall as its font needs, moving the lines below.
    layout_.Add(lblTitle_, {96, 20, 258, 18}, L::Left | L::Top | L::Right);
    lblVersion_ = makeLabel<QLabel>(this, "lblVersion", "", 11, false, Qt::AlignLeft, 0x000000);
    layout_.Add(lblVersion_, {96, 38, 258, 22}, L::Left | L::Top | L::Right);
    label2_ = makeLabel<QLabel>(this, "Label2", "Your own library of source-code snippets.", 11,
                                false, Qt::AlignHCenter, 0x686868);
    layout_.Add(label2_, {20, 92, 334, 22}, L::Left | L::Top | L::Right);
    link_ = makeLabel<controls::IntelliLinkLabel>(this, "IntelliLinkLabel1",
                                                  "Visit official website for news and updates", 11,
                                                  false, Qt::AlignHCenter, 0x686868);
    layout_.Add(link_, {20, 126, 334, 22}, L::Left | L::Top | L::Right);
    layout_.Follow(this);
    link_->NormalTextColor = 0x686868;
    link_->HoverTextColor = 0x378937;
    link_->Link = WebsiteUrl();
    link_->Open();

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Event_Open();
}

void winAbout::showEvent(QShowEvent* event) {
    // Shown modally from a window's menu, the box has no parent of its own: it blocks the
    // window that asked for it.
    QWindow* handle = windowHandle();
    if (windowModality() == Qt::WindowModal && handle && !handle->transientParent()) {
        QWidget* asking = QApplication::activeWindow();
        // The active window is taken as the one that asked; the box itself is skipped so it never
        // becomes its own transient parent.
        if (asking && asking != this) handle->setTransientParent(asking->windowHandle());
    }
    QWidget::showEvent(event);
}

void winAbout::Event_Open() {
    // The version label starts empty in the constructor and gets its text only here.
    lblVersion_->setText(QString::fromStdString(DebugTools::GetAppVersion()));
}

}  // namespace tools
