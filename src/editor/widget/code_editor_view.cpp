#include "editor/widget/code_editor_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "editor/control/code_editor.h"
#include "editor/widget/key_text.h"
#include "editor/widget/qt_suggestion_window.h"
#include "platform/qt/qt_context_menu.h"
#include "platform/qt/qt_graphics.h"

namespace {

// Eighths of a degree in one step of the wheel.
constexpr int WheelStep = 120;

// The text a drop carries. Qt also offers the addresses of dropped files as text; those are
// not text for the editor, and a window under it takes the files.
bool carriesText(const QMimeData& data) {
    return data.hasFormat("text/plain") || data.hasFormat("text/plain;charset=utf-8");
}

std::optional<std::string> droppedText(const QMimeData& data) {
    if (!carriesText(data)) return std::nullopt;
    return data.text().toStdString();
}

CodeEditorView::DragRunner& dragRunner() {
    static CodeEditorView::DragRunner runner;
    return runner;
}

}  // namespace

void CodeEditorView::SetDragRunner(DragRunner runner) {
    dragRunner() = std::move(runner);
}

CodeEditorView::CodeEditorView(std::shared_ptr<CodeEditor> editor, QWidget* parent)
    : QWidget(parent), mEditor(std::move(editor)) {
    setAttribute(Qt::WA_InputMethodEnabled);
    setAutoFillBackground(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
    setMouseTracking(true);
    mEditor->SetHost(this);
}

CodeEditorView::~CodeEditorView() {
    if (mEditor->Host() == this) mEditor->SetHost(nullptr);
}

// --- CodeEditorHost ---

void CodeEditorView::InvalidateControl(bool) {
    update();
}

// Without erasing, the view is not filled before it paints: what lies behind shows until the
// editor's paint covers it.
void CodeEditorView::SetEraseBackground(bool on) {
    setAutoFillBackground(on);
}

// Qt paints every widget through a back buffer already.
void CodeEditorView::SetDoubleBuffer(bool) {}

void CodeEditorView::SetMouseCursor(MouseCursor cursor) {
    switch (cursor) {
        case MouseCursor::Arrow:
            setCursor(Qt::ArrowCursor);
            break;
        case MouseCursor::IBeam:
            setCursor(Qt::IBeamCursor);
            break;
        case MouseCursor::PointingHand:
            setCursor(Qt::PointingHandCursor);
            break;
        case MouseCursor::Wait:
            setCursor(Qt::WaitCursor);
            break;
    }
}

void CodeEditorView::SetAcceptFocus(bool on) {
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void CodeEditorView::SetAcceptTabs(bool on) {
    mAcceptTabs = on;
}

void CodeEditorView::SetFocus() {
    setFocus(Qt::OtherFocusReason);
}

void CodeEditorView::AcceptTextDrop() {
    mAcceptTextDrop = true;
    setAcceptDrops(true);
}

void CodeEditorView::AcceptRawDataDrop(const std::string& kind) {
    mRawDropKinds.push_back(QString::fromStdString(kind));
    setAcceptDrops(true);
}

void CodeEditorView::Beep() {
    QApplication::beep();
}

CodeEditorHost::KeyModifiers CodeEditorView::Modifiers() const {
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    KeyModifiers modifiers;
    modifiers.shift = held.testFlag(Qt::ShiftModifier);
    modifiers.control = held.testFlag(Qt::ControlModifier);
    modifiers.alt = held.testFlag(Qt::AltModifier);
    return modifiers;
}

void CodeEditorView::ScreenPosition(double& x, double& y) const {
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    x = origin.x();
    y = origin.y();
}

MenuBarItems* CodeEditorView::WindowMenuBar() {
    mWindowMenuBar.SetBar(WindowMenuBarItems::BarOf(*this));
    return mWindowMenuBar.Bar() ? &mWindowMenuBar : nullptr;
}

std::shared_ptr<SuggestionWindow> CodeEditorView::NewSuggestionWindow() {
    return QtSuggestionWindow::Create(this);
}

void CodeEditorView::RunTextDrag(const std::string& text, int, int, int, int) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    QDrag drag(this);
    drag.setMimeData(data);
    // Blocks until the drag ends; the editor clears its drag state afterwards. The text stays
    // in this editor unless it is dropped back into it, so elsewhere it is a copy.
    if (dragRunner())
        dragRunner()(drag);
    else
        drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // The drag took the release of the press that started it.
    mPressedButton = Qt::NoButton;
}

// --- Widget events ---

void CodeEditorView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform_qt::QtGraphics g(painter, width(), height());
    paintEditor(g);
}

