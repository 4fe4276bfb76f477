/*
 * Checks wrapping before boldness, so a bold label that wraps gets 11 points. findChildren also
 * reaches labels nested inside other children.
 */
#include "ui/controls/label_sizes.h"

#include <QLabel>

namespace modExtra {

void StandardizeLabelsTextSize(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        QFont font = label->font();
        if (label->wordWrap())
            font.setPointSize(11);
        else if (font.bold())
            font.setPointSize(13);
        else
            font.setPointSize(12);
        label->setFont(font);
    }
}

}  // namespace modExtra
