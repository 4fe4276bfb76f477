// Mapping between points of the control and character offsets of the document.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "editor/model/text_placeholder.h"

// This is the width of the fold-marker column: the block-start picture's width plus 2 pixels. It
// is just 2 without a picture and 0 when folding is off.
CodeEditor::Int CodeEditor::FoldingOffset() {
    if (!EnableLineFoldings()) return 0;
    const platform::Picture* marker = BlockStartImage();
    return (marker ? marker->Width() : 0) + 2;
}

// This counts the rows that fit on screen plus, with folding on, the lines folded out of view.
CodeEditor::Int CodeEditor::visibleAndHiddenLines() {
    Int result = MaxVisibleLines();
    if (EnableLineFoldings()) result += lines()->invisibleLines();
    return result;
}

// The row is floor((y + mscrollPosition * height) / height), clamped to 0 through Count - 1. For
// example, y = 40, scroll 3 and height 16 give (40 + 48) / 16 = 5.5, so row 5. With folding, that
// visible row is mapped to a document line. x is moved into the line's text coordinates by the
// horizontal scroll, the left margin and the gutter. A missing line returns -1.
CodeEditor::Int CodeEditor::CharPosAtXY(Int x, Int y) {
    const auto lineManager = lines();
    const double height = TextHeight();
    double row = std::floor(
        (static_cast<double>(y) + static_cast<double>(mscrollPosition) * height) / height);
    row = std::max(row, 0.0);
    row = std::min(row, static_cast<double>(lineManager->Count() - 1));
    Int lineIndex = static_cast<Int>(row);
    if (EnableLineFoldings()) lineIndex = lineManager->getNumberOfLinesNeededToView(lineIndex);
    const auto line = lineManager->getLine(lineIndex);
    if (!line) return -1;
    return offsetForXPos(line, x + mScrollPositionX - mLeftMarginOffset - LineNumOffset());
}

CodeEditor::Int CodeEditor::offsetForXPos(const std::shared_ptr<TextLine>& line, Int x) {
    // p is the pixel inside the line's text, after the visual indent, with points left of the text
    // counted as 0.
    const Int p = std::max<Int>(x - line->VisualIndent(IndentVisually()), 0);
    const Int lineLength = line->Length();
    // Results are capped at textEnd, so a position never lands among or after the line-end
    // characters.
    const Int textEnd = lineLength - line->delimiterLength;
    platform::Picture* picture = tmpPicture();
    if (!picture) return line->Offset();
    platform::Graphics& g = picture->graphics();
    GapBuffer& storage = *TextStorage();
    // Pixels from the text start to the left edge of the character at line offset i.
    const auto edge = [&](Int i) {
        return static_cast<Int>(line->TextWidth(storage, g, mDisplayInvisibleCharacters, i));
    };

    // The first character edge at or right of p; widths grow with the count, so a binary
    // search finds it where measuring every prefix would take time quadratic in the length.
    Int low = 0;
    // The binary search finds the smallest count whose edge is at or right of p.
    Int high = lineLength + 1;  // lineLength + 1: p lies right of the whole line
    while (low < high) {
        const Int middle = low + (high - low) / 2;
        if (p <= edge(middle))
            high = middle;
        else
            low = middle + 1;
    }
    // A count past lineLength means p lies right of every edge, so the caret goes to the end of
    // the text.
    if (low > lineLength) return line->Offset() + textEnd;

    // before is the character whose right edge is edge(low), that is, the character p falls in, or
    // the first character when low is 0.
    const Int before = std::max<Int>(low - 1, 0);
    std::shared_ptr<TextPlaceholder> placeholder;
    for (const auto& candidate : line->placeholders) {
        if (candidate->Offset() <= before && before < candidate->EndOffset()) {
            placeholder = candidate;
            break;
        }
    }
    std::optional<TextSegment> segment;
    // The style segment under p sets bold, italic and underline, so the character's width is
    // measured as it is drawn.
    for (const auto& candidate : line->words) {
        if (candidate->Offset() <= before && before < candidate->EndOffset()) {
            segment = *candidate;
            break;
        }
    }
    Int position = low;
    if (placeholder) {
        const Int start = placeholder->Offset();
        const Int end = placeholder->EndOffset();
        if (!Dragging) {
            // A click takes the placeholder whole: the caret goes to its middle.
            position = start + placeholder->Length() / 2;
        } else {
            const Int startEdge = edge(start);
            const double width = static_cast<double>(edge(end) - startEdge);
            // While dragging, the nearer end of the placeholder wins, split at its midpoint. With
            // edges at 100 and 160, p = 125 gives the start and p = 130 gives the end.
            position =
                static_cast<double>(p) >= static_cast<double>(startEdge) + width / 2 ? end : start;
        }
    } else {
        const Int w = edge(low);
        if (segment) {
            g.SetBold(segment->Bold);
            g.SetItalic(segment->Italic);
            g.SetUnderline(segment->Underline);
        }
        const Int cw = static_cast<Int>(
            g.StringWidth(line->CharToDisplayAt(storage, before, mDisplayInvisibleCharacters)));
        // The nearer edge of the character under p; its middle goes to the later edge.
        position = static_cast<double>(w) - static_cast<double>(cw) / 2 > static_cast<double>(p)
                       ? before
                       : low;
    }
    return line->Offset() + std::min(position, textEnd);
}

// The result is the width of the line's text before offset plus the visual indent, in the line's
// own pixels. The width is 0 when no measuring picture exists.
float CodeEditor::XposForOffset(const std::shared_ptr<TextLine>& line, Int offset) {
    double width = 0;
    if (platform::Picture* picture = tmpPicture())
        width = line->TextWidth(*TextStorage(), picture->graphics(), mDisplayInvisibleCharacters,
                                offset - line->Offset());
    return static_cast<float>(width + static_cast<double>(line->VisualIndent(IndentVisually())));
}

void CodeEditor::XYAtCharPos(Int offset, double& x, double& y) {
    XYAtCharPos(offset, lines()->getLineNumberForOffset(offset, 0), x, y);
}

// With folding, the row is the line's visible-row number. y is the bottom of that row relative to
// the scroll, and x is in control coordinates, truncated. If the line is missing, x and y are left
// untouched.
void CodeEditor::XYAtCharPos(Int offset, Int lineIndex, double& x, double& y) {
    const auto lineManager = lines();
    const Int row =
        EnableLineFoldings() ? lineManager->getNumberOfVisibleLinesUpToLine(lineIndex) : lineIndex;
    const double height = TextHeight();
    const Int top = static_cast<Int>(static_cast<double>(row - mscrollPosition) * height);
    const auto line = lineManager->getLine(lineIndex);
    if (!line) return;
    x = std::trunc(static_cast<double>(mLeftMarginOffset + LineNumOffset() - mScrollPositionX) +
                   static_cast<double>(XposForOffset(line, offset)));
    y = static_cast<double>(top) + height;
}

// Both values stay 0 when there is no host.
void CodeEditor::getFieldXY(double& x, double& y) {
    x = 0;
    y = 0;
    if (mHost) mHost->ScreenPosition(x, y);
}
