#include "ui/controls/ok_cancel_control.h"

#include <QKeyEvent>
#include <QPushButton>

namespace controls {

OKCancelControl::OKCancelControl(QWidget* parent)
    : QWidget(parent),
      leftButton_(new QPushButton("OK", this)),
      rightButton_(new QPushButton("Cancel", this)) {
    resize(212, 54);
    setFocusPolicy(Qt::NoFocus);
    leftButton_->setGeometry(20, 14, 80, 22);
    rightButton_->setGeometry(112, 14, 80, 22);
    // Return goes to OK whichever button has the focus, as the window's default button.
    leftButton_->setAutoDefault(false);
    rightButton_->setAutoDefault(false);
    connect(leftButton_, &QPushButton::clicked, this, [this] { LeftButton_Action(); });
    connect(rightButton_, &QPushButton::clicked, this, [this] { RightButton_Action(); });
}

void OKCancelControl::LeftButton_Action() {
    if (events.OKButtonClicked) events.OKButtonClicked();
}

void OKCancelControl::RightButton_Action() {
    if (events.CancelButtonClicked) events.CancelButtonClicked();
}

void OKCancelControl::Open() {
    if (events.Open) events.Open();
    leftButton_->setDefault(true);
    leftButton_->setText("OK");
    if (window_) window_->removeEventFilter(this);
    window_ = window();
    // Keys the focused control leaves unused travel up to the window, where this filter sees
    // them; a dialog's own Return and Escape handling comes after it.
    window_->installEventFilter(this);
    rightButton_->setText("Cancel");
}

bool OKCancelControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        QPushButton* button = nullptr;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) button = leftButton_;
        if (key->key() == Qt::Key_Escape) button = rightButton_;
        if (button && button->isVisible() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace controls