void CodeEditorView::resizeEvent(QResizeEvent* event) {
    mEditor->Resize(width(), height());
    QWidget::resizeEvent(event);
}

void CodeEditorView::keyPressEvent(QKeyEvent* event) {
    const std::string key = KeyText(*event);
    const bool taken = !key.empty() && keyDown(key);
    // A tab the editor accepts never travels on to the holder, which would move the focus.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (taken || (tab && mAcceptTabs))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CodeEditorView::keyReleaseEvent(QKeyEvent* event) {
    const std::string key = KeyText(*event);
    if (!key.empty() && onKeyUp) onKeyUp(key);
    QWidget::keyReleaseEvent(event);
}

bool CodeEditorView::event(QEvent* event) {
    // The menu update comes before a shortcut is carried out, so that the shortcut finds its
    // item as the editor enables it. Only keys with Control, Alt or Meta are menu shortcuts:
    // typing does not ask the clipboard at every key.
    if (event->type() == QEvent::ShortcutOverride && hasFocus()) {
        const Qt::KeyboardModifiers held = static_cast<QKeyEvent*>(event)->modifiers();
        if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) menuUpdate();
    }
    return QWidget::event(event);
}

void CodeEditorView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The right button is the contextual click: it is left to the context menu, and the
    // editor gets no drag or release for it unless the owner took the press.
    if (mouseDown(at.x(), at.y(), event->button() == Qt::RightButton))
        mPressedButton = event->button();
}

void CodeEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The editor counts double and triple clicks itself from the releases' times and places.
    mousePressEvent(event);
}

void CodeEditorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (mPressedButton != Qt::NoButton && event->buttons().testFlag(mPressedButton))
        mouseDrag(at.x(), at.y());
    else
        mouseMove(at.x(), at.y());
}

void CodeEditorView::mouseReleaseEvent(QMouseEvent* event) {
    if (mPressedButton == Qt::NoButton || event->button() != mPressedButton) return;
    mPressedButton = Qt::NoButton;
    const QPoint at = event->position().toPoint();
    mouseUp(at.x(), at.y());
}

void CodeEditorView::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    // Touchpads and fine wheels send parts of a step: they add up until they make one.
    mWheelRemainder += event->angleDelta();
    const QPoint steps(mWheelRemainder.x() / WheelStep, mWheelRemainder.y() / WheelStep);
    mWheelRemainder -= steps * WheelStep;
    if (steps.isNull() || !mouseWheel(at.x(), at.y(), -steps.x(), -steps.y())) event->ignore();
}

void CodeEditorView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    platform_qt::QtContextMenu base(menu);
    // The copies of the Edit items carry the states the menu update gives them.
    menuUpdate();
    if (!constructContextualMenu(base, event->x(), event->y()) || menu.isEmpty()) return;
    if (QAction* chosen = menu.exec(event->globalPos())) contextualMenuAction(chosen);
}

void CodeEditorView::enterEvent(QEnterEvent* event) {
    if (onMouseEnter) onMouseEnter();
    QWidget::enterEvent(event);
}

void CodeEditorView::leaveEvent(QEvent* event) {
    mouseExit();
    QWidget::leaveEvent(event);
}

void CodeEditorView::focusInEvent(QFocusEvent* event) {
    watchWindowMenus();
    gotFocus();
    QWidget::focusInEvent(event);
}

void CodeEditorView::focusOutEvent(QFocusEvent* event) {
    // A menu opening takes the focus for a moment and shows the items as the editor set them.
    if (event->reason() != Qt::PopupFocusReason && WindowMenuBar())
        mWindowMenuBar.EnableAutomaticItems();
    lostFocus();
    QWidget::focusOutEvent(event);
}

