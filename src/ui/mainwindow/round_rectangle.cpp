/*
 * Paints a bordered rounded box over the whole widget.
 */
#include "ui/mainwindow/round_rectangle.h"

#include <QPainter>

namespace mainwindow {

RoundRectangle::RoundRectangle(QWidget* parent) : QWidget(parent) {}

void RoundRectangle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(BorderColor);
    painter.setBrush(FillColor);
    // Insetting by half a pixel centres the one-pixel pen on the edge pixels. The radii are half
    // the corner sizes, so 4 gives 2.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerWidth / 2.0,
                            CornerHeight / 2.0);
}

}  // namespace mainwindow
