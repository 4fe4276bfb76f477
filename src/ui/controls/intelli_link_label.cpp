/*
 * Turns an elided label into a link. Mouse enter and exit switch the colour, underline and cursor.
 * A left or middle release opens the Link once OpenableLinkAddress accepts it, and the context
 * menu offers to copy it. The enter, leave and release overrides just forward to these handlers.
 * Every handler except the menu ones does nothing while Link is empty.
 */
#include "ui/controls/intelli_link_label.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "platform/clipboard.h"
#include "platform/url_opener.h"
#include "ui/controls/label_colors.h"
#include "ui/controls/link_address.h"

namespace controls {

IntelliLinkLabel::IntelliLinkLabel(QWidget* parent) : ElidedLabel(parent) {}

platform::Color IntelliLinkLabel::TextColor() const {
    return LabelTextColor(*this);
}

void IntelliLinkLabel::Open() {
    SetLabelTextColor(*this, NormalTextColor);
}

void IntelliLinkLabel::MouseEnter() {
    // With no Link, the label keeps its normal colour and cursor.
    if (Link.empty()) return;
    setCursor(Qt::PointingHandCursor);
    SetLabelTextColor(*this, HoverTextColor);
    SetLabelUnderline(*this, true);
}

void IntelliLinkLabel::MouseExit() {
    if (Link.empty()) return;
    setCursor(Qt::ArrowCursor);
    SetLabelTextColor(*this, NormalTextColor);
    SetLabelUnderline(*this, false);
}

void IntelliLinkLabel::MouseUp(bool contextClick) {
    if (Link.empty() || contextClick) return;
    // Only web and mail addresses reach the system's handler: the link comes from the data.
    if (auto address = OpenableLinkAddress(Link)) platform::urlOpener().OpenURL(*address);
}

bool IntelliLinkLabel::ConstructContextualMenu(QMenu& base) {
    base.addAction("Copy Link");
    return true;
}

bool IntelliLinkLabel::ContextualMenuAction(const std::string& itemText) {
    // Items other than "Copy Link" are ignored but still reported as handled.
    if (itemText == "Copy Link") platform::clipboard().SetText(Link);
    return true;
}

void IntelliLinkLabel::enterEvent(QEnterEvent*) {
    MouseEnter();
}

void IntelliLinkLabel::leaveEvent(QEvent*) {
    MouseExit();
}

void IntelliLinkLabel::mousePressEvent(QMouseEvent* event) {
    // Taking the press is what brings the matching release here.
    event->accept();
}

void IntelliLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A right-button release counts as the context click and opens nothing; the menu itself comes
    // from contextMenuEvent.
    MouseUp(event->button() == Qt::RightButton);
}

void IntelliLinkLabel::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    if (!ConstructContextualMenu(menu)) return;
    if (QAction* chosen = menu.exec(event->globalPos()))
        ContextualMenuAction(chosen->text().toStdString());
}

}  // namespace controls
