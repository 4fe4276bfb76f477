// The selection and caret setter and the selection properties.

#include <algorithm>

#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/text_line.h"
#include "editor/model/text_placeholder.h"
#include "editor/model/undo_manager.h"

namespace {

// The line's first placeholder holding the document offset strictly inside it: a position at
// either edge of a placeholder is not in it.
std::shared_ptr<TextPlaceholder> placeholderAround(const TextLine& line, std::int64_t offset) {
    // For a placeholder at line offsets 4 to EndOffset 9, local offsets 5 to 8 are inside; 4 and 9
    // are not.
    const std::int64_t local = offset - line.Offset();
    for (const auto& placeholder : line.placeholders)
        if (placeholder->Offset() < local && local < placeholder->EndOffset()) return placeholder;
    return nullptr;
}

}  // namespace

void CodeEditor::changeSelection(Int start, Int length, bool byDoubleClick) {
    // Checked before the range is normalized, so an equal call does nothing at all. A negative
    // length is flipped: start 10 with length -3 becomes start 7 with length 3.
    if (start == mSelStart && length == mSelLength) return;
    if (length < 0) {
        start += length;
        length = -length;
    }
    const Int textLength = TextStorage()->Length();
    start = std::clamp<Int>(start, 0, textLength);
    if (start + length > textLength) length = textLength - start;

    // After each adjustment below the range is brought back inside the text: a jump over
    // hidden lines, a start moved out of a CR LF or a placeholder widened by a long step must
    // never leave a negative length or an end past the text.
    const auto keepInsideText = [&start, &length, textLength] {
        start = std::clamp<Int>(start, 0, textLength);
        length = std::clamp<Int>(length, 0, textLength - start);
    };

    const auto lineManager = lines();
    Int lineIndex = lineManager->getLineNumberForOffset(start, 0);
    auto startLine = lineManager->getLine(lineIndex);

    if (EnableLineFoldings()) {
        // When the start moves onto another, hidden line, it jumps to the next visible line going
        // down or the previous one going up, at the caret's desired column. A selection's length
        // is recomputed so its old end stays where it was.
        if (start != mSelStart && lineIndex != mCaretline && startLine && !startLine->visible) {
            const Int target = start > mSelStart ? lineManager->nextVisibleLine(lineIndex)
                                                 : lineManager->previousVisibleLine(lineIndex);
            if (const auto targetLine = lineManager->getLine(target)) {
                start = offsetForXPos(targetLine, caretDesiredColumn());
                if (length > 0) length = mSelStart + mSelLength - start;
                startLine = targetLine;
                lineIndex = target;
            }
        } else if (length >= 1 && length != mSelLength) {
            const Int endIndex = lineManager->getLineNumberForOffset(start + length, 0);
            const auto endLine = lineManager->getLine(endIndex);
            if (endLine && !endLine->visible) {
                const Int target = length > mSelLength ? lineManager->nextVisibleLine(endIndex)
                                                       : lineManager->previousVisibleLine(endIndex);
                if (const auto targetLine = lineManager->getLine(target))
                    length = offsetForXPos(targetLine, caretDesiredColumn()) - start;
            }
        }
    }
    keepInsideText();

    if (startLine && start > startLine->EndOffset() - startLine->delimiterLength) {
        // Between the two characters of a CR LF: to one side of it.
        start = start > mSelStart ? startLine->EndOffset()
                                  : startLine->EndOffset() - startLine->delimiterLength;
        // A forward move lands on the next line's start, so the line is looked up again.
        lineIndex = lineManager->getLineNumberForOffset(start, 0);
        startLine = lineManager->getLine(lineIndex);
        keepInsideText();
    }

    std::shared_ptr<TextPlaceholder> selectedPlaceholder;
    // Moving the start into a placeholder selects it whole when nothing is selected. Extending
    // forward jumps past it; extending backward takes it in. For a placeholder at 20 of length 6,
    // moving forward to 22 with length 3 gives start 26 and length -2, which keepInsideText turns
    // into 0.
    if (startLine && start != mSelStart) {
        if (const auto placeholder = placeholderAround(*startLine, start)) {
            const Int placeholderStart = startLine->Offset() + placeholder->Offset();
            if (length == 0) {
                start = placeholderStart;
                length = placeholder->Length();
                selectedPlaceholder = placeholder;
            } else if (start > mSelStart) {
                start = placeholderStart + placeholder->Length();
                length = length - placeholder->Length() + 1;
            } else {
                start = placeholderStart;
                length = length + placeholder->Length() - 1;
            }
        }
    } else if (startLine && start == mSelStart && length != mSelLength) {
        const Int end = start + length;
        const auto endLine = lineManager->getLine(lineManager->getLineNumberForOffset(end, 0));
        if (const auto placeholder = endLine ? placeholderAround(*endLine, end) : nullptr) {
            if (length < mSelLength)
                length = std::max<Int>(length - placeholder->Length() + 1, 0);
            else
                length = length + placeholder->Length() - 1;
        }
    }

    keepInsideText();
    if (!startLine || !startLine->InRange(start)) {
        lineIndex = lineManager->getLineNumberForOffset(start, 0);
        startLine = lineManager->getLine(lineIndex);
    }

    mSelStart = start;
    mSelLength = length;

    // The caret moves to the start only when the selection is empty or the caret lies outside it.
    // Extending a selection therefore keeps the caret at its end, and a moved caret is scrolled
    // into view.
    if (length == 0 || mCaretPos < start || start + length < mCaretPos) {
        if (lineIndex != mCaretline) {
            InvalidateLine(mCaretline);
            mCaretline = lineManager->getLineNumberForOffset(start, 0);
        }
        mCaretPos = start;
        ViewToCharPos(mCaretline, mCaretPos);
    }

    enableBlinker(length == 0);

    // While an undo runs, neither the selection event nor the placeholder event is raised.
    if (!UndoMgr()->IsUndoing()) {
        const Int lineStart = startLine ? startLine->Offset() : 0;
        raiseSelChanged(lineIndex, start - lineStart, length);
        if (selectedPlaceholder && events.PlaceholderSelected) {
            const std::string label =
                TextStorage()->getText(lineStart + selectedPlaceholder->textRange.Offset(),
                                       selectedPlaceholder->textRange.Length());
            events.PlaceholderSelected(label, lineIndex, lineManager->getLine(lineIndex),
                                       selectedPlaceholder, byDoubleClick);
        }
    }

    // Each caret move without a selection drops the trailing suggestion. AutocompleteEOL runs only
    // with the caret just before the line's delimiter.
    if (length == 0 && EnableAutocomplete) {
        trailingSuggestion.clear();
        if (startLine && mCaretPos == startLine->EndOffset() - startLine->delimiterLength)
            AutocompleteEOL();
        InvalidateLine(mCaretline);
    }
}

