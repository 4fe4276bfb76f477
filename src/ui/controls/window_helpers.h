#pragma once

class QWidget;

// Window state and helpers shared by the windows.
namespace modExtra {

// True while a snippet editor window is open; every opener tests it first, and the editor
// window's close clears it.
inline bool pWinNewEditVisible = false;

// Moves the window to the lower right of the main screen: 25 pixels from its right edge and
// 45 from its bottom edge, over the screen's full size. Neither shows nor raises it.
void WindowToBottomRight(QWidget& window);

}  // namespace modExtra
