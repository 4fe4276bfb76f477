// Mouse drags: the selection by characters or whole lines, and scrolling toward the mouse.

#include <algorithm>
#include <cstdlib>

#include "editor/control/code_editor.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"

namespace {

// Pixels the mouse must move from the press on either axis before a drag starts.
constexpr CodeEditor::Int DragThreshold = 4;
// Ticks that must pass between two vertical scroll steps of a drag.
constexpr CodeEditor::Int VerticalStepTicks = 5;

}  // namespace

// Nothing happens until the mouse is at least DragThreshold pixels from the press point on one
// axis or both. For example, a press at (100, 50) followed by a move to (103, 52) differs by 3 and
// 2, so it is ignored. Past that, Dragging is set, which makes offsetForXPos split a placeholder
// at its nearer edge instead of taking its middle. A text drag is handed to HandleTextDrag.
// Otherwise the selection and both scroll directions change under one repaint suspension and end
// in a single redraw.
void CodeEditor::Event_MouseDrag(Int x, Int y) {
    if (std::abs(x - lastMouseDownX) < DragThreshold &&
        std::abs(y - lastMouseDownY) < DragThreshold) {
        return;
    }
    Dragging = true;
    if (DragTextOnDrag) {
        HandleTextDrag(x, y);
        return;
    }
    RepaintSuspension suspension(*this);
    HandleDragOnGutter(x, y);
    HandleVerticalMouseDrag(x, y);
    HandleHorizontalMouseDrag(x, y);
    suspension.Release();
    Redraw(false);
}

// In the gutter, when selectedLine is set, this selects whole lines from selectedLine to the line
// under the mouse, in either direction, leaving out the last line's delimiter. Anywhere else it
// selects between the caret and the mouse offset. For example, caret 10 and mouse offset 4 give
// start 4 and length 6.
void CodeEditor::HandleDragOnGutter(Int x, Int y) {
    const Int pos = std::max<Int>(CharPosAtXY(x, y), 0);
    const auto lineManager = lines();
    if (selectedLine >= 0 && x < LineNumOffset()) {
        const Int line = lineManager->getLineNumberForOffset(pos, 0);
        const auto first = lineManager->getLine(std::min(selectedLine, line));
        const auto last = lineManager->getLine(std::max(selectedLine, line));
        if (first && last) {
            changeSelection(
                first->Offset(),
                last->Offset() + last->Length() - first->Offset() - last->delimiterLength, false);
            return;
        }
    }
    changeSelection(std::min(pos, mCaretPos), std::abs(pos - mCaretPos), false);
}

// This scrolls only while y is above 0 or below mHeight. The row count is the distance past the
// edge divided by the row height, truncated toward zero: y = -35 with 16-pixel rows gives -2 (two
// rows up), and y = -10 gives 0. Steps are at least VerticalStepTicks apart, so a mouse held still
// outside keeps scrolling at a steady rate.
void CodeEditor::HandleVerticalMouseDrag(Int, Int y) {
    const Int height = mHeight;
    if (y >= 0 && y <= height) return;
    const double rowHeight = TextHeight();
    if (rowHeight <= 0) return;
    const double beyond = y < 0 ? static_cast<double>(y) : static_cast<double>(y - height);
    const auto rows = static_cast<Int>(beyond / rowHeight);
    if (lastDragTicks + VerticalStepTicks < Ticks()) {
        changeScrollValues(mScrollPositionX, mscrollPosition + rows);
        lastDragTicks = Ticks();
    }
}

// This scrolls by the pixels the mouse lies left of the gutter's edge or right of the control. It
// is not throttled, so every drag event scrolls again. For example, a gutter 40 wide with x at 30
// scrolls 10 pixels left.
void CodeEditor::HandleHorizontalMouseDrag(Int x, Int) {
    const Int gutter = LineNumOffset();
    if (x < gutter) {
        changeScrollValues(mScrollPositionX + x - gutter, mscrollPosition);
    } else if (x > mWidth) {
        changeScrollValues(mScrollPositionX + x - mWidth, mscrollPosition);
    }
}
