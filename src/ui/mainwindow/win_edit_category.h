#pragma once

#include <cstdint>
#include <string>

#include "ui/mainwindow/category_dialog.h"

namespace mainwindow {

// Changes one category's name, default syntax and parent.
class winEditCategory : public CategoryDialog {
    Q_OBJECT

public:
    // Opens the dialog for the category modal within the window; nullptr, and no dialog, when
    // no category has the id.
    static winEditCategory* ShowWithin(QWidget* parent, std::int64_t id);

    std::int64_t CategoryID() const { return id_; }
    // The name as the dialog opened with it, trimmed.
    const std::string& numeCategorieOrig() const { return numeCategorieOrig_; }

    void Event_Open();
    void IncarcaSyntaxe(const std::string& defaultSyntax);
    // Stores the name (when changed), the default syntax and the parent in one transaction.
    void EditCategory(const std::string& name);
    void OKCancelControl1_OKButtonClicked() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    winEditCategory(QWidget* parent, std::int64_t id);

    std::int64_t id_;
    std::string numeCategorieOrig_;
    // The name field takes the focus once the window shows.
    bool focusName_ = false;
};

}  // namespace mainwindow
