#pragma once

#include <functional>

class QWidget;

namespace controls {

// How one area reaches the windows of another: each area fills the entries of the windows it
// builds at start-up, so no area includes another's headers. A missing entry does nothing.
struct WindowOpeners {
    // Creates and opens a new snippet editor window (edit mode comes from pSnippetEditMode).
    std::function<QWidget*()> winNewEditSnippet;
    // Shows the shell-snippet window modal within the parent; returns when it has closed.
    std::function<void(QWidget* parent)> winShellApp;
    // Each returns the window's single instance, creating and opening it when it is closed.
    std::function<QWidget*()> winAbout;
    std::function<QWidget*()> winZSearch;
    std::function<QWidget*()> winZMonitor;
    std::function<QWidget*()> winMain;
};

// The program's one table.
WindowOpeners& openers();

}  // namespace controls
