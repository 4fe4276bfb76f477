// The gutter: its own picture, drawn over the back buffer's left end after the lines, with a
// cell per repainted line (number, caret line, modified-line bar, bookmark or icon, fold
// markers).

#include <string>

#include "editor/control/code_editor.h"
#include "editor/control/code_editor_paint_pass.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/text_line.h"

// The gutter picture is rebuilt when it is missing or no longer matches the back buffer's height
// and the gutter width. Without a graphics system it returns before setting pass.gG, and
// paintGutterCell then draws nothing.
void CodeEditor::prepareGutter(PaintPass& pass) {
    const platform::Graphics& gr = *pass.gr;
    const Int width = pass.gutterWidth;
    if (!Gutter || Gutter->Height() != gr.Height() || Gutter->Width() != width) {
        if (!platform::hasGraphicsSystem()) return;
        Gutter = platform::graphicsSystem().NewPicture(static_cast<int>(width), gr.Height(), 32);
    }
    platform::Graphics& gG = Gutter->graphics();
    // Set at every paint, so a new number font shows at once even when the width stays.
    gG.SetTextFont(mLinenumberstextfont);
    gG.SetTextSize(static_cast<double>(mLinenumberstextsize));
    gG.SetBold(false);
    gG.SetItalic(false);
    gG.SetUnderline(false);
    pass.gG = &gG;

    // The whole background is filled only on a full paint or after a vertical scroll. Otherwise
    // each repainted cell covers just its own row. The fold strip is 10 lighter than the gutter,
    // and a separator line occupies the rightmost pixel column.
    if (pass.full || lastDrawnTopLine != mscrollPosition) {
        const auto height = static_cast<double>(gr.Height());
        const auto strip = static_cast<double>(pass.foldStrip);
        const auto w = static_cast<double>(width);
        gG.SetForeColor(CodeEditorGlobals::LighterColor(mGutterBackgroundColor, 10));
        gG.FillRect(w - strip, 0, strip, height);
        gG.SetForeColor(mGutterBackgroundColor);
        gG.FillRect(0, 0, w - strip, height);
        gG.SetForeColor(mGutterSeparationLineColor);
        gG.DrawLine(w - 1, 0, w - 1, height);
        lastDrawnTopLine = mscrollPosition;
    }
}

// Each layer overwrites the one before, in this order: fold strip, row background (20 darker, with
// a bold number, on the caret line), a 3-pixel dirty bar, the bookmark at the left, then either
// the line's icon or its number, and last the fold markers. pass.y is the bottom of the row and
// pass.h its height.
void CodeEditor::paintGutterCell(PaintPass& pass, Int lineIndex, TextLine& line) {
    if (!pass.gG) return;
    platform::Graphics& gG = *pass.gG;
    const double top = pass.y - pass.h;
    const auto width = static_cast<double>(pass.gutterWidth);
    const auto strip = static_cast<double>(pass.foldStrip);
    const double row = pass.rowHeight;

    if (EnableLineFoldings()) {
        gG.SetForeColor(CodeEditorGlobals::LighterColor(mGutterBackgroundColor, 10));
        // This fill sits one pixel left of the strip drawn in prepareGutter, so the separator line
        // at the right edge survives.
        gG.FillRect(width - strip - 1, top, strip, row);
    }
    if (lineIndex == mCaretline) {
        gG.SetForeColor(CodeEditorGlobals::DarkerColor(mGutterBackgroundColor, 20));
        gG.FillRect(0, top, width - 1 - strip, row);
        gG.SetBold(true);
    } else {
        gG.SetForeColor(mGutterBackgroundColor);
        gG.FillRect(0, top, width - 1 - strip, row);
    }
    if (mDisplaydirtylines && line.isDirty) {
        gG.SetForeColor(mDirtylinescolor);
        gG.FillRect(width - 4, top, 3, row);
    }
    if (mBookmarktable && mBookmarktable->count(lineIndex) != 0) {
        std::shared_ptr<platform::Picture> chosen;
        if (events.UseBookmarkIconForLine) chosen = events.UseBookmarkIconForLine(lineIndex);
        const platform::Picture* picture = chosen ? chosen.get() : BookmarkImage();
        if (picture) gG.DrawPicture(*picture, 0, top + (pass.h - picture->Height()) / 2.0);
    }
    if (const auto icon = line.icon()) {
        gG.DrawPicture(*icon, width - icon->Width() - 2 - strip,
                       top + (pass.h - icon->Height()) / 2.0);
    } else {
        gG.SetForeColor(mLineNumbersColor);
        // Line numbers count from 1.
        const std::string number = std::to_string(lineIndex + 1);
        const double x = width - 2 - gG.StringWidth(number) - strip;
        // This centres the number vertically: with an 18-pixel row and ascent 12, the baseline
        // sits 3 pixels above the row bottom.
        gG.DrawString(number, x, pass.y - (row - gG.TextAscent()) / 2.0);
    }
    if (EnableLineFoldings()) {
        const auto drawMarker = [&](const platform::Picture* marker) {
            if (!marker) return;
            gG.DrawPicture(*marker, width - marker->Width() - 2,
                           (pass.y - row) + (row - marker->Height()) / 2.0 + 1);
        };
        // A line that both starts and ends a block gets both markers in the same place, with the
        // end marker drawn last.
        if (line.isBlockStart()) drawMarker(line.folded ? BlockFoldedImage() : BlockStartImage());
        if (line.isBlockEnd()) drawMarker(BlockEndImage());
    }
    // Bold is reset so the next cell's number is not drawn bold.
    gG.SetBold(false);
}
