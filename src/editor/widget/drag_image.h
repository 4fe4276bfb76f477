#pragma once

class QDrag;

namespace platform {
class Picture;
}

// Gives a drag of selected text its picture. The text drag goes on without one on this
// platform, so the drag item is left as it was.
namespace DragImage {

void SetImage(QDrag& item, const platform::Picture* picture);

}  // namespace DragImage
