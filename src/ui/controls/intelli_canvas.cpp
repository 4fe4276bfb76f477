/*
 * Paints a themed band through the platform Graphics wrapper, then up to four one-pixel border
 * lines in BorderColor. paintEvent wraps a QPainter at the widget's size, so Paint always covers
 * the whole widget.
 */
#include "ui/controls/intelli_canvas.h"

#include <QPainter>

#include "platform/qt/qt_graphics.h"
#include "ui/controls/gradient.h"

namespace controls {

IntelliCanvas::IntelliCanvas(QWidget* parent) : QWidget(parent) {}

void IntelliCanvas::Open() {
    EraseBackground = false;
    DoubleBuffer = true;
    // Qt widgets are double-buffered already; not erasing is the part that shows.
    setAutoFillBackground(false);
    if (events.Open) events.Open();
}

void IntelliCanvas::Paint(platform::Graphics& g) {
    const double width = g.Width();
    const double height = g.Height();
    switch (Theme) {
        case 0:
            DrawVerticalGradient(g, 0xE4E4E4, 0xB7B7B7, width, height);
            break;
        case 1:
            DrawVerticalGradient(g, 0xF4F4F4, 0xDADADA, width, height);
            break;
        case 2:
        case 3:
        case 4:
        case 5: {
            // Themes 2 to 5 index this table at Theme - 2 and draw a band of a single colour,
            // which also becomes the border colour; theme 3, for example, takes the second entry.
            static constexpr platform::Color bands[] = {0x68217A, 0x007ACC, 0x0E639C, 0xCA5100};
            BorderColor = bands[Theme - 2];
            DrawVerticalGradient(g, BorderColor, BorderColor, width, height);
            break;
        }
        case 10:
            if (Gradient) {
                DrawVerticalGradient(g, BackColor1, BackColor2, width, height);
            } else {
                g.SetForeColor(BackColor1);
                g.FillRect(0, 0, width, height);
            }
            break;
        default:
            break;
    }
    // The border colour is read after the switch, so for themes 2 to 5 the border matches the
    // band.
    g.SetForeColor(BorderColor);
    if (LeftBorder) g.DrawLine(0, 0, 0, height);
    if (TopBorder) g.DrawLine(0, 0, width, 0);
    // The right and bottom lines sit at width - 1 and height - 1 so that they fall inside the
    // widget.
    if (RightBorder) g.DrawLine(width - 1, 0, width - 1, height);
    if (BottomBorder) g.DrawLine(0, height - 1, width, height - 1);
}

void IntelliCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform_qt::QtGraphics g(painter, width(), height());
    Paint(g);
}

}  // namespace controls
