#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "ui/controls/intelli_canvas.h"
#include "ui/controls/locked_layout.h"

class QLabel;

namespace mainwindow {

// The smart-category editor's window: a header bar and nothing else yet.
class winSmartCategory : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 400;

    // Shows the open window, or a new one, modal within the parent.
    static winSmartCategory* ShowWithin(QWidget* parent);
    ~winSmartCategory() override;

    controls::IntelliCanvas* IntelliCanvas1() const { return intelliCanvas1_; }
    QLabel* Label1() const { return label1_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    explicit winSmartCategory(QWidget* parent);

    controls::IntelliCanvas* intelliCanvas1_;
    QLabel* label1_;
    std::unique_ptr<controls::LockedLayout> layout_;

    static inline QPointer<winSmartCategory> instance_;
};

}  // namespace mainwindow
