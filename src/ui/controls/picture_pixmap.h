#pragma once

#include <QPixmap>

#include "platform/graphics.h"

namespace controls {

// The picture as a pixmap with its mask applied; a null pixmap for no picture or one that was
// not made by the toolkit's graphics system.
QPixmap ToPixmap(platform::Picture* picture);

}  // namespace controls
