// Drawing the caret; it blinks by being drawn on every second paint that may show it.

#include "editor/control/code_editor.h"

std::weak_ptr<CodeEditor> CodeEditor::DragSource;

void CodeEditor::PaintCaret(Int offset, platform::Graphics& g, Int leftX) {
    if (!hasFocus && !DragSource.lock()) return;
    if (mSelLength > 0 && !DragTextSelection) return;
    CaretState = !CaretState;
    if (CaretState) return;

    double x = 0;
    double y = 0;
    if (offset == mCaretPos)
        XYAtCharPos(offset, mCaretline, x, y);
    else
        XYAtCharPos(offset, x, y);
    if (static_cast<double>(leftX) > x || y < 0) return;

    const int pen = g.PenSize();
    g.SetForeColor(mCaretColor);
    if (mThickInsertionPoint) g.SetPenSize(2);
    g.DrawLine(x - 1, y - 1, x - 1, y - TextHeight() + 1);
    g.SetPenSize(pen);
}
