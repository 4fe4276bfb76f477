#include "editor/widget/code_editor_view.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "editor/control/code_editor.h"
#include "editor/widget/key_text.h"
#include "editor/widget/qt_suggestion_window.h"
#include "platform/qt/qt_graphics.h"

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
    setAcceptDrops(true);
}

void CodeEditorView::AcceptRawDataDrop(const std::string&) {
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

std::shared_ptr<SuggestionWindow> CodeEditorView::NewSuggestionWindow() {
    return QtSuggestionWindow::Create(this);
}

void CodeEditorView::RunTextDrag(const std::string& text, int, int, int, int) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    QDrag drag(this);
    drag.setMimeData(data);
    // Blocks until the drag ends; the editor clears its drag state afterwards.
    drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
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

void CodeEditorView::mousePressEvent(QMouseEvent* event) {
    mMouseDown = true;
    const QPoint at = event->position().toPoint();
    mouseDown(at.x(), at.y(), 1);
}

void CodeEditorView::mouseDoubleClickEvent(QMouseEvent* event) {
    mMouseDown = true;
    const QPoint at = event->position().toPoint();
    mouseDown(at.x(), at.y(), 2);
}

void CodeEditorView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (mMouseDown)
        mouseDrag(at.x(), at.y());
    else
        mouseMove(at.x(), at.y());
}

void CodeEditorView::mouseReleaseEvent(QMouseEvent* event) {
    mMouseDown = false;
    const QPoint at = event->position().toPoint();
    mouseUp(at.x(), at.y());
}

void CodeEditorView::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    // One notch of 120 eighths of a degree is one step.
    const QPoint delta = event->angleDelta() / 120;
    if (!mouseWheel(at.x(), at.y(), -delta.x(), -delta.y())) event->ignore();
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
    gotFocus();
    QWidget::focusInEvent(event);
}

void CodeEditorView::focusOutEvent(QFocusEvent* event) {
    lostFocus();
    QWidget::focusOutEvent(event);
}

void CodeEditorView::dragEnterEvent(QDragEnterEvent* event) {
    if (dragEnter(*event->mimeData())) event->acceptProposedAction();
}

void CodeEditorView::dropEvent(QDropEvent* event) {
    if (drop(*event->mimeData(), event->position().toPoint())) event->acceptProposedAction();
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

void CodeEditorView::mouseDown(int x, int y, int) {
    // The editor counts double and triple clicks itself from the presses' times and places.
    mEditor->Event_MouseDown(x, y);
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

bool CodeEditorView::dragEnter(const QMimeData& data) {
    return data.hasText() && mEditor->Event_DragEnter();
}

bool CodeEditorView::drop(const QMimeData& data, QPoint at) {
    if (!data.hasText()) return false;
    mEditor->Event_DragOver(at.x(), at.y());
    mEditor->Event_DropObject(data.text().toStdString());
    return true;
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
