/*
 * Paints the backdrop picture at the widget's top left; a backdrop that gives no pixmap paints
 * nothing.
 */
#include "ui/controls/picture_canvas.h"

#include <QPainter>

#include "ui/controls/picture_pixmap.h"

namespace controls {

void PictureCanvas::paintEvent(QPaintEvent*) {
    const QPixmap pixmap = ToPixmap(Backdrop);
    if (!pixmap.isNull()) QPainter(this).drawPixmap(0, 0, pixmap);
}

}  // namespace controls
