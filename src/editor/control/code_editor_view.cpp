// Repaint requests and the caret blinker.

#include <mutex>

#include "editor/control/caret_blinker.h"
#include "editor/control/code_editor.h"
#include "editor/model/line_manager.h"
#include "platform/thread.h"

// Any code running on a platform::Thread counts as a worker, and the main thread runs on none.
bool CodeEditor::isWorkerThread() const {
    return platform::Thread::Current() != nullptr;
}

// --- Repaint requests ---

void CodeEditor::SetIgnoreRepaint(bool value) {
    // A negative count is reset to 0 first. True adds one level and false removes one, never going
    // below 0, so nested suspensions need as many false calls.
    if (mIgnoreRepaintCount < 0) mIgnoreRepaintCount = 0;
    if (value)
        ++mIgnoreRepaintCount;
    else if (mIgnoreRepaintCount > 0)
        --mIgnoreRepaintCount;
}

// Drops all levels at once, whatever the nesting.
void CodeEditor::ForceHonorRepaint() {
    mIgnoreRepaintCount = 0;
}

// Ignored while repaints are suspended unless forced. It drops one level of suspension and asks
// for a full redraw.
void CodeEditor::Redraw(bool force) {
    if (IgnoreRepaint() && !force) return;
    SetIgnoreRepaint(false);
    mRedrawEverything = true;
    redrawThreadSafe();
}

void CodeEditor::redrawThreadSafe() {
    if (!isWorkerThread()) {
        if (mHost) mHost->InvalidateControl(true);
        return;
    }
    // Timers belong to the main thread: the worker's request is handed over there, and
    // requests made before the timer fires end in one firing.
    if (mRedrawRequested.exchange(true) || !platform::hasEventLoop()) return;
    platform::eventLoop().Post([weak = weak_from_this()] {
        const auto editor = weak.lock();
        if (!editor || editor->mWindowIsClosing) return;
        platform::EventLoop& loop = platform::eventLoop();
        // A timer made on a different loop is let go without being destroyed, and a new one is
        // made on this loop.
        if (editor->mRedrawTimer && editor->mRedrawTimerLoop != &loop)
            static_cast<void>(editor->mRedrawTimer.release());
        if (!editor->mRedrawTimer) {
            editor->mRedrawTimer = loop.CreateTimer([raw = editor.get()] { raw->redrawNow(); });
            editor->mRedrawTimerLoop = &loop;
        }
        editor->mRedrawTimer->Start(0, platform::Timer::Mode::Single);
    });
}

void CodeEditor::redrawNow() {
    // Cleared before the invalidation, so a request that comes in during it posts again.
    mRedrawRequested = false;
    if (mHost) mHost->InvalidateControl(true);
}

void CodeEditor::InvalidateLine(Int lineIndex) {
    // The flag is set under the marks' lock, so a paint takes the flag and the marks together.
    std::lock_guard lock(mInvalidLinesMutex);
    // A negative index also asks for a full refresh, and it is still added to the marks.
    if (lineIndex < 0) fullRefresh = true;
    if (!mInvalidlines) mInvalidlines = std::make_unique<LineMarks>();
    mInvalidlines->Add(lineIndex);
}

void CodeEditor::InvalidateLines(Int first, Int count) {
    if (count <= 0) return;
    std::lock_guard lock(mInvalidLinesMutex);
    if (first < 0) fullRefresh = true;
    if (!mInvalidlines) mInvalidlines = std::make_unique<LineMarks>();
    mInvalidlines->AddRange(first, count);
}

LineMarks& CodeEditor::invalidLines() {
    std::lock_guard lock(mInvalidLinesMutex);
    if (!mInvalidlines) mInvalidlines = std::make_unique<LineMarks>();
    return *mInvalidlines;
}

void CodeEditor::SetInvalidLines(std::unique_ptr<LineMarks> marked) {
    std::lock_guard lock(mInvalidLinesMutex);
    mInvalidlines = std::move(marked);
}

// Refresh and RefreshRect do nothing here.
void CodeEditor::Refresh(bool) {}

void CodeEditor::RefreshRect(Int, Int, Int, Int, bool) {}

// --- Caret blinking ---

void CodeEditor::enableBlinker(bool on) {
    if (!caretBlinker) return;
    // A read-only editor never blinks, and CaretState follows the blinker's mode.
    if (on && !mReadOnly) {
        caretBlinker->SetMode(platform::Timer::Mode::Multiple);
        CaretState = true;
    } else {
        caretBlinker->SetMode(platform::Timer::Mode::Off);
        CaretState = false;
    }
}

void CodeEditor::RedrawCaret() {
    if (IgnoreRepaint() || mWindowIsClosing) return;
    Int first = mscrollPosition;
    if (EnableLineFoldings()) first = lines()->getNumberOfLinesNeededToView(mscrollPosition);
    // A caret line outside the visible range asks for no redraw; the test lets one line past the
    // range through.
    if (mCaretline < first || first + mVisibleLineRange->Length() < mCaretline) return;
    mRedrawCaret = true;
    redrawThreadSafe();
}
