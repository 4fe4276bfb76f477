/*
 * Moves text between a plain text editor and std::string, keeping the line ending of the last
 * incoming text that had one. SetText and SetSelText record CR LF or LF through noteLineEnds
 * before the widget gets the text. Text and SelText send the widget's text through outgoing, which
 * turns its separators into LF and then into the recorded ending. The context menu's chosen
 * caption goes to ContextualMenuAction, which moves the selection to and from the platform
 * clipboard.
 */
#include "ui/controls/intelli_text_area.h"

#include <QContextMenuEvent>
#include <QMenu>

#include "platform/clipboard.h"

namespace controls {

IntelliTextArea::IntelliTextArea(QWidget* parent) : QPlainTextEdit(parent) {}

std::string IntelliTextArea::outgoing(QString text) const {
    // Selections hold paragraph separators where the text has line ends.
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    // For example, "a\nb" with a recorded "\r\n" comes out as "a\r\nb".
    if (lineEnd_ != "\n") text.replace(QChar('\n'), QString::fromStdString(lineEnd_));
    return text.toStdString();
}

void IntelliTextArea::noteLineEnds(const std::string& text) {
    // CR LF is tested first because any text holding it also holds LF. A text with no line end at
    // all leaves the recorded ending as it was.
    if (text.find("\r\n") != std::string::npos)
        lineEnd_ = "\r\n";
    else if (text.find('\n') != std::string::npos)
        lineEnd_ = "\n";
}

std::string IntelliTextArea::Text() const {
    return outgoing(toPlainText());
}

void IntelliTextArea::SetText(const std::string& text) {
    noteLineEnds(text);
    setPlainText(QString::fromStdString(text));
}

std::string IntelliTextArea::SelText() const {
    return outgoing(textCursor().selectedText());
}

void IntelliTextArea::SetSelText(const std::string& text) {
    noteLineEnds(text);
    insertPlainText(QString::fromStdString(text));
}

bool IntelliTextArea::ConstructContextualMenu(QMenu& base) {
    base.addAction("Cut");
    base.addAction("Copy");
    base.addAction("Paste");
    base.addSeparator();
    base.addAction("Select All");
    return true;
}

bool IntelliTextArea::ContextualMenuAction(const std::string& itemText) {
    const bool hasSelection = textCursor().hasSelection();
    if (itemText == "Cut") {
        // With nothing selected the clipboard keeps its text, as the editor's Copy does.
        if (hasSelection) {
            platform::clipboard().SetText(SelText());
            // Inserting empty text over the selection removes it.
            SetSelText("");
        }
    } else if (itemText == "Copy") {
        if (hasSelection) platform::clipboard().SetText(SelText());
    } else if (itemText == "Paste") {
        if (platform::clipboard().HasText()) SetSelText(platform::clipboard().Text());
    } else if (itemText == "Select All") {
        selectAll();
    }
    return true;
}

void IntelliTextArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    if (!ConstructContextualMenu(menu)) return;
    // The caption is matched against the same strings added in ConstructContextualMenu, so both
    // must change together.
    if (QAction* chosen = menu.exec(event->globalPos()))
        ContextualMenuAction(chosen->text().toStdString());
}

}  // namespace controls
