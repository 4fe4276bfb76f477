#pragma once

class QWidget;

namespace modAlwaysOnTop {

// Makes the window topmost or normal through the toolkit's stay-on-top flag; its place, size
// and visibility stay as they are.
void OnTop(QWidget& window, bool on);

}  // namespace modAlwaysOnTop
