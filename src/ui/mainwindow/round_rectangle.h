#pragma once

#include <QColor>
#include <QWidget>

namespace mainwindow {

// A filled rounded rectangle with a one-pixel border, holding other controls.
class RoundRectangle : public QWidget {
    Q_OBJECT

public:
    explicit RoundRectangle(QWidget* parent = nullptr);

    QColor FillColor{Qt::white};
    QColor BorderColor{0xD9, 0xD9, 0xD9};
    int CornerWidth = 4;
    int CornerHeight = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace mainwindow
