// Highlighted character ranges, the outline of the block under the mouse and the ring around
// a matching bracket.

#include <memory>

#include "editor/control/code_editor.h"
#include "editor/model/char_selection.h"
#include "editor/model/char_selection_manager.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "platform/thread.h"

CharSelectionManager& CodeEditor::HighlightedRanges() {
    // The manager is created on first use.
    if (!mHighlightedRanges) mHighlightedRanges = std::make_unique<CharSelectionManager>();
    return *mHighlightedRanges;
}

void CodeEditor::SetHighlightedRanges(std::unique_ptr<CharSelectionManager> ranges) {
    mHighlightedRanges = std::move(ranges);
}

// A length of -4 at offset 10 becomes offset 6 with length 4. Offset -3 with length 5 becomes
// offset 0 with length 2. In a 100-character text, offset 95 with length 10 is cut to length 5,
// and an offset of 100 or more does nothing.
void CodeEditor::HighlightCharacterRange(Int offset, Int length, platform::Color color,
                                         bool rounded) {
    // A range given backwards is the same range; the part before the text is cut off.
    if (length < 0) {
        offset += length;
        length = -length;
    }
    if (offset < 0) {
        length += offset;
        offset = 0;
    }
    const Int textLength = TextLength();
    if (offset >= textLength || length <= 0) return;
    if (offset + length >= textLength) length = textLength - offset;

    const auto lineManager = lines();
    auto range = std::make_shared<CharSelection>(
        offset, length, lineManager->getLineNumberForOffset(offset, 0),
        lineManager->getLineNumberForOffset(offset + length, 0), color);
    range->Rounded = rounded;
    range->LosesFocus = false;
    const auto held = HighlightedRanges().AddSelection(range);
    // A null result means nothing is held, and no line is repainted. Otherwise the lines repainted
    // are those of the returned range.
    if (!held) return;
    for (Int line = held->StartLine; line <= held->EndLine; ++line) {
        InvalidateLine(line);
        platform::Thread::Yield();
    }
}

void CodeEditor::ClearHighlightedCharacterRanges() {
    // Nothing is done when no range is held, so no repaint is caused.
    if (!mHighlightedRanges || mHighlightedRanges->SelectionCount() == 0) return;
    mHighlightedRanges->Clear();
    InvalidateAllLines();
}

// The block is the pointed line when it opens one, otherwise the line that opens its enclosing
// block, and it ends at that block's end line. If any of these lines is missing, the current
// outline is left as it is.
void CodeEditor::CreateMouseOverBlockHighlight(Int line) {
    const auto lineManager = lines();
    const auto pointed = lineManager->getLine(line);
    if (!pointed) return;
    const Int firstIndex = pointed->isBlockStart() ? line : OpeningBlockLineForLine(line);
    if (firstIndex < 0) return;
    const auto first = lineManager->getLine(firstIndex);
    if (!first) return;
    const Int lastIndex = lineManager->nextBlockEndLine(firstIndex, false);
    const auto last = lastIndex < 0 ? nullptr : lineManager->getLine(lastIndex);
    if (!last) return;

    double x = 0;
    double startY = 0;
    double endY = 0;
    XYAtCharPos(first->Offset(), firstIndex, x, startY);
    XYAtCharPos(last->Offset(), lastIndex, x, endY);
    const double row = TextHeight();
    // With a row height of 15, startY 45 and endY 90, the outline's top is 28 and its height is
    // 64.
    const double top = startY - row - 2;
    const double height = endY - startY + row + 4;
    // Moving along the same block leaves an outline of the same top and height, so nothing is
    // redrawn.
    if (MouseOverBlock && MouseOverBlock->y == top && MouseOverBlock->h == height) return;

    auto outline = std::make_shared<BlockOutline>();
    outline->startLine = firstIndex;
    // x counts from the text area: 3 pixels left of the margin. The width is the control's width
    // less the gutter and the margin.
    outline->x = mLeftMarginOffset - 3;
    outline->y = top;
    outline->w = mWidth - LineNumOffset() - mLeftMarginOffset;
    outline->h = height;
    MouseOverBlock = std::move(outline);
    Redraw(false);
}

void CodeEditor::PaintHighlightedBlock(platform::Graphics& g) {
    if (!HighlightMatchingBrackets) return;
    const int pen = g.PenSize();
    g.SetPenSize(2);
    g.SetForeColor(0x4444FF);
    const double w = g.StringWidth("(");
    const double t = g.TextHeight();
    // The ring is centred on the bracket by half the width of "(" and is sized from the text
    // height. The caller's pen size is restored afterwards.
    g.DrawOval(blockBeginPosX - 2 - w / 2, blockBeginPosY - t - 1, t + 4, t + 4);
    g.SetPenSize(pen);
}
