#pragma once

#include <QWidget>
#include <functional>

namespace snippeteditor {

// The small arrow on the details panel's bottom edge: it points up while the panel is unfolded
// (its design facing, 2) and down while it is folded; any mouse button presses it.
class DetailsArrow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFacingUp = 2;
    static constexpr int kFacingDown = 3;

    explicit DetailsArrow(QWidget* parent = nullptr);

    std::function<void()> MouseDown;
    int Facing() const { return facing_; }
    void SetFacing(int facing);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int facing_ = kFacingUp;
};

}  // namespace snippeteditor
