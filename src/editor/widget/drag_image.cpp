/*
 * Leaves the drag item unchanged and ignores the picture.
 */
#include "editor/widget/drag_image.h"

namespace DragImage {

void SetImage(QDrag&, const platform::Picture*) {}

}  // namespace DragImage
