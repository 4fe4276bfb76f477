#include "ui/controls/locked_layout.h"

namespace controls {

void LockedLayout::Add(QWidget* control, QRect design, int locks) {
    control->setGeometry(design);
    entries_.push_back({control, design, locks});
}

void LockedLayout::Apply(QSize holderSize) const {
    const int dx = holderSize.width() - designSize_.width();
    const int dy = holderSize.height() - designSize_.height();
    for (const Entry& entry : entries_) {
        QRect place = entry.design;
        const bool left = entry.locks & Left;
        const bool right = entry.locks & Right;
        const bool top = entry.locks & Top;
        const bool bottom = entry.locks & Bottom;
        if (right && left)
            place.setWidth(place.width() + dx);
        else if (right)
            place.moveLeft(place.left() + dx);
        if (bottom && top)
            place.setHeight(place.height() + dy);
        else if (bottom)
            place.moveTop(place.top() + dy);
        entry.control->setGeometry(place);
    }
}

}  // namespace controls
