// Moving the caret by character, word, line end, line, page and document, and growing or
// shrinking the selection with Shift around the caret as its anchor.

#include <algorithm>
#include <cstdlib>

#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"

namespace {

std::int64_t contentEnd(const TextLine& line) {
    // Where the caret stands at the line's end, before its delimiter: EndOffset 26 with a
    // 2-character delimiter gives 24.
    return line.EndOffset() - line.delimiterLength;
}

}  // namespace

void CodeEditor::moveCaretLeft(bool lineMode) {
    // Without Shift a selection collapses to its start; otherwise the caret moves one character,
    // to the line's start in line mode, or to the previous non-letter with Alt. With Shift only
    // the far end moves, and the caret stays the anchor.
    const CodeEditorHost::KeyModifiers keys =
        mHost ? mHost->Modifiers() : CodeEditorHost::KeyModifiers{};
    const auto lineManager = lines();
    const Int selEnd = mSelStart + mSelLength;
    if (!keys.shift && mSelLength > 0) {
        changeSelection(mSelStart, 0, false);
    } else if (!keys.shift) {
        Int step = 1;
        if (lineMode) {
            const auto line =
                lineManager->getLine(lineManager->getLineNumberForOffset(mSelStart, 0));
            // Line starting at 40 and caret at 47 gives a step of 7, landing at 40; with no line
            // the step is 0 and the caret stays.
            step = line ? mSelStart - line->Offset() : 0;
        } else if (keys.alt) {
            step = mSelStart - previousNonAlpha(mSelStart);
        }
        changeSelection(mSelStart - step, 0, false);
        ViewToCharPos(mCaretline, mCaretPos);
        // The bracket is checked at the caret's new place here, whereas moveCaretRight checks it
        // before the move.
        checkBracketAt(mCaretPos);
    } else if (mCaretPos < selEnd) {
        // The far end is the selection's end.
        if (lineMode) {
            const Int lineIndex = lineManager->getLineNumberForOffset(selEnd, 0);
            const auto line = lineManager->getLine(lineIndex);
            // Caret at 50, selection 50..58, and the line starts at 45: the selection becomes
            // 45..50, so the far end crosses over to before the caret.
            if (line && line->Offset() < selEnd)
                changeSelection(line->Offset(), mCaretPos - line->Offset(), false);
            ViewToCharPos(lineIndex, mSelStart + mSelLength);
        } else if (keys.alt) {
            const Int z = previousNonAlpha(selEnd);
            changeSelection(z, mCaretPos - z, false);
            ViewToCharPos(z);
        } else {
            // Shrinks from the far end: 50..55 becomes 50..54.
            changeSelection(mSelStart, mSelLength - 1, false);
            ViewToCharPos(mSelStart + mSelLength);
        }
    } else {
        // The far end is the selection's start.
        if (lineMode) {
            const Int lineIndex = lineManager->getLineNumberForOffset(mSelStart, 0);
            const auto line = lineManager->getLine(lineIndex);
            if (line && line->Offset() < mSelStart)
                changeSelection(line->Offset(), mCaretPos - line->Offset(), false);
            ViewToCharPos(lineIndex, mSelStart);
        } else if (keys.alt) {
            const Int z = previousNonAlpha(mSelStart);
            changeSelection(z, mCaretPos - z, false);
            ViewToCharPos(mSelStart);
        } else {
            // At offset 0 there is nothing further left to take in.
            if (mSelStart != 0) changeSelection(mSelStart - 1, mSelLength + 1, false);
            ViewToCharPos(mSelStart);
        }
    }
    updateDesiredColumn(mCaretPos);
}

void CodeEditor::moveCaretRight(bool lineMode) {
    const CodeEditorHost::KeyModifiers keys =
        mHost ? mHost->Modifiers() : CodeEditorHost::KeyModifiers{};
    const auto lineManager = lines();
    const Int selEnd = mSelStart + mSelLength;
    if (!keys.shift && mSelLength > 0) {
        changeSelection(selEnd, 0, false);
    } else if (!keys.shift) {
        Int step = 1;
        if (lineMode) {
            const auto line =
                lineManager->getLine(lineManager->getLineNumberForOffset(mSelStart, 0));
            // Line at 20 with contentEnd 24 and caret at 22 steps 2; the max keeps a caret already
            // past the content from stepping back.
            step = line ? std::max<Int>(contentEnd(*line) - mSelStart, 0) : 0;
        } else if (keys.alt) {
            step = nextNonAlpha(mSelStart) - mSelStart;
        }
        checkBracketAt(mCaretPos);
        changeSelection(mSelStart + step, 0, false);
        ViewToCharPos(mCaretline, mCaretPos);
    } else if (mSelStart < mCaretPos) {
        // The far end is the selection's start.
        if (lineMode) {
            const Int lineIndex = lineManager->getLineNumberForOffset(mSelStart, 0);
            const auto line = lineManager->getLine(lineIndex);
            if (line && mSelStart < line->EndOffset())
                changeSelection(contentEnd(*line), mCaretPos - contentEnd(*line), false);
            ViewToCharPos(lineIndex, mSelStart);
        } else if (keys.alt) {
            const Int z = nextNonAlpha(mSelStart);
            changeSelection(z, mCaretPos - z, false);
            ViewToCharPos(z);
        } else {
            changeSelection(mSelStart + 1, mSelLength - 1, false);
            ViewToCharPos(mSelStart);
        }
    } else {
        // The far end is the selection's end.
        if (lineMode) {
            const Int lineIndex = lineManager->getLineNumberForOffset(selEnd, 0);
            const auto line = lineManager->getLine(lineIndex);
            if (line && selEnd < line->EndOffset())
                changeSelection(mSelStart, contentEnd(*line) - mSelStart, false);
            ViewToCharPos(lineIndex, mSelStart + mSelLength);
        } else if (keys.alt) {
            const Int z = nextNonAlpha(selEnd);
            changeSelection(z, mCaretPos - z, false);
            ViewToCharPos(z);
        } else {
            changeSelection(mSelStart, mSelLength + 1, false);
            ViewToCharPos(mSelStart + mSelLength);
        }
    }
    updateDesiredColumn(mCaretPos);
}

