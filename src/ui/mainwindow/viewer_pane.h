#pragma once

#include <QPlainTextEdit>
#include <string>

namespace mainwindow {

// Stand-in for the scrollable code editor until it lands: a read-only text view offering what
// the main window calls on its viewer.
class ViewerPane : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ViewerPane(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text);
    std::string SelText() const;
    // Puts the selection on the clipboard; without a selection the clipboard keeps its text.
    void Copy();
    void SelectAll();
    void Redraw(bool now);
};

}  // namespace mainwindow
