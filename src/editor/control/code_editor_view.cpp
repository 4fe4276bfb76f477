// Repaint requests, display metrics, position geometry, scrolling and the caret blinker.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "editor/control/caret_blinker.h"
#include "editor/control/code_editor.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "editor/model/text_placeholder.h"
#include "platform/scroll_bar.h"
#include "platform/special_folders.h"
#include "platform/thread.h"

namespace {

// Width of the fold marker picture: the left half of its file (the right half is its mask).
// Read once it could be read; 0 while the file is missing.
int blockStartImageWidth() {
    static std::mutex guard;
    static int width = -1;
    std::lock_guard lock(guard);
    if (width < 0 && platform::hasGraphicsSystem()) {
        const auto picture = platform::graphicsSystem().OpenPicture(
            platform::SpecialFolders::Resources() / "blockStartMarker.png");
        if (picture) width = picture->Width() / 2;
    }
    return std::max(width, 0);
}

}  // namespace

bool CodeEditor::isWorkerThread() const {
    return platform::Thread::Current() != nullptr;
}

// --- Repaint requests ---

void CodeEditor::SetIgnoreRepaint(bool value) {
    if (mIgnoreRepaintCount < 0) mIgnoreRepaintCount = 0;
    if (value)
        ++mIgnoreRepaintCount;
    else if (mIgnoreRepaintCount > 0)
        --mIgnoreRepaintCount;
}

void CodeEditor::ForceHonorRepaint() {
    mIgnoreRepaintCount = 0;
}

void CodeEditor::Redraw(bool force) {
    if (IgnoreRepaint() && !force) return;
    SetIgnoreRepaint(false);
    mRedrawEverything = true;
    redrawThreadSafe();
}

void CodeEditor::redrawThreadSafe() {
    if (!isWorkerThread()) {
        if (mHost) mHost->InvalidateControl(true);
        return;
    }
    // Timers belong to the main thread: the worker's request is handed over there, and
    // requests made before the timer fires end in one firing.
    if (mRedrawRequested.exchange(true) || !platform::hasEventLoop()) return;
    platform::eventLoop().Post([weak = weak_from_this()] {
        const auto editor = weak.lock();
        if (!editor || editor->mWindowIsClosing) return;
        platform::EventLoop& loop = platform::eventLoop();
        if (editor->mRedrawTimer && editor->mRedrawTimerLoop != &loop)
            static_cast<void>(editor->mRedrawTimer.release());
        if (!editor->mRedrawTimer) {
            editor->mRedrawTimer = loop.CreateTimer([raw = editor.get()] { raw->redrawNow(); });
            editor->mRedrawTimerLoop = &loop;
        }
        editor->mRedrawTimer->Start(0, platform::Timer::Mode::Single);
    });
}

void CodeEditor::redrawNow() {
    mRedrawRequested = false;
    if (mHost) mHost->InvalidateControl(true);
}

void CodeEditor::InvalidateLine(Int lineIndex) {
    if (lineIndex < 0) fullRefresh = true;
    std::lock_guard lock(mInvalidLinesMutex);
    if (!mInvalidlines) mInvalidlines = std::make_unique<std::map<Int, bool>>();
    (*mInvalidlines)[lineIndex] = true;
}

std::map<CodeEditor::Int, bool>& CodeEditor::invalidLines() {
    std::lock_guard lock(mInvalidLinesMutex);
    if (!mInvalidlines) mInvalidlines = std::make_unique<std::map<Int, bool>>();
    return *mInvalidlines;
}

void CodeEditor::SetInvalidLines(std::unique_ptr<std::map<Int, bool>> marked) {
    std::lock_guard lock(mInvalidLinesMutex);
    mInvalidlines = std::move(marked);
}

void CodeEditor::Refresh(bool) {}

void CodeEditor::RefreshRect(Int, Int, Int, Int, bool) {}

// --- Caret blinking ---

