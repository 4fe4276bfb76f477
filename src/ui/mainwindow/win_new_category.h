#pragma once

#include <QPointer>

#include "ui/mainwindow/category_dialog.h"

namespace mainwindow {

// Creates one category: its name, its parent ("MAIN" for a root category) and default syntax.
class winNewCategory : public CategoryDialog {
    Q_OBJECT

public:
    // Shows the open dialog, or a new one, modal within the window.
    static winNewCategory* ShowWithin(QWidget* parent);

    void cmbSyntaxHighlight_Open();
    void OKCancelControl1_OKButtonClicked() override;

private:
    explicit winNewCategory(QWidget* parent);

    static inline QPointer<winNewCategory> instance_;
};

}  // namespace mainwindow
