// The paint: which lines are painted again, the back buffer, the walk over the visible lines
// and the overlays laid over the result.

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "editor/control/code_editor.h"
#include "editor/control/code_editor_paint_pass.h"
#include "editor/model/char_selection.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/text_line.h"

namespace {

// The line marks a paint took; put back when the paint ends by an exception, so that the
// next paint repaints the same lines.
class TakenMarks {
public:
    // The pending marks are swapped into an empty set under the guard, so lines marked during the
    // paint collect in a fresh set. The full-refresh flag is read and cleared in the same step.
    TakenMarks(std::mutex& guard, std::unique_ptr<LineMarks>& marks, std::atomic<bool>& fullRefresh)
        : mGuard(guard), mMarks(marks), mFullRefresh(fullRefresh) {
        std::lock_guard lock(mGuard);
        if (mMarks) mTaken.swap(*mMarks);
        full = mFullRefresh.exchange(false);
    }
    // The taken marks are merged into whatever gathered meanwhile, recreating the set if it was
    // reset. The full flag is only ever raised here, so a request made by another thread is never
    // lost.
    ~TakenMarks() {
        if (mKept) return;
        std::lock_guard lock(mGuard);
        if (!mMarks) mMarks = std::make_unique<LineMarks>();
        mMarks->Merge(mTaken);
        if (full) mFullRefresh = true;
    }
    TakenMarks(const TakenMarks&) = delete;
    TakenMarks& operator=(const TakenMarks&) = delete;

    bool Has(std::int64_t line) const { return mTaken.count(line) != 0; }
    // The paint got through: the marks are used up.
    void Keep() { mKept = true; }

    bool full = false;

private:
    std::mutex& mGuard;
    std::unique_ptr<LineMarks>& mMarks;
    std::atomic<bool>& mFullRefresh;
    LineMarks mTaken;
    bool mKept = false;
};

}  // namespace

void CodeEditor::Event_Paint(platform::Graphics& g) {
    drawContents(g);
}

