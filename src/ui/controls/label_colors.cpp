/*
 * Reads and writes a label's text colour as its palette's WindowText entry, and sets underline on
 * a copy of its font that is then put back.
 */
#include "ui/controls/label_colors.h"

#include "platform/qt/qt_graphics.h"

namespace controls {

platform::Color LabelTextColor(const QLabel& label) {
    return platform_qt::ToColor(label.palette().color(QPalette::WindowText));
}

void SetLabelTextColor(QLabel& label, platform::Color color) {
    platform_qt::SetPaletteColor(label, QPalette::WindowText, color);
}

void SetLabelUnderline(QLabel& label, bool on) {
    QFont font = label.font();
    font.setUnderline(on);
    label.setFont(font);
}

}  // namespace controls
