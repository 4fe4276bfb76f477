/*
 * Paints a label's text cut to fit its width while the label keeps the full text, and shows the
 * full text as a tooltip only when something was cut. ShownText is the one measure that both the
 * painter and the tooltip compare against text().
 */
#include "ui/controls/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <QToolTip>
#include <algorithm>

namespace controls {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QRect ElidedLabel::textRect() const {
    const int m = margin();
    // The margin lies inside the contents rect, so the text gets what is left after it is taken
    // from each side.
    return contentsRect().adjusted(m, m, -m, -m);
}

QString ElidedLabel::ShownText() const {
    // A negative width left after the margins is clamped to 0.
    return fontMetrics().elidedText(text(), elideMode_, std::max(0, textRect().width()));
}

void ElidedLabel::SetElideMode(Qt::TextElideMode mode) {
    elideMode_ = mode;
    update();
}

bool ElidedLabel::event(QEvent* event) {
    // A tooltip the caller set explicitly wins; this branch fills in only when none is set.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The user's text never shows as markup, in the tooltip either.
        if (ShownText() != text())
            QToolTip::showText(help->globalPos(), Qt::convertFromPlainText(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    const QString shown = ShownText();
    // Whole, the label draws itself, with its selection.
    if (shown == text()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

}  // namespace controls
