#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "platform/graphics.h"

namespace controls {

// A bar or backdrop: a plain or gradient band with optional one-pixel border lines.
class IntelliCanvas : public QWidget {
    Q_OBJECT

public:
    struct Events {
        std::function<void()> Open;
    };

    explicit IntelliCanvas(QWidget* parent = nullptr);

    Events events;

    // 0 to 5 fixed schemes (2 to 5 also set BorderColor), 10 the colours below, else none.
    std::int64_t Theme = 0;
    bool Gradient = false;
    platform::Color BackColor1 = 0x2D2D2D;
    platform::Color BackColor2 = 0x2D2D2D;
    platform::Color BorderColor = 0x000000;
    bool LeftBorder = false;
    bool TopBorder = false;
    bool RightBorder = false;
    bool BottomBorder = false;

    // The canvas's own flags, which Open sets whatever the design said.
    bool EraseBackground = true;
    bool DoubleBuffer = false;

    void Open();
    // Paints the whole band on g; every paint redraws everything.
    void Paint(platform::Graphics& g);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace controls
