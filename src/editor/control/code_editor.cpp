/*
 * This is the core of the code editor control: sizing, the tick clock, the open and close events,
 * and the lazily built parts of its text model. The accessors for storage, line index, undo
 * manager, modified-line ranges and bookmarks each create their object on first use and return the
 * same one afterward, so other methods may call them in any order. Building the line index builds
 * the storage first and registers the editor for the index's messages. Event_Close releases these
 * parts again and marks the window as closing.
 */
#include "editor/control/code_editor.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "editor/control/autocomplete_options.h"
#include "editor/control/caret_blinker.h"
#include "editor/control/line_highlighter.h"
#include "editor/model/char_selection.h"
#include "editor/model/char_selection_manager.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/message_center.h"
#include "editor/model/modified_line_range_manager.h"
#include "editor/model/undo_manager.h"
#include "editor/syntax/regular_expression.h"
#include "platform/scroll_bar.h"

// The focused editor is held weakly, so this record never keeps a closed editor alive, and
// CurrentFocusedField yields null once that editor has gone.
std::weak_ptr<CodeEditor> CodeEditor::mCurrentfocusedfield;

CodeEditor::CodeEditor() : mVisibleLineRange(std::make_shared<DataRange>(0, 0)) {
    // A new control waits for its design values before it repaints.
    SetIgnoreRepaint(true);
}

CodeEditor::~CodeEditor() {
    // The run uses the editor without holding it; it must end before the editor does.
    if (mHighlighter) mHighlighter->Kill();
    MessageCenter::forgetReceiver(*this);
}

void CodeEditor::Resize(int width, int height) {
    // Negative sizes clamp to zero.
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
}

void CodeEditor::SetTickSource(std::function<Int()> ticks) {
    mTicks = std::move(ticks);
}

CodeEditor::Int CodeEditor::Ticks() const {
    // A supplied source replaces the clock, so a caller can control time.
    if (mTicks) return mTicks();
    using namespace std::chrono;
    const auto elapsed = steady_clock::now().time_since_epoch();
    // Otherwise the steady clock's milliseconds are scaled to sixtieths of a second: 1000 ms gives
    // 60 ticks.
    return duration_cast<milliseconds>(elapsed).count() * 60 / 1000;
}

// --- Lifecycle ---

void CodeEditor::Event_Open() {
    if (mHost) {
        mHost->SetEraseBackground(false);
        mHost->SetDoubleBuffer(true);
    }
    blockBeginPosX = -1;
    // A handler that throws must not leave the editor suspended for good.
    RepaintSuspension suspension(*this);
    if (events.Open) events.Open();
    // Defaults fill only what the Open handler left unset: an empty font name, or a text size of
    // 0.
    if (mTextFont.empty()) SetTextFont("System");
    if (mTextSize == 0) SetTextSize(12);
    if (mHost) mHost->SetMouseCursor(CodeEditorHost::MouseCursor::IBeam);
    cursorIsIbeam = true;
    if (mHost) {
        mHost->SetAcceptFocus(true);
        mHost->SetAcceptTabs(true);
    }
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    if (mHost) {
        mHost->AcceptTextDrop();
        mHost->AcceptRawDataDrop("objectID");
    }
    // Blinking starts only when the editor has the focus and no selection.
    enableBlinker(hasFocus && mSelLength == 0);
    suspension.Release();
    if (mTextselectioncolor == 0) SetTextSelectionColor(0);
}

void CodeEditor::Event_Close() {
    MessageCenter::unregisterReceiver(*this);
    if (mRedrawTimer) {
        // A timer of an event loop that has been replaced since is let go untouched.
        if (platform::hasEventLoop() && &platform::eventLoop() == mRedrawTimerLoop)
            mRedrawTimer->Stop();
        else
            static_cast<void>(mRedrawTimer.release());
        // After release the pointer is already empty, so reset only destroys a timer that was
        // stopped.
        mRedrawTimer.reset();
    }
    StopHighlighter();
    mHighlighter.reset();
    caretBlinker.reset();
    mLines.reset();
    // The focus record is cleared only if it points to this editor; another editor's focus stays.
    if (mCurrentfocusedfield.lock().get() == this) mCurrentfocusedfield.reset();
    mWindowIsClosing = true;
    // The Close handler runs last, after every part has been released.
    if (events.Close) events.Close();
}

