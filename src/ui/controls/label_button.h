#pragma once

#include <QLabel>
#include <functional>

#include "platform/graphics.h"

namespace controls {

// A label that acts as a flat button: hover colour, and Action on every press of any button.
class LabelButton : public QLabel {
    Q_OBJECT

public:
    struct Events {
        std::function<void()> Action;
    };

    explicit LabelButton(QWidget* parent = nullptr);

    Events events;
    platform::Color TextColorHover = 0x1E1E1E;
    platform::Color TextColorNormal = 0x424242;

    platform::Color TextColor() const;

    void Open();
    void MouseEnter();
    void MouseExit();
    // Raises Action; answers False, so no release follows.
    bool MouseDown();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace controls
