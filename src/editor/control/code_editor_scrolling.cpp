// The two scroll positions, the ranges of the container's scroll bars, and bringing an offset
// into view.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editor/control/caret_blinker.h"
#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "platform/scroll_bar.h"

// Only stores the bars; their ranges are set by CalculateMaxHorizontalSB and
// CalculateMaxVerticalSB.
void CodeEditor::SetScrollbars(std::shared_ptr<platform::ScrollBar> horizontal,
                               std::shared_ptr<platform::ScrollBar> vertical) {
    horizontalSB = std::move(horizontal);
    verticalSB = std::move(vertical);
}

// Keeps the current horizontal value, so only the top row changes; changeScrollValues clamps the
// row.
void CodeEditor::SetScrollPosition(Int row) {
    changeScrollValues(mScrollPositionX, row);
    Redraw(false);
}

void CodeEditor::SetScrollPositionX(Int pixels) {
    changeScrollValues(pixels, mscrollPosition);
    Redraw(false);
}

void CodeEditor::PageDown() {
    // The sum can pass the last full screen; changeScrollValues clamps it to Count() -
    // MaxVisibleLines().
    SetScrollPosition(std::min(lines()->Count(), mscrollPosition + MaxVisibleLines()));
}

void CodeEditor::PageUp() {
    SetScrollPosition(std::max<Int>(mscrollPosition - MaxVisibleLines(), 0));
}

void CodeEditor::ScrollHome() {
    SetScrollPosition(0);
}

void CodeEditor::ScrollEnd() {
    // The clamp turns the line count into the last full screen.
    SetScrollPosition(lines()->Count());
}

void CodeEditor::changeScrollValues(Int newX, Int newTop) {
    // The blinker is reset on every call, even when neither value changes.
    if (caretBlinker) caretBlinker->Reset();
    bool changed = false;
    bool repaint = false;
    if (newX != mScrollPositionX) {
        const double limit = static_cast<double>(lastLongestLinePixels) -
                             static_cast<double>(mWidth) +
                             static_cast<double>(LineNumOffset() + RightScrollMargin);
        const Int x = static_cast<Int>(std::max(std::min(static_cast<double>(newX), limit), 0.0));
        if (x != mScrollPositionX) InvalidateAllLines();
        mScrollPositionX = x;
        if (horizontalSB)
            horizontalSB->SetValue(x);
        else
            repaint = true;
        // The event fires whenever newX differs from the current value, even if the clamp gives
        // back the same value.
        if (events.HorizontalScrollValueChanged) events.HorizontalScrollValueChanged();
        changed = true;
    }
    if (newTop != mscrollPosition) {
        const auto lineManager = lines();
        // With 100 lines, 30 visible rows and 10 hidden by folding, the limit is 60. The max with
        // 0 is applied last, so a negative limit puts the top at row 0.
        Int limit = lineManager->Count() - MaxVisibleLines();
        if (EnableLineFoldings()) limit -= lineManager->invisibleLines();
        const Int top = std::max<Int>(std::min(newTop, limit), 0);
        if (top != mscrollPosition) InvalidateAllLines();
        mscrollPosition = top;
        if (verticalSB)
            verticalSB->SetValue(top);
        else
            repaint = true;
        if (events.VerticalScrollValueChanged) events.VerticalScrollValueChanged();
        changed = true;
    }
    // Raised once per call, after either or both axes changed.
    if (changed && events.ScrollValuesChanged) events.ScrollValuesChanged();
    if (repaint) Redraw(false);
}

void CodeEditor::ViewToCharPos(Int offset) {
    ViewToCharPos(lines()->getLineNumberForOffset(offset, 0), offset);
}

