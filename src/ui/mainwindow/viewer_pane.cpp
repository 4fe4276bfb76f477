#include "ui/mainwindow/viewer_pane.h"

#include <QTextCursor>

#include "platform/clipboard.h"

namespace mainwindow {

ViewerPane::ViewerPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

std::string ViewerPane::Text() const {
    return toPlainText().toStdString();
}

void ViewerPane::SetText(const std::string& text) {
    setPlainText(QString::fromStdString(text));
}

std::string ViewerPane::SelText() const {
    // The toolkit marks line ends in a selection with the paragraph separator.
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n').toStdString();
}

void ViewerPane::Copy() {
    const std::string selection = SelText();
    if (selection.empty()) return;
    // The program's copy commands put CR LF line ends on the clipboard.
    std::string text;
    text.reserve(selection.size());
    for (char c : selection) {
        if (c == '\n') text += '\r';
        text += c;
    }
    platform::clipboard().SetText(text);
}

void ViewerPane::SelectAll() {
    selectAll();
}

void ViewerPane::Redraw(bool) {
    viewport()->update();
}

}  // namespace mainwindow