// The lines lock is held for the whole paint. Marked and selected lines are painted into the back
// buffer, then the gutter, frame, overlays, buffer copy, bracket ring, margin line, caret and
// PaintOver handler follow in that order.
void CodeEditor::drawContents(platform::Graphics& g) {
    LinesLock lock(*this);
    updateIndentation();
    // This return comes before the marks are taken, so they wait for a paint with a real size.
    if (g.Height() <= 0 || g.Width() <= 0) return;

    // A new buffer starts blank, so every line is marked and the scroll ranges are recomputed for
    // the new size. Without a graphics system the buffer stays null, this branch runs on every
    // paint, and lines are painted straight onto g.
    if (!mBackBuffer || g.Width() != mBackBuffer->Width() || g.Height() != mBackBuffer->Height()) {
        if (platform::hasGraphicsSystem())
            mBackBuffer = platform::graphicsSystem().NewPicture(g.Width(), g.Height(), 32);
        CalculateMaxHorizontalSB();
        CalculateMaxVerticalSB();
        InvalidateAllLines();
    }
    // Taken after a new buffer marked every line; marks the highlighter adds from here on
    // wait for the next paint.
    TakenMarks marks(mInvalidLinesMutex, mInvalidlines, fullRefresh);

    PaintPass pass;
    pass.g = &g;
    pass.gr = mBackBuffer ? &mBackBuffer->graphics() : &g;
    pass.full = marks.full;
    pass.gutterWidth = LineNumOffset();
    pass.foldStrip = FoldingOffset();
    pass.rowHeight = TextHeight();
    platform::Graphics& gr = *pass.gr;

    if (mDisplayLineNumbers) prepareGutter(pass);

    const auto lineManager = lines();
    if (mSelLength <= 0) {
        // With nothing selected, every bound is -1.
        pass.selection = std::make_shared<CharSelection>(-1, -1, -1, -1, mTextselectioncolor);
    } else {
        pass.selection = std::make_shared<CharSelection>(
            mSelStart, mSelLength, lineManager->getLineNumberForOffset(mSelStart, 0),
            lineManager->getLineNumberForOffset(mSelStart + mSelLength, 0), mTextselectioncolor);
    }

    gr.SetTextSize(static_cast<double>(mTextSize));
    gr.SetTextFont(mTextFont);
    // The screen graphics also get the font, so the caret and the PaintOver handler measure in the
    // editor's font.
    if (&gr != &g) {
        g.SetTextSize(static_cast<double>(mTextSize));
        g.SetTextFont(mTextFont);
    }
    pass.h = gr.TextHeight();
    // With a left margin of 4, a gutter of 40 and a horizontal scroll of 100, text starts at x
    // -56.
    pass.x0 = static_cast<double>(mLeftMarginOffset + pass.gutterWidth - mScrollPositionX);
    pass.y = pass.h;

    Int first = mscrollPosition;
    Int last = 0;
    if (EnableLineFoldings()) {
        first = lineManager->getNumberOfLinesNeededToView(mscrollPosition);
        last = lineManager->Count() - 1;
    } else {
        last = std::min(lineManager->Count() - 1, mscrollPosition + MaxVisibleLines());
    }

    Int walked = 0;
    for (Int i = first; i <= last; ++i) {
        ++walked;
        const auto line = lineManager->getLine(i);
        // Hidden lines take no row but still count in walked.
        if (!line || !line->visible) continue;
        const bool repaint =
            pass.full || marks.Has(i) || pass.selection->IsLineIndexInRange(i) ||
            (previouslyDrawnSelection && previouslyDrawnSelection->IsLineIndexInRange(i));
        if (repaint) {
            paintLineBand(pass, i, *line);
            if (mDisplayLineNumbers) paintGutterCell(pass, i, *line);
        }
        pass.y += pass.rowHeight;
        // After the step, y - h is the top of the next row. The walk stops once that top is below
        // the surface.
        if (pass.y - pass.h > static_cast<double>(gr.Height())) break;
    }
    mVisibleLineRange->SetOffset(first);
    mVisibleLineRange->SetLength(walked);

    const double below = pass.y - pass.h;
    // Right of the gutter, the space under the last row is filled with the back colour, which
    // clears rows left over when the text shrinks.
    if (static_cast<double>(gr.Height()) > below) {
        gr.SetForeColor(mBackColor);
        gr.FillRect(static_cast<double>(pass.gutterWidth), below,
                    static_cast<double>(gr.Width() - pass.gutterWidth),
                    static_cast<double>(gr.Height()) - below);
    }

    // Kept only after every line is painted. An exception before this point restores the marks, so
    // the same lines are repainted next time.
    marks.Keep();
    previouslyDrawnSelection = pass.selection;

    // The bracket highlight is dropped and its line marked, so the next paint repaints that line
    // without it.
    if (MatchingBlockHighlight) {
        InvalidateLine(MatchingBlockHighlight->StartLine);
        MatchingBlockHighlight.reset();
    }
    if (mDisplayLineNumbers && Gutter) gr.DrawPicture(*Gutter, 0, 0);
    if (mDrawFrame) {
        gr.SetForeColor(mFrameColor);
        gr.DrawRect(0, 0, gr.Width(), gr.Height());
    }
    if (MouseOverBlock) {
        paintMouseOverBlock(pass);
    } else if (mBackBuffer) {
        g.DrawPicture(*mBackBuffer, 0, 0, g.Width(), g.Height(), 0, 0, mBackBuffer->Width(),
                      mBackBuffer->Height());
    }
    // The ring is drawn on the screen, not into the buffer, and only once per request: the
    // position is reset to -1 afterwards.
    if (blockBeginPosX >= 0) {
        PaintHighlightedBlock(g);
        blockBeginPosX = -1;
        blockBeginPosY = -1;
    }
    if (mDisplayrightmarginmarker && RightMarginAtPixel() > 0) {
        if (platform::Picture* marker = RightMarginLineImage()) {
            const Int x =
                RightMarginAtPixel() - mScrollPositionX + mLeftMarginOffset + pass.gutterWidth;
            // The 1x1 marker is stretched to a 1-pixel-wide, full-height line. A margin of 600
            // with no scroll, a left margin of 4 and a gutter of 40 puts it at x 644.
            g.DrawPicture(*marker, static_cast<double>(x), 0, 1, g.Height(), 0, 0, 1, 1);
        }
    }
    // During a drag, the caret shows the drop position.
    PaintCaret(DragSource.lock() ? DragTextPos : mCaretPos, g, pass.gutterWidth);
    if (events.PaintOver) events.PaintOver(g, pass.gutterWidth);
    mRedrawEverything = false;
    mRedrawCaret = false;
}