std::shared_ptr<GapBuffer> CodeEditor::TextStorage() {
    if (!mTextStorage) {
        mTextStorage = std::make_shared<GapBuffer>();
        // The blinker is created together with the storage, so an editor that never touches its
        // text has none. weak_from_this is empty unless the editor is owned by a shared_ptr, and
        // then ticks reach nothing.
        caretBlinker = std::make_unique<CaretBlinker>(weak_from_this());
    }
    return mTextStorage;
}

std::shared_ptr<LineManager> CodeEditor::lines() {
    if (!mLines) {
        auto storage = TextStorage();
        // The line index is built over the storage with the tab width current at that moment.
        mLines = std::make_shared<LineManager>(storage, mTabwidth);
        // Registration happens once, when the index is built, for the message type the index
        // posts.
        MessageCenter::registerForMessage(*this, mLines->MessageType());
    }
    return mLines;
}

std::shared_ptr<UndoManager> CodeEditor::UndoMgr() {
    if (!mUndoMgr) mUndoMgr = std::make_shared<UndoManager>();
    return mUndoMgr;
}

std::shared_ptr<ModifiedLineRangeManager> CodeEditor::modifiedLines() {
    if (!mModifiedLines) mModifiedLines = std::make_shared<ModifiedLineRangeManager>();
    return mModifiedLines;
}

std::map<CodeEditor::Int, bool>& CodeEditor::BookmarkTable() {
    if (!mBookmarktable) mBookmarktable = std::make_unique<std::map<Int, bool>>();
    return *mBookmarktable;
}

void CodeEditor::SetReadOnly(bool value) {
    mReadOnly = value;
    // A read-only editor never blinks; an editable one blinks while it has the focus and
    // shows no selection.
    enableBlinker(!value && hasFocus && mSelLength == 0);
}

std::shared_ptr<CodeEditor> CodeEditor::CurrentFocusedField() {
    return mCurrentfocusedfield.lock();
}

void CodeEditor::SetEnableLineFoldings(bool value) {
    // The host's own choice replaces what a large text made the editor remember.
    enableLineFoldingSetting = false;
    switchLineFoldings(value);
}

void CodeEditor::switchLineFoldings(bool value) {
    // Only a change from on to off unfolds. Turning on, or setting the current value again, leaves
    // the folds as they are, though the reset and redraw below still run.
    if (mEnableLineFoldings && !value) {
        // Unfolding yields; a highlighting run must not fold lines meanwhile.
        LinesLock lock(*this);
        lines()->unfoldAll();
    }
    mEnableLineFoldings = value;
    SetLineNumOffset(0);
    updateDesiredColumn(-1);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::updateDesiredColumn(Int offset) {
    // With an empty line index the desired column stays as it was.
    if (lines()->Count() == 0) return;
    // A negative offset means the caret position.
    desiredColumnCharPos = offset < 0 ? mCaretPos : offset;
}

CodeEditor::Int CodeEditor::caretDesiredColumn() {
    double x = 0;
    double y = 0;
    // A desired column below zero falls back to the caret.
    XYAtCharPos(desiredColumnCharPos < 0 ? mCaretPos : desiredColumnCharPos, x, y);
    // The x coordinate becomes a column measured from the start of the text: line-number and
    // left-margin offsets are taken off and the horizontal scroll is added back. For example, x
    // 120 with offsets 40 and 5 and scroll 0 gives 75.
    return static_cast<Int>(x - static_cast<double>(LineNumOffset()) -
                            static_cast<double>(mLeftMarginOffset) +
                            static_cast<double>(mScrollPositionX));
}
