#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics.h"

namespace controls {

// A check box drawn on a canvas: the picture of its state at the left, the caption beside it.
class zCheckbox : public QWidget {
    Q_OBJECT

public:
    struct Events {
        std::function<void()> Action;
        std::function<void()> Open;
    };

    explicit zCheckbox(QWidget* parent = nullptr);

    Events events;

    // 0 unchecked, 1 checked; other values are kept but show no picture.
    std::int64_t State = 0;
    std::string Caption;
    // Not owned: the window hands in picture constants. picChecked's size also places the
    // picture and the caption for both states.
    platform::Picture* picUnchecked = nullptr;
    platform::Picture* picChecked = nullptr;
    platform::Color BackgroundColor = 0x000000;
    platform::Color TextColor = 0x000000;
    std::string TextFont = "System";
    std::int64_t TextSize = 12;
    bool TextBold = false;
    bool TextItalic = false;
    bool TextUnderline = false;

    void Open();
    // Raises Action with the state from before the click, then flips 0 and 1.
    bool MouseDown();
    void Paint(platform::Graphics& g);
    // Wide enough for the picture and the whole caption.
    QSize sizeHint() const override;

    // The picture a serialised blob ("Wxim" header, or its Base64 form) describes, with its
    // mask; nullptr for any blob that is not whole.
    static std::unique_ptr<platform::Picture> StrToPic(const std::string& s);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace controls
