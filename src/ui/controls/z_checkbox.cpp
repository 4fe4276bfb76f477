/*
 * Draws a check box through the platform Graphics wrapper. The toolkit's paint event wraps its
 * painter and calls Paint, and a mouse press calls MouseDown, which raises Action, flips State
 * between 0 and 1, and asks for a repaint. sizeHint measures the caption with a throwaway
 * one-pixel canvas.
 */
#include "ui/controls/z_checkbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_graphics.h"

namespace controls {

zCheckbox::zCheckbox(QWidget* parent) : QWidget(parent) {}

void zCheckbox::Open() {
    if (events.Open) events.Open();
}

bool zCheckbox::MouseDown() {
    if (events.Action) events.Action();
    // Only 0 and 1 swap; any other state stays as it is.
    if (State == 0)
        State = 1;
    else if (State == 1)
        State = 0;
    update();
    // Always false.
    return false;
}

void zCheckbox::Paint(platform::Graphics& g) {
    g.SetForeColor(BackgroundColor);
    g.FillRect(0, 0, g.Width(), g.Height());
    // A missing picture draws nothing and places the caption as a zero-sized picture would.
    const int pictureWidth = picChecked ? picChecked->Width() : 0;
    const int pictureHeight = picChecked ? picChecked->Height() : 0;
    // Centres the picture vertically: a height of 20 and a 16-pixel picture give a top of 2.
    const int top = static_cast<int>(g.Height() / 2.0 - pictureHeight / 2.0);
    // A state other than 0 or 1 draws no picture, but the caption keeps its place.
    platform::Picture* shown = State == 0 ? picUnchecked : (State == 1 ? picChecked : nullptr);
    if (shown) g.DrawPicture(*shown, 0, top);
    g.SetForeColor(TextColor);
    g.SetTextSize(static_cast<double>(TextSize));
    g.SetTextFont(TextFont);
    g.SetBold(TextBold);
    g.SetItalic(TextItalic);
    g.SetUnderline(TextUnderline);
    // The caption starts 4 pixels right of the picture; its baseline is 2 pixels below the font's
    // ascent.
    g.DrawString(Caption, pictureWidth + 4, static_cast<int>(g.TextAscent() + 2));
}

QSize zCheckbox::sizeHint() const {
    // A one-pixel image gives a painter only for measuring text with the same fonts as Paint.
    QImage canvas(1, 1, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    platform_qt::QtGraphics measure(painter, 1, 1);
    measure.SetTextSize(static_cast<double>(TextSize));
    measure.SetTextFont(TextFont);
    measure.SetBold(TextBold);
    measure.SetItalic(TextItalic);
    const int pictureWidth = picChecked ? picChecked->Width() : 0;
    const int captionWidth = static_cast<int>(std::ceil(measure.StringWidth(Caption)));
    // The width is picture + 4 + caption + 2. For example, 16 + 4 + ceil(40.3) + 2 gives 63.
    return {pictureWidth + 4 + captionWidth + 2,
            std::max(picChecked ? picChecked->Height() : 0,
                     static_cast<int>(std::ceil(measure.TextHeight())))};
}

void zCheckbox::mousePressEvent(QMouseEvent* event) {
    MouseDown();
    // Accepting the press keeps it from reaching the parent widget.
    event->accept();
}

void zCheckbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The wrapper is sized to the widget, so Paint fills the whole widget.
    platform_qt::QtGraphics g(painter, width(), height());
    Paint(g);
}

}  // namespace controls
