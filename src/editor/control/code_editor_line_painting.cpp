// One line's band in the back buffer: background, highlighted ranges and selection, the
// host's drawing below and above, the text, a folded block's end and the inline completion.

#include <cmath>
#include <memory>
#include <vector>

#include "editor/control/code_editor.h"
#include "editor/control/code_editor_paint_pass.h"
#include "editor/model/char_selection.h"
#include "editor/model/char_selection_manager.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/code_editor_pictures.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"

namespace {

// Draws a block's end line after its folded first line, in italics; the line's own width
// and style are left as they were, since its paint here leaves out its indentation.
class BorrowedEndLine {
public:
    // Switches the line to italics and records its width and italic flag; the destructor restores
    // both, even when Paint throws.
    explicit BorrowedEndLine(TextLine& line)
        : mLine(line), mWidth(line.Width), mItalic(line.Italic) {
        mLine.Italic = true;
    }
    ~BorrowedEndLine() {
        mLine.Italic = mItalic;
        mLine.Width = mWidth;
    }
    BorrowedEndLine(const BorrowedEndLine&) = delete;
    BorrowedEndLine& operator=(const BorrowedEndLine&) = delete;

private:
    TextLine& mLine;
    float mWidth;
    bool mItalic;
};

}  // namespace

// Paints the band from its top, pass.y minus pass.h, in a fixed order: background, range fills,
// PaintBelowLine, text, PaintAboveLine, the folded end line and the inline completion. Each later
// step draws over the earlier ones.
void CodeEditor::paintLineBand(PaintPass& pass, Int lineIndex, TextLine& line) {
    platform::Graphics& gr = *pass.gr;
    const double top = pass.y - pass.h;
    const double baseline = top + gr.TextAscent();
    const double left = static_cast<double>(pass.gutterWidth);
    const double right = static_cast<double>(gr.Width());

    // The handler may set a colour; when it returns false, the editor's back colour is used.
    platform::Color background = mBackColor;
    if (events.UseBackgroundColorForLine &&
        !events.UseBackgroundColorForLine(lineIndex, background))
        background = mBackColor;
    gr.SetForeColor(background);
    gr.FillRect(left, top, right - left, pass.rowHeight);

    // Fill order: the highlighted ranges, then the line's highlighted words, then the selection,
    // then the matching block, so later fills cover earlier ones.
    std::vector<std::shared_ptr<CharSelection>> ranges;
    if (mHighlightedRanges) ranges = mHighlightedRanges->SelectionsForLine(lineIndex);
    line.AppendHighlightedWords(ranges, lineIndex);
    ranges.push_back(pass.selection);
    if (MatchingBlockHighlight) ranges.push_back(MatchingBlockHighlight);

    const auto xAt = [&](Int offset) {
        double x = 0;
        double y = 0;
        XYAtCharPos(offset, lineIndex, x, y);
        return x;
    };
    // Without the focus the selection's band turns grey, too light for the white of selected
    // text: the text keeps its own colours there.
    const Int selLength = !hasFocus && pass.selection->LosesFocus ? 0 : mSelLength;
    for (const auto& range : ranges) {
        if (!range->IsLineIndexInRange(lineIndex)) continue;
        gr.SetForeColor(hasFocus || !range->LosesFocus
                            ? range->SelectionColor
                            : CodeEditorGlobals::DarkerColor(mBackColor, 30));
        const bool firstLine = lineIndex == range->StartLine;
        const bool lastLine = lineIndex == range->EndLine;
        // A middle line of a multi-line range fills from the gutter edge, with its width reduced
        // by the line's visual indent.
        if (!firstLine && !lastLine) {
            const auto indent = static_cast<double>(line.VisualIndent(IndentVisually()));
            gr.FillRect(left, top, right - indent, pass.rowHeight);
        } else if (firstLine && !lastLine) {
            const double x1 = xAt(range->Offset());
            // The extra 10 pixels run past the band's right edge, so only the left corners show as
            // rounded; the last line mirrors this on the left.
            if (range->Rounded)
                gr.FillRoundRect(x1, top, right - x1 + 10, pass.rowHeight, 8, 8);
            else
                gr.FillRect(x1, top, right - x1, pass.rowHeight);
        } else if (lastLine && !firstLine) {
            const double x2 = xAt(range->EndOffset());
            if (range->Rounded)
                gr.FillRoundRect(left - 10, top, x2 - left + 10, pass.rowHeight, 8, 8);
            else
                gr.FillRect(left, top, x2 - left, pass.rowHeight);
        } else {
            const double x1 = xAt(range->Offset());
            const double x2 = xAt(range->EndOffset());
            if (range->Rounded)
                gr.FillRoundRect(x1, top, x2 - x1, pass.rowHeight, 8, 8);
            else
                gr.FillRect(x1, top, x2 - x1, pass.rowHeight);
        }
    }

    const auto bandTop = static_cast<Int>(top);
    // The width handed to the host leaves out the gutter and one pixel.
    const auto bandWidth = static_cast<Int>(gr.Width()) - pass.gutterWidth - 1;
    const auto bandHeight = static_cast<Int>(pass.rowHeight);
    if (events.PaintBelowLine)
        events.PaintBelowLine(lineIndex, gr, pass.gutterWidth, bandTop, bandWidth, bandHeight);

    GapBuffer& storage = *TextStorage();
    line.Paint(storage, gr, pass.x0, baseline, mTextColor, mDisplayInvisibleCharacters, mSelStart,
               selLength, true, IndentVisually());

    if (events.PaintAboveLine)
        events.PaintAboveLine(lineIndex, gr, pass.gutterWidth, bandTop, bandWidth, bandHeight);

    if (line.folded) {
        const auto lineManager = lines();
        if (const auto end =
                lineManager->getLine(lineManager->nextBlockEndLine(lineIndex, false))) {
            const platform::Picture* trail = CodeEditorGlobals::BlockFoldedTrailImage();
            // The end line starts past the folded line's width, the trail image's width and a
            // 6-pixel gap. It is drawn without invisible characters.
            const double x = static_cast<double>(line.TotalWidth()) + pass.x0 +
                             static_cast<double>(trail ? trail->Width() : 0) + 6;
            BorrowedEndLine borrowed(*end);
            end->Paint(storage, gr, x, baseline, mTextColor, false, mSelStart, selLength, false,
                       IndentVisually());
        }
    }

    // The inline completion shows only on the caret line with no selection, in plain grey at the x
    // recorded by autocomplete.
    if (mSelLength == 0 && lineIndex == mCaretline && !trailingSuggestion.empty()) {
        gr.SetBold(false);
        gr.SetItalic(false);
        gr.SetUnderline(false);
        gr.SetForeColor(0xAAAAAA);
        gr.DrawString(trailingSuggestion, AutocompleteSuggestionInsertionX, baseline);
    }
}
