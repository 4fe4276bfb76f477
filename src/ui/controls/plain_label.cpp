/*
 * Builds a label at a fixed rectangle, owned by its parent, with one call.
 */
#include "ui/controls/plain_label.h"

namespace controls {

QLabel* MakePlainLabel(QWidget* parent, const char* name, const QString& text, QRect place,
                       bool multiline, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text format keeps any markup in the text from being rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(multiline);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The parent's font is copied and only its weight changed, so family and size are kept.
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
    label->setGeometry(place);
    return label;
}

}  // namespace controls
