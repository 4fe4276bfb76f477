/*
 * Turns a platform picture into a toolkit pixmap through the toolkit's own picture class.
 */
#include "ui/controls/picture_pixmap.h"

#include "platform/qt/qt_graphics.h"

namespace controls {

QPixmap ToPixmap(platform::Picture* picture) {
    // The cast gives null both for a null picture and for one from another graphics system, so
    // both give an empty pixmap.
    auto* qtPicture = dynamic_cast<platform_qt::QtPicture*>(picture);
    if (!qtPicture) return {};
    return QPixmap::fromImage(qtPicture->Composed());
}

}  // namespace controls
