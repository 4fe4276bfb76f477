#pragma once

class QWidget;

namespace platform_qt {

// The window a new message box belongs to: the modal window in front, else the active window,
// else a shown window that stays on top; nullptr when there is none.
QWidget* ModalParent();

// A modal window or dialog about to show while another shown window stays on top would be
// mapped under it, out of sight, and block it: it is made to stay on top too.
void KeepAboveTopmost(QWidget& window);

}  // namespace platform_qt