void CodeEditorView::dragEnterEvent(QDragEnterEvent* event) {
    if (!takesDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    dragEnter();
    event->acceptProposedAction();
}

void CodeEditorView::dragMoveEvent(QDragMoveEvent* event) {
    if (!takesDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    dragOver(event->position().toPoint());
    event->acceptProposedAction();
}

void CodeEditorView::dropEvent(QDropEvent* event) {
    if (!takesDrop(*event->mimeData())) {
        event->ignore();
        return;
    }
    drop(*event->mimeData());
    // Within this view the editor has moved the text itself; anywhere else it is a copy.
    const Qt::DropAction action = event->source() == this ? Qt::MoveAction : Qt::CopyAction;
    if (event->possibleActions().testFlag(action)) {
        event->setDropAction(action);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

void CodeEditorView::dragLeaveEvent(QDragLeaveEvent* event) {
    if (onDragExit) onDragExit();
    QWidget::dragLeaveEvent(event);
}

// Tab is a key the editor types while it accepts tabs, not a move to the next control.
bool CodeEditorView::focusNextPrevChild(bool next) {
    if (mAcceptTabs) return false;
    return QWidget::focusNextPrevChild(next);
}

// --- Hand-over points to the editor's paint and input code ---

void CodeEditorView::paintEditor(platform::Graphics& g) {
    mEditor->Event_Paint(g);
}

bool CodeEditorView::keyDown(const std::string& key) {
    return mEditor->Event_KeyDown(key);
}

bool CodeEditorView::mouseDown(int x, int y, bool contextualClick) {
    return mEditor->Event_MouseDown(x, y, contextualClick);
}

void CodeEditorView::mouseDrag(int x, int y) {
    mEditor->Event_MouseDrag(x, y);
}

void CodeEditorView::mouseMove(int x, int y) {
    mEditor->Event_MouseMove(x, y);
}

void CodeEditorView::mouseUp(int x, int y) {
    mEditor->Event_MouseUp(x, y);
}

bool CodeEditorView::mouseWheel(int x, int y, int deltaX, int deltaY) {
    return mEditor->Event_MouseWheel(x, y, deltaX, deltaY);
}

void CodeEditorView::menuUpdate() {
    mEditor->Event_EnableMenuItems();
}

bool CodeEditorView::constructContextualMenu(platform::ContextMenu& base, int x, int y) {
    return mEditor->Event_ConstructContextualMenu(base, x, y);
}

void CodeEditorView::contextualMenuAction(QAction* item) {
    // The canvas's own event first, then the handler of the item's name, as a chosen item of
    // the menu bar reaches it.
    if (onContextualMenuAction) onContextualMenuAction(item);
    mEditor->HandleEditMenuItem(item->objectName().toStdString());
}

void CodeEditorView::dragEnter() {
    mEditor->Event_DragEnter();
}

void CodeEditorView::dragOver(QPoint at) {
    mEditor->Event_DragOver(at.x(), at.y());
}

void CodeEditorView::drop(const QMimeData& data) {
    mEditor->Event_DropObject(droppedText(data));
}

void CodeEditorView::mouseExit() {
    mEditor->Event_MouseExit();
}

void CodeEditorView::gotFocus() {
    mEditor->Event_GotFocus();
}

void CodeEditorView::lostFocus() {
    mEditor->Event_LostFocus();
}

bool CodeEditorView::takesDrop(const QMimeData& data) const {
    if (mAcceptTextDrop && carriesText(data)) return true;
    return std::any_of(mRawDropKinds.begin(), mRawDropKinds.end(),
                       [&](const QString& kind) { return data.hasFormat(kind); });
}

void CodeEditorView::watchWindowMenus() {
    const QMenuBar* bar = WindowMenuBarItems::BarOf(*this);
    if (!bar) return;
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu) continue;
        connect(menu, &QMenu::aboutToShow, this, &CodeEditorView::windowMenuAboutToShow,
                Qt::UniqueConnection);
    }
}

// The bar's menus may be shared by several windows: only the focused editor answers.
void CodeEditorView::windowMenuAboutToShow() {
    if (hasFocus()) menuUpdate();
}
