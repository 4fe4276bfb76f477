#pragma once

#include <string>

#include "platform/graphics.h"
#include "ui/controls/elided_label.h"

class QMenu;

namespace controls {

// A label that shows a web address: hover colour, underline and pointing hand while the mouse
// is over it, a click opens its Link, its context menu copies the Link. Text is plain text,
// shown ending in "…" where it is wider than the label.
class IntelliLinkLabel : public ElidedLabel {
    Q_OBJECT

public:
    explicit IntelliLinkLabel(QWidget* parent = nullptr);

    platform::Color HoverTextColor = 0x378937;
    platform::Color NormalTextColor = 0x505050;
    // Empty: the label is not a link.
    std::string Link;

    platform::Color TextColor() const;
    bool Underline() const { return font().underline(); }

    // The control's handlers; the widget's events call them.
    void Open();
    void MouseEnter();
    void MouseExit();
    // The left (or middle) button's release opens the link; the context click does not.
    void MouseUp(bool contextClick);
    bool ConstructContextualMenu(QMenu& base);
    bool ContextualMenuAction(const std::string& itemText);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace controls
