// Mouse presses, releases, multi-clicks, moves and the wheel.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "platform/mouse_settings.h"

namespace {

// Two clicks count as the same spot when each coordinate differs by at most 4 pixels, bounds
// included: x 100 and 104 are near, 100 and 105 are not.
constexpr CodeEditor::Int MultiClickDistance = 4;
// Ticks are sixtieths of a second, so this fallback of 20 ticks is a third of a second.
constexpr CodeEditor::Int DefaultDoubleClickTicks = 20;

bool near(CodeEditor::Int a, CodeEditor::Int b) {
    return std::abs(a - b) <= MultiClickDistance;
}

}  // namespace

// A MouseDown handler that returns true takes the press, and a contextual click is left unhandled
// with false. Otherwise the press does exactly one of four things: shift extends the selection, a
// gutter press folds or selects a line, a press inside the selection arms a text drag, and any
// other press places the caret.
bool CodeEditor::Event_MouseDown(Int x, Int y, bool contextualClick) {
    CurrentEventID = 0;
    Dragging = false;
    if (!hasFocus && mHost) mHost->SetFocus();
    DragTextOnDrag = false;
    if (events.MouseDown && events.MouseDown(x, y)) return true;
    if (contextualClick) return false;

    RepaintSuspension suspension(*this);
    // A point without a line maps to the start of the text.
    const Int pos = std::max<Int>(CharPosAtXY(x, y), 0);
    // LineNumOffset is 0 while line numbers are hidden, so the gutter branch below is then
    // unreachable.
    const Int gutter = LineNumOffset();
    const bool shift = mHost && mHost->Modifiers().shift;
    if (shift) {
        // The caret lies within the new range, so it stays as the fixed end.
        changeSelection(std::min(pos, mCaretPos), std::abs(pos - mCaretPos), false);
    } else if (x < gutter) {
        selectedLine = lines()->getLineNumberForOffset(pos, 0);
        // The fold strip is the gutter's last FoldingOffset pixels. With a gutter of 50 and a
        // strip of 12, x from 38 to 49 toggles the fold, and x below 38 selects the line.
        if (EnableLineFoldings() && x >= gutter - FoldingOffset()) {
            ToggleLineFold(selectedLine);
            CreateMouseOverBlockHighlight(selectedLine);
        } else {
            SelectLine(selectedLine, false);
            if (events.GutterClicked) events.GutterClicked(selectedLine, x, y);
        }
    } else if (mSelLength > 0 && mSelStart <= pos && pos <= mSelStart + mSelLength) {
        // Both edges of the selection count as inside. The selection is kept as it is, and MouseUp
        // or a double click later settles where the caret goes.
        DragTextOnDrag = true;
    } else {
        // -1 records that no line was picked from the gutter.
        selectedLine = -1;
        changeSelection(pos, 0, false);
    }
    updateDesiredColumn(-1);
    lastMouseDownX = x;
    lastMouseDownY = y;
    suspension.Release();
    Redraw(false);
    return true;
}

// A release at or left of the gutter edge only ends a drag: it never counts toward a double or
// triple click and never reaches the MouseUp handler.
void CodeEditor::Event_MouseUp(Int x, Int y) {
    Dragging = false;
    if (x <= LineNumOffset()) {
        // A drag of this editor's text has ended however the release falls.
        if (DragTextSelection || DragSource.lock().get() == this) endTextDrag();
        return;
    }
    // The triple check must run first, because it depends on isDoubleClick, which the previous
    // double click set. A handled double or triple click also skips the MouseUp handler and the
    // drag handling below.
    if (checkTripleClick(x, y)) return;
    if (checkDoubleClick(x, y)) return;
    if (events.MouseUp) events.MouseUp(x, y);
    if (DragTextOnDrag) {
        DragTextOnDrag = false;
        // A press inside the selection that never moved text puts the caret at the release point.
        if (!DragTextSelection) changeSelection(std::max<Int>(CharPosAtXY(x, y), 0), 0, false);
        endTextDrag();
    }
}

// A triple click is measured against the time and place of the double click's release. Both
// outcomes clear isDoubleClick, so a fourth click starts counting again.
bool CodeEditor::checkTripleClick(Int x, Int y) {
    if (!isDoubleClick) return false;
    const Int interval = getDoubleClickTimeTicks();
    const Int now = Ticks();
    const bool triple =
        now - lastTripleClickTicks <= interval && near(x, lastMouseUpX) && near(y, lastMouseUpY);
    if (triple) handleTripleClick();
    lastTripleClickTicks = now;
    lastMouseUpX = x;
    lastMouseUpY = y;
    isDoubleClick = false;
    return triple;
}

