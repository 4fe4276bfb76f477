/*
 * Makes a plain-text label act as a flat button. Entering and leaving switch its text colour
 * between the hover and normal fields through the label colour helpers. Any mouse press calls
 * events.Action when it is set.
 */
#include "ui/controls/label_button.h"

#include <QMouseEvent>

#include "ui/controls/label_colors.h"

namespace controls {

LabelButton::LabelButton(QWidget* parent) : QLabel(parent) {
    // The caption is never read as rich text.
    setTextFormat(Qt::PlainText);
}

platform::Color LabelButton::TextColor() const {
    return LabelTextColor(*this);
}

void LabelButton::Open() {
    SetLabelTextColor(*this, TextColorNormal);
}

void LabelButton::MouseEnter() {
    SetLabelTextColor(*this, TextColorHover);
}

void LabelButton::MouseExit() {
    SetLabelTextColor(*this, TextColorNormal);
}

bool LabelButton::MouseDown() {
    if (events.Action) events.Action();
    return false;
}

void LabelButton::enterEvent(QEnterEvent*) {
    MouseEnter();
}

void LabelButton::leaveEvent(QEvent*) {
    MouseExit();
}

void LabelButton::mousePressEvent(QMouseEvent* event) {
    MouseDown();
    // The press ends here; the context menu event still follows a right click.
    event->accept();
}

}  // namespace controls