void CodeEditor::raiseSelChanged(Int lineIndex, Int column, Int length) {
    // The line goes out one-based and the column counted from the line's start.
    if (events.SelChanged) events.SelChanged(lineIndex + 1, column, length);
}

void CodeEditor::SetCaretPos(Int offset) {
    if (offset != mCaretPos) changeSelection(offset, 0, false);
}

CodeEditor::Int CodeEditor::CaretColumn() {
    const auto line = lines()->getLine(mCaretline);
    return line ? mCaretPos - line->Offset() : 0;
}

void CodeEditor::SetSelStart(Int offset) {
    changeSelection(offset, 0, false);
    Redraw(false);
}

void CodeEditor::SetSelLength(Int length) {
    changeSelection(mSelStart, length, false);
    Redraw(false);
}

std::string CodeEditor::SelText() {
    return TextStorage()->getText(mSelStart, mSelLength);
}

void CodeEditor::SetSelText(const std::string& text) {
    // A fresh event ID is taken first, so private_replace, given -1, records this replacement
    // under it.
    CurrentEventID = Ticks();
    private_replace(mSelStart, mSelLength, text, true, -1, false, false);
}

void CodeEditor::SelectAll() {
    changeSelection(0, TextStorage()->Length(), false);
}

void CodeEditor::SelectLine(Int line, bool redraw) {
    const auto lineManager = lines();
    // An index outside the lines beeps and changes nothing. A hidden line is revealed under the
    // lines lock, and the selection leaves out the line's delimiter.
    if (line < 0 || line >= lineManager->Count()) {
        if (mHost) mHost->Beep();
        return;
    }
    const auto textLine = lineManager->getLine(line);
    if (!textLine->visible) {
        LinesLock lock(*this);
        lineManager->revealLine(line);
    }
    changeSelection(textLine->Offset(), textLine->Length() - textLine->delimiterLength, false);
    if (redraw) Redraw(false);
}