void CodeEditor::checkBracketAt(Int offset) {
    const auto storage = TextStorage();
    // An offset equal to the length, the caret at the text's end, has no character and is ignored.
    if (offset < 0 || offset >= storage->Length()) return;
    const std::string character = storage->getCharAt(offset);
    if (!IsBlockChar(character)) return;
    // A closing bracket searches for its opening partner; any other block character searches for
    // its closing one.
    if (std::string(")]}").find(character) != std::string::npos)
        HighlightOpeningBlock(character, offset);
    else
        HighlightClosingBlock(character, offset);
}

// Vertical moves count rows as the view shows them, so a folded block is one step and the
// scroll position, which counts rows, compares with them directly.

CodeEditor::Int CodeEditor::rowOfLine(Int lineIndex) {
    const auto lineManager = lines();
    // With no folds, rows and line indexes are the same numbers.
    if (!EnableLineFoldings() || lineManager->invisibleLines() == 0) return lineIndex;
    return lineManager->getNumberOfVisibleLinesUpToLine(lineIndex);
}

CodeEditor::Int CodeEditor::lineAtRowsFrom(Int lineIndex, Int rows) {
    const auto lineManager = lines();
    if (!EnableLineFoldings() || lineManager->invisibleLines() == 0) return lineIndex + rows;
    const Int row = rowOfLine(lineIndex) + rows;
    if (row < 0) return -1;
    if (row >= lineManager->Count() - lineManager->invisibleLines()) return lineManager->Count();
    // Turns the visible row back into a line index.
    return lineManager->getNumberOfLinesNeededToView(row);
}

void CodeEditor::moveCaretUp(bool page, bool document) {
    const auto lineManager = lines();
    if (!(mHost && mHost->Modifiers().shift) && mSelLength > 0) {
        changeSelection(mSelStart, 0, false);
        return;
    }
    // Vertical moves start from the selection's far end, or from the caret when nothing is
    // selected.
    const Int from = mSelStart < mCaretPos ? mSelStart : mSelStart + mSelLength;
    const Int startLine = lineManager->getLineNumberForOffset(from, 0);
    Int target = 0;
    Int position = 0;
    // The start of the text is reached from wherever the view was scrolled.
    if (!document) {
        // A page keeps one row in common with the last view: 30 visible rows step 29, and the
        // floor of 0 covers a view that shows no rows.
        const Int step = page ? std::max<Int>(MaxVisibleLines() - 1, 0) : 1;
        target = lineAtRowsFrom(startLine, -step);
        if (target < 0)
            target = 0;
        else if (const auto line = lineManager->getLine(target))
            position = offsetForXPos(line, caretDesiredColumn());
    }
    if (mHost && mHost->Modifiers().shift)
        changeSelection(std::min(mCaretPos, position), std::abs(position - mCaretPos), false);
    else
        changeSelection(position, 0, false);
    const Int targetRow = rowOfLine(target);
    // Scrolls only when the target row is above the first row shown.
    if (targetRow < mscrollPosition) changeScrollValues(mScrollPositionX, targetRow);
}

void CodeEditor::moveCaretDown(bool page, bool document) {
    const auto lineManager = lines();
    if (!(mHost && mHost->Modifiers().shift) && mSelLength > 0) {
        changeSelection(mSelStart + mSelLength, 0, false);
        return;
    }
    const Int from = mSelStart < mCaretPos ? mSelStart : mSelStart + mSelLength;
    const Int startLine = lineManager->getLineNumberForOffset(from, 0);
    const Int lastLine = lineManager->Count() - 1;
    // The end of the text is reached from wherever the view was scrolled.
    Int target = lastLine + 1;
    if (!document) {
        const Int step = page ? std::max<Int>(MaxVisibleLines() - 1, 0) : 1;
        target = lineAtRowsFrom(startLine, step);
    }
    Int position = 0;
    // Moving below the last row also ends at the last line's content end, not at an x position.
    if (target > lastLine) {
        target = lastLine;
        const auto line = lineManager->getLine(lastLine);
        position = line ? contentEnd(*line) : 0;
    } else if (const auto line = lineManager->getLine(target)) {
        position = offsetForXPos(line, caretDesiredColumn());
    }
    if (mHost && mHost->Modifiers().shift)
        changeSelection(std::min(mCaretPos, position), std::abs(position - mCaretPos), false);
    else
        changeSelection(position, 0, false);

    // Rows the last paint showed, the last perhaps cut off; before any paint, the rows that fit.
    const auto shown = VisibleLineRange();
    Int rows = shown ? shown->Length() : 0;
    if (rows > 0 && EnableLineFoldings())
        rows = rowOfLine(shown->Offset() + rows - 1) - rowOfLine(shown->Offset()) + 1;
    if (rows <= 0) rows = MaxVisibleLines();
    // Line T ends up no lower than the second-to-last row.
    const Int above = std::max<Int>(rows - 2, 0);
    const Int targetRow = rowOfLine(target);
    if (mscrollPosition + above < targetRow)
        changeScrollValues(mScrollPositionX, targetRow - above);
}
