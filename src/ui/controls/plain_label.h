#pragma once

#include <QLabel>
#include <QRect>

namespace controls {

// A label showing its text as plain text from its top left, wrapped when multi-line.
QLabel* MakePlainLabel(QWidget* parent, const char* name, const QString& text, QRect place,
                       bool multiline = false, bool bold = false);

}  // namespace controls
