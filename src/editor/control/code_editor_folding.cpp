// Folding commands. Toggling a block yields between lines, so every command holds the line
// lock: a highlighting run must not fold or unfold lines in the middle of it.

#include "editor/control/code_editor.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/text_line.h"

void CodeEditor::ToggleLineFold(Int line) {
    if (!EnableLineFoldings()) return;
    LinesLock lock(*this);
    const auto lineManager = lines();
    const Int start = lineManager->toggleLineFolding(line);
    if (start < 0) {
        InvalidateLine(line);
        return;
    }
    // A caret that the fold hid goes to the start of the block's first line.
    const auto caretLine = lineManager->getLine(lineManager->getLineNumberForOffset(mCaretPos, 0));
    if (caretLine && !caretLine->visible) {
        if (const auto startLine = lineManager->getLine(start))
            changeSelection(startLine->Offset(), 0, false);
    }
    InvalidateAllLines();
}

void CodeEditor::FoldBlockAtCaretPos() {
    if (!EnableLineFoldings()) return;
    LinesLock lock(*this);
    const Int start = OpeningBlockLineForLine(mCaretline);
    if (start >= 0) ToggleLineFold(start);
}

void CodeEditor::FoldAllLines() {
    if (!EnableLineFoldings()) return;
    LinesLock lock(*this);
    lines()->foldAll();
}

void CodeEditor::UnfoldAllLines() {
    if (!EnableLineFoldings()) return;
    LinesLock lock(*this);
    lines()->unfoldAll();
}

CodeEditor::Int CodeEditor::OpeningBlockLineForLine(Int line) {
    const auto lineManager = lines();
    const Int enclosing = lineManager->previousBlockStartLine(line, true);
    if (enclosing >= 0) return enclosing;
    const auto textLine = lineManager->getLine(line);
    return textLine && textLine->isBlockStart() ? line : -1;
}
