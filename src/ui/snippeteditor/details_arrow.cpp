/*
 * Paints a grey triangle that points by facing_ and calls MouseDown on any mouse press. SetFacing
 * repaints only when the facing actually changes.
 */
#include "ui/snippeteditor/details_arrow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace snippeteditor {

DetailsArrow::DetailsArrow(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void DetailsArrow::SetFacing(int facing) {
    if (facing_ == facing) return;
    facing_ = facing;
    update();
}

void DetailsArrow::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (MouseDown) MouseDown();
}

void DetailsArrow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    const int w = width(), h = height();
    const int middle = w / 2;
    QPolygon triangle;
    // For a 31×10 arrow the middle is 15: facing up, the base runs from (10, 8) to (20, 8) with
    // the tip at (15, 2). Any facing other than kFacingUp draws the triangle pointing down.
    if (facing_ == kFacingUp)
        triangle << QPoint(middle - 5, h - 2) << QPoint(middle + 5, h - 2) << QPoint(middle, 2);
    else
        triangle << QPoint(middle - 5, 2) << QPoint(middle + 5, 2) << QPoint(middle, h - 2);
    painter.drawPolygon(triangle);
}

}  // namespace snippeteditor