// Every release becomes the reference for the next one. With an interval of 30 ticks and the last
// release at tick 100, a near release at tick 120 is a double click. A far release within the
// interval cancels any pending triple.
bool CodeEditor::checkDoubleClick(Int x, Int y) {
    const Int interval = getDoubleClickTimeTicks();
    const Int now = Ticks();
    bool result = false;
    if (now - lastClickTicks <= interval) {
        if (near(x, lastMouseUpX) && near(y, lastMouseUpY)) {
            isDoubleClick = true;
            lastTripleClickTicks = now;
            // A press inside the selection left the caret where it was; the double click
            // is about the point clicked.
            if (DragTextOnDrag && !DragTextSelection) {
                DragTextOnDrag = false;
                changeSelection(std::max<Int>(CharPosAtXY(x, y), 0), 0, false);
            }
            handleDoubleClick();
            result = true;
        } else {
            isDoubleClick = false;
        }
    }
    lastClickTicks = now;
    lastMouseUpX = x;
    lastMouseUpY = y;
    return result;
}

CodeEditor::Int CodeEditor::getDoubleClickTimeTicks() {
    const double ms = platform::mouseSettings().DoubleClickTime();
    // At 500 ms this gives 30 ticks. Anything under about 17 ms truncates to 0 and falls back to
    // the default.
    const auto ticks = static_cast<Int>(ms / 1000.0 * 60.0);
    return ticks <= 0 ? DefaultDoubleClickTicks : ticks;
}

// The character taken is the one at the caret, or the one before it when the caret is on
// whitespace. That character decides what is selected: a placeholder, the contents of a bracket
// pair, a whitespace run, a word, or a run of non-alphabetic characters.
void CodeEditor::handleDoubleClick() {
    const auto storage = TextStorage();
    Int i = mCaretPos;
    std::string c = storage->getCharAt(i);
    if (IsWhitespace(c)) {
        i = std::max<Int>(mCaretPos - 1, 0);
        c = storage->getCharAt(i);
    }
    Int start = 0;
    Int length = 0;
    const auto line = lines()->getLine(mCaretline);
    if (line && line->PlaceholderForOffset(mCaretPos + 1)) {
        start = mCaretPos + 1;
    } else if (IsBlockChar(c)) {
        std::string partner;
        if (std::string("([{").find(c) != std::string::npos) {
            const Int end = NextBlockChar(c, i, partner);
            // For "(ab)" with '(' at 5 and ')' at 8, the selection starts at 6 and is 2 long.
            start = i + 1;
            length = end - start;
            // A bracket without a partner selects itself alone.
            if (end < 0) {
                start = i;
                length = 1;
            }
        } else {
            const Int p = PreviousBlockChar(c, i, partner);
            start = p + 1;
            length = i - start;
            if (p < 0) {
                start = i;
                length = 1;
            }
        }
    } else if (IsWhitespace(c)) {
        start = previousNonWhitespace(i + 1);
        length = nextNonWhitespace(i - 1, -1) - start;
    } else if (IsAlpha(c)) {
        start = previousNonAlpha(i + 1);
        length = nextNonAlpha(i - 1) - start;
    } else {
        start = previousAlpha(i + 1);
        length = nextAlpha(i - 1) - start;
    }
    changeSelection(start, length, true);
    Redraw(false);
}

// The first press already moved the caret, so the clicked line is selected.
void CodeEditor::handleTripleClick() {
    SelectLine(mCaretline, true);
}

void CodeEditor::Event_MouseMove(Int x, Int y) {
    if (events.MouseMove) events.MouseMove(x, y);
    const Int gutter = LineNumOffset();
    if (x > gutter) {
        // The cursor is set only on the move that enters the text area. The block outline is
        // dropped only on that move too.
        if (cursorIsIbeam) return;
        if (mHost) mHost->SetMouseCursor(CodeEditorHost::MouseCursor::IBeam);
        cursorIsIbeam = true;
        if (MouseOverBlock) {
            MouseOverBlock = nullptr;
            Redraw(false);
        }
        return;
    }
    if (mHost) mHost->SetMouseCursor(CodeEditorHost::MouseCursor::Arrow);
    cursorIsIbeam = false;
    // Over the gutter, the block outline is shown only when folding and
    // HighlightBlocksOnMouseOverGutter are both on and the pointer is in the fold strip.
    if (!EnableLineFoldings() || !HighlightBlocksOnMouseOverGutter ||
        x < gutter - FoldingOffset()) {
        if (MouseOverBlock) {
            MouseOverBlock = nullptr;
            Redraw(false);
        }
        return;
    }
    const Int pos = std::max<Int>(CharPosAtXY(x, y), 0);
    CreateMouseOverBlockHighlight(lines()->getLineNumberForOffset(pos, 0));
}

void CodeEditor::Event_MouseExit() {
    if (MouseOverBlock) {
        MouseOverBlock = nullptr;
        Redraw(false);
    }
    if (events.MouseExit) events.MouseExit();
}

bool CodeEditor::Event_MouseWheel(Int, Int, Int deltaX, Int deltaY) {
    MouseOverBlock = nullptr;
    // Horizontal steps move 5 pixels each, and vertical steps move by whole lines. The outline is
    // dropped without a Redraw call here.
    changeScrollValues(mScrollPositionX + 5 * deltaX, mscrollPosition + deltaY);
    return false;
}