void CodeEditor::enableBlinker(bool on) {
    if (!caretBlinker) return;
    if (on && !mReadOnly) {
        caretBlinker->SetMode(platform::Timer::Mode::Multiple);
        CaretState = true;
    } else {
        caretBlinker->SetMode(platform::Timer::Mode::Off);
        CaretState = false;
    }
}

void CodeEditor::RedrawCaret() {
    if (IgnoreRepaint() || mWindowIsClosing) return;
    Int first = mscrollPosition;
    if (EnableLineFoldings()) first = lines()->getNumberOfLinesNeededToView(mscrollPosition);
    if (mCaretline < first || first + mVisibleLineRange->Length() < mCaretline) return;
    mRedrawCaret = true;
    redrawThreadSafe();
}

// --- Metrics ---

platform::Picture* CodeEditor::tmpPicture() {
    if (!sharedTmpPicture) {
        if (!platform::hasGraphicsSystem()) return nullptr;
        sharedTmpPicture = platform::graphicsSystem().NewPicture(2, 2, 32);
    }
    platform::Graphics& g = sharedTmpPicture->graphics();
    g.SetTextFont(mTextFont);
    g.SetTextSize(static_cast<double>(mTextSize));
    g.SetBold(false);
    g.SetItalic(false);
    g.SetUnderline(false);
    return sharedTmpPicture.get();
}

double CodeEditor::TextHeight() {
    if (mTextHeight == 0) {
        if (platform::Picture* picture = tmpPicture())
            mTextHeight = static_cast<Int>(picture->graphics().TextHeight());
    }
    return static_cast<double>(mTextHeight) + 1;
}

void CodeEditor::SetTextHeight(double height) {
    mTextHeight = static_cast<Int>(height);
}

CodeEditor::Int CodeEditor::LineNumOffset() {
    if (!mDisplayLineNumbers) return 0;
    if (mlineNumOffset != 0) return mlineNumOffset;
    if (platform::Picture* picture = tmpPicture()) {
        platform::Graphics& g = picture->graphics();
        g.SetTextFont(mLinenumberstextfont);
        g.SetTextSize(static_cast<double>(mLinenumberstextsize));
        g.SetBold(true);
        mlineNumOffset = static_cast<Int>(g.StringWidth(std::to_string(lines()->Count())) + 10);
    }
    if (EnableLineFoldings()) mlineNumOffset += blockStartImageWidth() + 2;
    return mlineNumOffset;
}

void CodeEditor::SetLineNumOffset(Int) {
    mlineNumOffset = 0;
}

CodeEditor::Int CodeEditor::MaxVisibleLines() {
    if (isWorkerThread()) return mMaxVisibleLines;
    const double fit = static_cast<double>(mHeight) / TextHeight();
    const Int count = static_cast<Int>(std::min(fit, static_cast<double>(lines()->Count())));
    mMaxVisibleLines = count;
    return count;
}

std::shared_ptr<DataRange> CodeEditor::VisibleLineRange() {
    return mVisibleLineRange;
}

void CodeEditor::SetVisibleLineRange(std::shared_ptr<DataRange> range) {
    mVisibleLineRange = range ? std::move(range) : std::make_shared<DataRange>(0, 0);
}

CodeEditor::Int CodeEditor::FoldingOffset() {
    return EnableLineFoldings() ? blockStartImageWidth() + 2 : 0;
}

CodeEditor::Int CodeEditor::visibleAndHiddenLines() {
    Int result = MaxVisibleLines();
    if (EnableLineFoldings()) result += lines()->invisibleLines();
    return result;
}

// --- Position geometry ---

