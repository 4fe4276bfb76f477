/*
 * Paints one grey line over the widget's full width at row 0, on a translucent background and
 * without taking the focus, so only the line shows.
 */
#include "ui/snippeteditor/separator_line.h"

#include <QPainter>

namespace snippeteditor {

SeparatorLine::SeparatorLine(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void SeparatorLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QColor(0xE9, 0xE9, 0xE9));
    painter.drawLine(0, 0, width(), 0);
}

}  // namespace snippeteditor
