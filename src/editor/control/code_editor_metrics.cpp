// The display properties and the metrics derived from them: line height, gutter width, the
// lines that fit and the right-margin position.

#include <algorithm>
#include <string>

#include "editor/control/code_editor.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "platform/printer_setup.h"

namespace {

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

void CodeEditor::SetBackColor(platform::Color color) {
    mBackColor = color;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetTextColor(platform::Color color) {
    mTextColor = color;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetTextFont(const std::string& name) {
    if (lowerAscii(name) == lowerAscii(mTextFont)) return;
    mTextFont = name;
    SetTextHeight(0);
    InvalidateAllLines();
    // The longest line is measured again in the new font, as a new size has it measured, so
    // that the horizontal scroll range follows the font.
    remeasureLongestLine();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    Redraw(false);
}

void CodeEditor::SetTextSize(Int size) {
    if (size == mTextSize) return;
    mTextSize = size;
    SetTextHeight(0);
    remeasureLongestLine();
    CalculateMaxHorizontalSB();
    CalculateMaxVerticalSB();
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetTextSelectionColor(platform::Color color) {
    if (color == 0 && platform::hasGraphicsSystem())
        color = platform::graphicsSystem().HighlightColor();
    mTextselectioncolor = color;
}

void CodeEditor::SetCaretColor(platform::Color color) {
    mCaretColor = color;
    Redraw(false);
}

void CodeEditor::SetBorder(bool on) {
    mDrawFrame = on;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetBorderColor(platform::Color color) {
    mFrameColor = color;
    Redraw(false);
}

void CodeEditor::SetDisplayLineNumbers(bool on) {
    mDisplayLineNumbers = on;
    updateDesiredColumn(-1);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetLineNumbersColor(platform::Color color) {
    mLineNumbersColor = color;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetLineNumbersTextFont(const std::string& name) {
    mLinenumberstextfont = name;
    SetLineNumOffset(0);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetLineNumbersTextSize(Int size) {
    mLinenumberstextsize = size;
    SetLineNumOffset(0);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetGutterBackgroundColor(platform::Color color) {
    mGutterBackgroundColor = color;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetGutterSeparationLineColor(platform::Color color) {
    mGutterSeparationLineColor = color;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetDisplayDirtyLines(bool on) {
    mDisplaydirtylines = on;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetDirtyLinesColor(platform::Color color) {
    mDirtylinescolor = color;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetDisplayInvisibleCharacters(bool on) {
    mDisplayInvisibleCharacters = on;
    updateDesiredColumn(-1);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetDisplayRightMarginMarker(bool on) {
    mDisplayrightmarginmarker = on;
    // The line's position is read here rather than by the paint.
    if (on) RightMarginAtPixel();
    Redraw(false);
}

void CodeEditor::SetRightMarginAtPixel(Int pixels) {
    mRightmargin = pixels;
    mRightMarginAsked = false;
    if (mDisplayrightmarginmarker) RightMarginAtPixel();
    Redraw(false);
}

CodeEditor::Int CodeEditor::RightMarginAtPixel() {
    if (mRightmargin == 0 && !mRightMarginAsked) {
        // Asked once: a system without a default printer answers 0 and is not asked again
        // until the property is written.
        mRightMarginAsked = true;
        if (platform::hasPrinterSetup())
            mRightmargin = platform::printerSetup().DefaultPrintableWidth();
    }
    return mRightmargin;
}

void CodeEditor::SetLeftMarginOffset(Int pixels) {
    mLeftMarginOffset = pixels;
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::SetTabWidth(Int width) {
    mTabwidth = std::max<Int>(width, 1);
    mIndentString.clear();
    // Every line's segments change: a highlighting run is stopped rather than waited for (it
    // must not replace segments meanwhile) and goes on afterwards with the lines it had left.
    const bool wasHighlighting = HighLighterTaskBusy();
    if (wasHighlighting) StopHighlighter();
    {
        LinesLock lock(*this);
        lines()->SetTabWidth(mTabwidth);
    }
    if (wasHighlighting) Highlight();
    updateDesiredColumn(-1);
    InvalidateAllLines();
    Redraw(false);
}

void CodeEditor::remeasureLongestLine() {
    lastLongestLineLength = 0;
    lastLongestLinePixels = 0;
    MaxLineLengthChanged(lines()->LongestLineIdx());
}

// --- Derived metrics ---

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
    mlineNumOffset += FoldingOffset();
    return mlineNumOffset;
}

void CodeEditor::SetLineNumOffset(Int) {
    mlineNumOffset = 0;
}

CodeEditor::Int CodeEditor::MaxVisibleLines() {
    // Control metrics belong to the main thread; the highlighter gets the last value.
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
