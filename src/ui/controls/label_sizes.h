#pragma once

class QWidget;

namespace modExtra {

// Gives every label of the window one of three font sizes: 11 when it wraps its lines, else
// 13 when bold, else 12.
void StandardizeLabelsTextSize(QWidget& window);

}  // namespace modExtra
