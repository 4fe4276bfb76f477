#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QPushButton;

namespace controls {

// The OK and Cancel pair that closes the program's dialogs. After Open, Return anywhere in
// the window clicks OK and Escape clicks Cancel, unless the focused control uses the key.
class OKCancelControl : public QWidget {
    Q_OBJECT

public:
    struct Events {
        std::function<void()> CancelButtonClicked;
        std::function<void()> OKButtonClicked;
        std::function<void()> Open;
    };

    explicit OKCancelControl(QWidget* parent = nullptr);

    Events events;

    QPushButton* LeftButton() const { return leftButton_; }
    QPushButton* RightButton() const { return rightButton_; }

    void LeftButton_Action();
    void RightButton_Action();
    // Raises Open first, then gives the buttons their roles and captions.
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* leftButton_;
    QPushButton* rightButton_;
    QPointer<QWidget> window_;
};

}  // namespace controls
