#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <vector>

#include "ui/controls/intelli_canvas.h"
#include "ui/controls/ok_cancel_control.h"
#include "ui/controls/popup_menu_box.h"

namespace snippeteditor {

// Stores several files dropped on the main window as snippets of one chosen category and
// syntax. Reads the dropped paths from arDroppedFiles and empties it when it closes.
class winDroppedFiles : public QDialog {
    Q_OBJECT

public:
    // The open window, or a new one that has filled its pop-ups; nullptr when the categories
    // could not be read (a box said so).
    static winDroppedFiles* Instance(QWidget* parent);
    // Shows the window modal over the parent; returns once it has closed. True when any
    // dropped file was dealt with (stored, or named as unreadable).
    static bool ShowModal(QWidget* parent);

    controls::IntelliCanvas* IntelliCanvas1() const { return intelliCanvas1_; }
    QLabel* Label1() const { return label1_; }
    controls::PopupMenuBox* popCategories() const { return popCategories_; }
    controls::PopupMenuBox* popSyntaxes() const { return popSyntaxes_; }
    controls::OKCancelControl* OKCancelControl1() const { return okCancel_; }

    // Stores the files not stored yet; closes the window when every one is dealt with.
    void OKCancelControl1_OKButtonClicked();
    bool AnyDone() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    explicit winDroppedFiles(QWidget* parent);
    // False when the categories could not be read.
    bool Event_Open();
    void Event_Close();
    void EnableOK();

    controls::IntelliCanvas* intelliCanvas1_ = nullptr;
    QLabel* label1_ = nullptr;
    controls::PopupMenuBox* popCategories_ = nullptr;
    controls::PopupMenuBox* popSyntaxes_ = nullptr;
    controls::OKCancelControl* okCancel_ = nullptr;
    // Which entries of arDroppedFiles were dealt with: a retry skips them.
    std::vector<bool> done_;
    bool closed_ = false;

    static inline QPointer<winDroppedFiles> instance_;
};

}  // namespace snippeteditor
