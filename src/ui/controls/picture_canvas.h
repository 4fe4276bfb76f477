#pragma once

#include <QWidget>

#include "platform/graphics.h"

namespace controls {

// A canvas showing its backdrop picture at its top left (the windows' logos).
class PictureCanvas : public QWidget {
public:
    explicit PictureCanvas(QWidget* parent) : QWidget(parent) {}
    platform::Picture* Backdrop = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace controls
