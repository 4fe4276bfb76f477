#pragma once

#include <memory>
#include <string>

class MenuBarItems;
class SuggestionWindow;

// What the code editor needs of the widget that shows it. The editor core never touches the
// toolkit: it asks its host to repaint, to show a mouse pointer, to take the focus or to beep.
// Every operation is called on the main thread. The defaults do nothing, so a host (or a test)
// overrides only what it shows.
class CodeEditorHost {
public:
    enum class MouseCursor { Arrow, IBeam, PointingHand, Wait };

    struct KeyModifiers {
        bool shift = false;
        bool control = false;
        bool alt = false;
    };

    virtual ~CodeEditorHost() = default;

    // Marks the whole control for repainting; the toolkit paints later from its event loop.
    virtual void InvalidateControl(bool eraseBackground) { static_cast<void>(eraseBackground); }
    virtual void SetEraseBackground(bool on) { static_cast<void>(on); }
    virtual void SetDoubleBuffer(bool on) { static_cast<void>(on); }
    virtual void SetMouseCursor(MouseCursor cursor) { static_cast<void>(cursor); }
    virtual void SetAcceptFocus(bool on) { static_cast<void>(on); }
    virtual void SetAcceptTabs(bool on) { static_cast<void>(on); }
    // Gives the control the keyboard focus.
    virtual void SetFocus() {}
    virtual void AcceptTextDrop() {}
    // Dropped raw data of a named kind.
    virtual void AcceptRawDataDrop(const std::string& kind) { static_cast<void>(kind); }
    // Runs the toolkit's drag of a text from the rectangle (control coordinates) and returns
    // when the drag has ended, with a drop or without one.
    virtual void RunTextDrag(const std::string& text, int x, int y, int width, int height) {
        static_cast<void>(text);
        static_cast<void>(x);
        static_cast<void>(y);
        static_cast<void>(width);
        static_cast<void>(height);
    }
    // The system beep.
    virtual void Beep() {}
    // The modifier keys held now.
    virtual KeyModifiers Modifiers() const { return {}; }
    // The control's top-left corner on the screen: its position summed over the containers and
    // the window that hold it.
    virtual void ScreenPosition(double& x, double& y) const {
        x = 0;
        y = 0;
    }
    // The menu bar of the window that shows the editor; nullptr when it shows none, and the
    // application's Edit menu stands in.
    virtual MenuBarItems* WindowMenuBar() { return nullptr; }
    // A new autocomplete pop-up; nullptr when the host shows none.
    virtual std::shared_ptr<SuggestionWindow> NewSuggestionWindow() { return nullptr; }
};
