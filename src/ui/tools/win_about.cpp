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

template <class Label>
Label* makeLabel(QWidget* parent, const char* name, const char* text, QRect place, int points,
                 bool bold, Qt::Alignment alignment, platform::Color color) {
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(text));
    QFont font = label->font();
    font.setPointSize(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setGeometry(place);
    controls::SetLabelTextColor(*label, color);
    return label;
}

}  // namespace

winAbout* winAbout::Instance() {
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

    auto* logo = new controls::PictureCanvas(this);
    logo->setObjectName("Logo_Canvas1");
    logo->Backdrop = pictures::_x_zorvik_logo64px();
    logo->setFocusPolicy(Qt::NoFocus);
    logo->setGeometry(20, 20, 64, 64);
    logo_ = logo;
    lblTitle_ = makeLabel<QLabel>(this, "lblTitle", "Zorvik", QRect(96, 20, 258, 20), 14, true,
                                  Qt::AlignLeft, 0x000000);
    lblVersion_ = makeLabel<QLabel>(this, "lblVersion", "", QRect(96, 38, 258, 22), 11, false,
                                    Qt::AlignLeft, 0x000000);
    label2_ = makeLabel<QLabel>(this, "Label2", "Your own library of source-code snippets.",
                                QRect(20, 92, 334, 22), 11, false, Qt::AlignHCenter, 0x686868);
    link_ = makeLabel<controls::IntelliLinkLabel>(
        this, "IntelliLinkLabel1", "Visit official website for news and updates",
        QRect(20, 126, 334, 22), 11, false, Qt::AlignHCenter, 0x686868);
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
        if (asking && asking != this) handle->setTransientParent(asking->windowHandle());
    }
    QWidget::showEvent(event);
}

void winAbout::Event_Open() {
    lblVersion_->setText(QString::fromStdString(DebugTools::GetAppVersion()));
}

}  // namespace tools