void CodeEditor::paintMouseOverBlock(PaintPass& pass) {
    // Without pictures there is nothing to dim with, and no buffer to show either.
    if (!platform::hasGraphicsSystem()) return;
    platform::Graphics& g = *pass.g;
    const int width = g.Width();
    const int height = g.Height();
    platform::Graphics* target = pass.gr;
    // The overlay goes on a copy, so the back buffer keeps no trace of it.
    std::unique_ptr<platform::Picture> copy;
    // Without a back buffer, target stays pass.gr, which is then g, so the overlay lands on the
    // screen directly.
    if (mBackBuffer) {
        copy = platform::graphicsSystem().NewPicture(width, height, 32);
        target = &copy->graphics();
        target->DrawPicture(*mBackBuffer, 0, 0, width, height, 0, 0, width, height);
    }
    const BlockOutline outline = *MouseOverBlock;
    // The overlay covers only the text area right of the gutter, and is at least 1 pixel wide.
    const auto overlayWidth = static_cast<int>(std::max<Int>(width - pass.gutterWidth, 1));
    auto overlay = platform::graphicsSystem().NewPicture(overlayWidth, height, 32);
    overlay->graphics().SetForeColor(0x000000);
    overlay->graphics().FillRect(0, 0, overlayWidth, height);

    // The mask holds one grey over the whole area, white inside the block's inner rounded
    // rectangle, and darker greys on the rims.
    platform::Graphics& mask = overlay->Mask(true)->graphics();
    const double x = static_cast<double>(outline.x);
    const double w = static_cast<double>(outline.w);
    // The inner rectangles are in whole pixels.
    const double xi = static_cast<double>(outline.x + 1);
    // An outline at y 20.5 with height 40 gives an inner top of 21 and an inner height of 38.
    const double yi = static_cast<double>(static_cast<Int>(outline.y + 1));
    const double wi = static_cast<double>(outline.w - 2);
    const double hi = static_cast<double>(static_cast<Int>(outline.h - 2));
    mask.SetForeColor(0xAAAAAA);
    mask.FillRect(0, 0, overlayWidth, height);
    mask.SetForeColor(0xFFFFFF);
    mask.FillRoundRect(xi, yi, wi, hi, 10, 10);
    mask.SetForeColor(0xA0A0A0);
    mask.DrawRoundRect(x, outline.y, w, outline.h, 6, 6);
    mask.SetForeColor(0x999999);
    mask.DrawRoundRect(x, outline.y, w, outline.h, 8, 8);
    mask.DrawRoundRect(xi, yi, wi, hi, 10, 10);
    mask.SetForeColor(0x888888);
    mask.DrawRoundRect(x, outline.y, w, outline.h, 10, 10);
    mask.DrawRoundRect(xi, yi, wi, hi, 8, 8);

    // The overlay is placed at the gutter edge, so outline.x counts from the start of the text
    // area.
    target->DrawPicture(*overlay, static_cast<double>(pass.gutterWidth), 0);
    if (copy) g.DrawPicture(*copy, 0, 0, width, height, 0, 0, width, height);
}
