#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/control/code_editor_host.h"
#include "editor/widget/window_menu_bar_items.h"

class CodeEditor;
class QAction;
class QDrag;
class QMimeData;

namespace platform {
class Graphics;
}

// The widget that shows a CodeEditor: it hands the editor a QPainter-backed Graphics to paint
// on and turns the widget's events into calls on the editor, and it is the editor's host
// (repaints, cursor, focus, beep, screen position, the autocomplete pop-up).
class CodeEditorView : public QWidget, public CodeEditorHost {
    Q_OBJECT

public:
    // The view becomes the editor's host for its own lifetime.
    CodeEditorView(std::shared_ptr<CodeEditor> editor, QWidget* parent);
    ~CodeEditorView() override;

    CodeEditor& editor() const { return *mEditor; }

    // Runs a drag this view starts and returns when it has ended. Empty: the platform's own
    // drag loop. A platform without one (offscreen) can put a runner that delivers the drag.
    using DragRunner = std::function<void(QDrag& drag)>;
    static void SetDragRunner(DragRunner runner);

    // The canvas's own events that the editor does not handle; the container hooks them.
    std::function<void(const std::string& key)> onKeyUp;
    std::function<void()> onMouseEnter;
    std::function<void()> onDragExit;
    std::function<void(QAction* item)> onContextualMenuAction;

    // CodeEditorHost.
    void InvalidateControl(bool eraseBackground) override;
    void SetEraseBackground(bool on) override;
    void SetDoubleBuffer(bool on) override;
    void SetMouseCursor(MouseCursor cursor) override;
    void SetAcceptFocus(bool on) override;
    void SetAcceptTabs(bool on) override;
    void SetFocus() override;
    void AcceptTextDrop() override;
    void AcceptRawDataDrop(const std::string& kind) override;
    void Beep() override;
    KeyModifiers Modifiers() const override;
    void ScreenPosition(double& x, double& y) const override;
    MenuBarItems* WindowMenuBar() override;
    std::shared_ptr<SuggestionWindow> NewSuggestionWindow() override;
    void RunTextDrag(const std::string& text, int x, int y, int width, int height) override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private slots:
    void windowMenuAboutToShow();

private:
    // The editor's painting, keys, mouse and focus arrive with the editor's input and paint
    // code; each of these is the one place that hands the widget's event over to it.
    void paintEditor(platform::Graphics& g);
    bool keyDown(const std::string& key);
    bool mouseDown(int x, int y, bool contextualClick);
    void mouseDrag(int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);
    bool mouseWheel(int x, int y, int deltaX, int deltaY);
    void mouseExit();
    void menuUpdate();
    bool constructContextualMenu(platform::ContextMenu& base, int x, int y);
    void contextualMenuAction(QAction* item);
    void dragEnter();
    void dragOver(QPoint at);
    void drop(const QMimeData& data);
    void gotFocus();
    void lostFocus();

    // Text, or raw data of a kind the editor registered.
    bool takesDrop(const QMimeData& data) const;
    // The menus of the window's bar update their Edit items from this editor while it has
    // the focus.
    void watchWindowMenus();

    std::shared_ptr<CodeEditor> mEditor;
    WindowMenuBarItems mWindowMenuBar;
    std::vector<QString> mRawDropKinds;
    bool mAcceptTextDrop = false;
    bool mAcceptTabs = false;
    // The button of the press the editor took; its drags and its release go to the editor.
    Qt::MouseButton mPressedButton = Qt::NoButton;
    // Wheel deltas not yet making a whole step, in eighths of a degree.
    QPoint mWheelRemainder;
};
