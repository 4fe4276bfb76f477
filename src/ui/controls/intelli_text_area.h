#pragma once

#include <QPlainTextEdit>
#include <string>

class QMenu;

namespace controls {

// A multi-line text area whose context menu offers Cut, Copy, Paste and Select All. Text goes
// to and from the clipboard unchanged: a text that came in with CR LF gives CR LF back.
class IntelliTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit IntelliTextArea(QWidget* parent = nullptr);

    std::string Text() const;
    void SetText(const std::string& text);
    std::string SelText() const;
    void SetSelText(const std::string& text);

    bool ConstructContextualMenu(QMenu& base);
    bool ContextualMenuAction(const std::string& itemText);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::string outgoing(QString text) const;
    void noteLineEnds(const std::string& text);

    // The line end the text came with; the widget itself keeps only LF.
    std::string lineEnd_ = "\n";
};

}  // namespace controls