void CodeEditor::ViewToCharPos(Int lineIndex, Int offset) {
    const auto lineManager = lines();
    Int newTop = mscrollPosition;
    Int newX = mScrollPositionX;
    // With folded blocks the rows are reckoned from the line's row, so the line ends up among
    // the rows shown.
    const bool folding = EnableLineFoldings() && lineManager->invisibleLines() > 0;
    const Int row = folding ? lineManager->getNumberOfVisibleLinesUpToLine(lineIndex) : lineIndex;
    const Int span = (folding ? MaxVisibleLines() : visibleAndHiddenLines()) - 1;
    // A row above the top becomes the top; a row below the last shown row becomes the last one.
    // For top 10, span 29 and row 50, the new top is 21, showing rows 21 to 50.
    if (row < mscrollPosition)
        newTop = row;
    else if (span > 0 && mscrollPosition < row - span)
        newTop = row - span;
    double x = 0;
    double y = 0;
    XYAtCharPos(offset, lineIndex, x, y);
    // For scroll 0, x 700, width 600 and margin 20, newX is 120. A caret left of the gutter gives
    // a smaller or negative value, which the clamp turns into 0 at the least.
    if (x < static_cast<double>(LineNumOffset()) || x >= static_cast<double>(mWidth))
        newX = static_cast<Int>(static_cast<double>(mScrollPositionX) + x -
                                static_cast<double>(mWidth - RightScrollMargin));
    changeScrollValues(newX, newTop);
}

void CodeEditor::CalculateMaxHorizontalSB() {
    if (!horizontalSB) return;
    const Int total = static_cast<Int>(static_cast<double>(lastLongestLinePixels) +
                                       static_cast<double>(LineNumOffset() + RightScrollMargin));
    // Same bound as the horizontal clamp in changeScrollValues. Content no wider than the control
    // disables the bar, with maximum and page step both 0.
    const Int m = total - mWidth;
    const Int maximum = m < 1 ? 0 : m;
    horizontalSB->SetEnabled(maximum > 0);
    horizontalSB->SetMaximum(maximum);
    horizontalSB->SetPageStep(m < 1 ? 0 : mWidth);
    horizontalSB->SetLineStep(8);
}

void CodeEditor::CalculateMaxVerticalSB() {
    if (!verticalSB) return;
    const auto lineManager = lines();
    const Int visible = MaxVisibleLines();
    // Same formula as the vertical clamp in changeScrollValues, so the bar's range and the
    // accepted top rows agree.
    Int maximum = lineManager->Count() - visible;
    if (EnableLineFoldings()) maximum -= lineManager->invisibleLines();
    // A control shorter than one row fits no line: a bar never gets a negative step, nor a
    // negative end that would let it report rows above the first.
    verticalSB->SetMaximum(std::max<Int>(maximum, 0));
    verticalSB->SetPageStep(std::max<Int>(visible - 1, 0));
}

void CodeEditor::LineCountChanged(Int) {
    SetLineNumOffset(0);
    // The parameter is ignored; the event gets the count read from the line manager.
    if (events.LineCountChanged) events.LineCountChanged(lines()->Count());
    // The toolkit's bars belong to the main thread; the next main-thread change sets them.
    if (!isWorkerThread()) CalculateMaxVerticalSB();
    InvalidateAllLines();
}

void CodeEditor::MaxLineLengthChanged(Int lineIndex) {
    if (lineIndex < 0) return;
    const auto line = lines()->getLine(lineIndex);
    // A line whose length differs by two or more from the stored length, shorter or longer,
    // replaces it. Without a scratch picture the width stays 0.
    if (!line || std::llabs(line->Length() - lastLongestLineLength) < 2) return;
    lastLongestLineLength = line->Length();
    float width = 0;
    if (platform::Picture* picture = tmpPicture())
        width =
            line->TextWidth(*TextStorage(), picture->graphics(), mDisplayInvisibleCharacters, -1);
    // The event and the horizontal bar update only when the pixel width really changes.
    if (width == lastLongestLinePixels) return;
    lastLongestLinePixels = width;
    if (events.MaxLineLengthChanged) events.MaxLineLengthChanged(width);
    CalculateMaxHorizontalSB();
}