CodeEditor::Int CodeEditor::offsetForXPos(const std::shared_ptr<TextLine>& line, Int x) {
    const Int p = std::max<Int>(x - line->VisualIndent(IndentVisually()), 0);
    const auto segment = line->LocalSegmentForXPos(p);
    const Int lineLength = line->Length();
    Int position = lineLength;
    if (segment && std::dynamic_pointer_cast<TextPlaceholder>(segment)) {
        // A click lands in a placeholder's middle; dragging is the mouse code's and never set
        // here, so the click rule applies.
        position = segment->Offset() + segment->Length() / 2;
    } else if (platform::Picture* picture = tmpPicture()) {
        platform::Graphics& g = picture->graphics();
        GapBuffer& storage = *TextStorage();
        for (Int i = segment ? segment->Offset() : 0; i <= lineLength; ++i) {
            const Int w =
                static_cast<Int>(line->TextWidth(storage, g, mDisplayInvisibleCharacters, i));
            if (p <= w) {
                if (segment) {
                    g.SetBold(segment->Bold);
                    g.SetItalic(segment->Italic);
                    g.SetUnderline(segment->Underline);
                }
                const Int before = std::max<Int>(i - 1, 0);
                const Int cw = static_cast<Int>(g.StringWidth(
                    line->CharToDisplayAt(storage, before, mDisplayInvisibleCharacters)));
                position =
                    static_cast<double>(w) - static_cast<double>(cw) / 2 > static_cast<double>(p)
                        ? before
                        : i;
                break;
            }
        }
    } else {
        position = 0;
    }
    return line->Offset() + std::min(position, lineLength - line->delimiterLength);
}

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

// --- Scrolling ---

void CodeEditor::SetScrollbars(std::shared_ptr<platform::ScrollBar> horizontal,
                               std::shared_ptr<platform::ScrollBar> vertical) {
    horizontalSB = std::move(horizontal);
    verticalSB = std::move(vertical);
}

void CodeEditor::SetScrollPosition(Int row) {
    changeScrollValues(mScrollPositionX, row);
    Redraw(false);
}

void CodeEditor::SetScrollPositionX(Int pixels) {
    changeScrollValues(pixels, mscrollPosition);
    Redraw(false);
}

void CodeEditor::changeScrollValues(Int newX, Int newTop) {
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
        if (events.HorizontalScrollValueChanged) events.HorizontalScrollValueChanged();
        changed = true;
    }
    if (newTop != mscrollPosition) {
        const auto lineManager = lines();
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
    if (row < mscrollPosition)
        newTop = row;
    else if (span > 0 && mscrollPosition < row - span)
        newTop = row - span;
    double x = 0;
    double y = 0;
    XYAtCharPos(offset, lineIndex, x, y);
    if (x < static_cast<double>(LineNumOffset()) || x >= static_cast<double>(mWidth))
        newX = static_cast<Int>(static_cast<double>(mScrollPositionX) + x -
                                static_cast<double>(mWidth - RightScrollMargin));
    changeScrollValues(newX, newTop);
}

void CodeEditor::CalculateMaxHorizontalSB() {
    if (!horizontalSB) return;
    const Int total = static_cast<Int>(static_cast<double>(lastLongestLinePixels) +
                                       static_cast<double>(LineNumOffset() + RightScrollMargin));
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
    Int maximum = lineManager->Count() - visible;
    if (EnableLineFoldings()) maximum -= lineManager->invisibleLines();
    verticalSB->SetMaximum(maximum);
    verticalSB->SetPageStep(visible - 1);
}

void CodeEditor::LineCountChanged(Int) {
    SetLineNumOffset(0);
    if (events.LineCountChanged) events.LineCountChanged(lines()->Count());
    // The toolkit's bars belong to the main thread; the next main-thread change sets them.
    if (!isWorkerThread()) CalculateMaxVerticalSB();
    InvalidateAllLines();
}

void CodeEditor::MaxLineLengthChanged(Int lineIndex) {
    if (lineIndex < 0) return;
    const auto line = lines()->getLine(lineIndex);
    if (!line || std::llabs(line->Length() - lastLongestLineLength) < 2) return;
    lastLongestLineLength = line->Length();
    float width = 0;
    if (platform::Picture* picture = tmpPicture())
        width =
            line->TextWidth(*TextStorage(), picture->graphics(), mDisplayInvisibleCharacters, -1);
    if (width == lastLongestLinePixels) return;
    lastLongestLinePixels = width;
    if (events.MaxLineLengthChanged) events.MaxLineLengthChanged(width);
    CalculateMaxHorizontalSB();
}
