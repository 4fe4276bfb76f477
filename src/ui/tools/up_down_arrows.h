#pragma once

#include <QWidget>

class QToolButton;

namespace tools {

// A pair of small arrow buttons beside a number field; they never take the focus, so the
// field keeps it while the user clicks.
class UpDownArrows : public QWidget {
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void Up();
    void Down();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace tools
