/*
 * Tests how the code editor control works out and caches its display metrics: the effects of each
 * display property's setter, the gutter width, the line height, the number of visible rows and the
 * right margin. Each test builds an editor with the RenderTest fixture and then changes the
 * measuring fake's character width or text height. A later read that still gives the old value
 * shows the metric was cached and not measured again. A table of setter cases drives one loop,
 * which checks per property whether every line is marked, whether the host is invalidated and
 * which caches are dropped. The later tests cover worker-thread reads of the visible-row count and
 * the right margin taken from the printer setup.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/control/render_test_support.h"
#include "platform/thread.h"

namespace {

using render_test::CharWidth;
using render_test::CountingPrinterSetup;
using render_test::RenderEditor;
using render_test::RenderTest;
using render_test::RowHeight;

class MetricsTest : public RenderTest {
protected:
    // Returns the fake graphics behind the editor's scratch picture, which is the surface the
    // editor measures text on. The static_cast relies on the fixture having installed
    // FakeGraphics. Writing its charWidth or textHeight changes what the next measurement returns.
    testing_support::FakeGraphics& Measuring(RenderEditor& editor) {
        return static_cast<testing_support::FakeGraphics&>(editor.tmpPicture()->graphics());
    }
};

// Describes one property write. allLines expects the -1 whole-view mark in invalidLines. repaint
// expects the host's invalidation count to rise. heightCache expects the stored text height to be
// dropped, and gutterCache expects the gutter width to be measured again.
struct SetterCase {
    const char* name;
    std::function<void(RenderEditor&)> set;
    bool allLines;
    bool repaint;
    bool heightCache;
    bool gutterCache;
};

// What a write of each display property does to the view.
const SetterCase setterCases[] = {
    {"BackColor", [](RenderEditor& e) { e.SetBackColor(0x123456); }, true, true, false, false},
    {"Border", [](RenderEditor& e) { e.SetBorder(true); }, true, true, false, false},
    {"BorderColor", [](RenderEditor& e) { e.SetBorderColor(1); }, false, true, false, false},
    {"CaretColor", [](RenderEditor& e) { e.SetCaretColor(1); }, false, true, false, false},
    {"DirtyLinesColor", [](RenderEditor& e) { e.SetDirtyLinesColor(1); }, true, true, false, false},
    {"DisplayDirtyLines", [](RenderEditor& e) { e.SetDisplayDirtyLines(false); }, true, true, false,
     false},
    {"DisplayInvisibleCharacters", [](RenderEditor& e) { e.SetDisplayInvisibleCharacters(true); },
     true, true, false, false},
    {"DisplayLineNumbers", [](RenderEditor& e) { e.SetDisplayLineNumbers(true); }, true, true,
     false, false},
    {"DisplayRightMarginMarker", [](RenderEditor& e) { e.SetDisplayRightMarginMarker(true); },
     false, true, false, false},
    {"GutterBackgroundColor", [](RenderEditor& e) { e.SetGutterBackgroundColor(1); }, true, true,
     false, false},
    {"GutterSeparationLineColor", [](RenderEditor& e) { e.SetGutterSeparationLineColor(1); }, true,
     true, false, false},
    {"LeftMarginOffset", [](RenderEditor& e) { e.SetLeftMarginOffset(7); }, true, true, false,
     false},
    {"LineNumbersColor", [](RenderEditor& e) { e.SetLineNumbersColor(1); }, true, true, false,
     false},
    {"LineNumbersTextFont", [](RenderEditor& e) { e.SetLineNumbersTextFont("System"); }, true, true,
     false, true},
    {"LineNumbersTextSize", [](RenderEditor& e) { e.SetLineNumbersTextSize(9); }, true, true, false,
     true},
    {"RightMarginAtPixel", [](RenderEditor& e) { e.SetRightMarginAtPixel(300); }, false, true,
     false, false},
    {"TabWidth", [](RenderEditor& e) { e.SetTabWidth(4); }, true, true, false, false},
    {"TextColor", [](RenderEditor& e) { e.SetTextColor(1); }, true, true, false, false},
    {"TextFont, new name", [](RenderEditor& e) { e.SetTextFont("Courier New"); }, true, true, true,
     false},
    {"TextFont, same name in other case", [](RenderEditor& e) { e.SetTextFont("SYSTEM"); }, false,
     false, false, false},
    {"TextSelectionColor", [](RenderEditor& e) { e.SetTextSelectionColor(0x00FF00); }, false, false,
     false, false},
    {"TextSize, new size", [](RenderEditor& e) { e.SetTextSize(14); }, true, true, true, false},
    {"TextSize, same size", [](RenderEditor& e) { e.SetTextSize(12); }, false, false, false, false},
    {"ThickInsertionPoint", [](RenderEditor& e) { e.SetThickInsertionPoint(false); }, false, false,
     false, false},
};

// Each case gets a fresh editor, so one setter's cache drops cannot hide or fake another's.
TEST_F(MetricsTest, EachDisplaySetterClearsInvalidatesAndRepaintsAsItsPropertyAsks) {
    for (const SetterCase& c : setterCases) {
        SCOPED_TRACE(c.name);
        auto editor = MakeEditor();
        editor->SetText("one\ntwo");
        // These preconditions hold the defaults that the no-change cases rely on: "SYSTEM" is the
        // current font in another case, and 12 is the current size.
        ASSERT_EQ(editor->TextFont(), "System");
        ASSERT_EQ(editor->TextSize(), 12);
        ASSERT_TRUE(editor->DisplayLineNumbers());
        // The height tests read stored heights back as their whole part plus one (40 gives 41,
        // 15.7 gives 16), so 41 below means the stored height survived.
        editor->SetTextHeight(40);
        // "one\ntwo" has two lines and so a one-digit line number: one character width plus 10.
        ASSERT_EQ(editor->LineNumOffset(), CharWidth + 10);
        // Wider characters from here on show whether the gutter width is measured again.
        Measuring(*editor).charWidth = 2 * CharWidth;
        // Clearing the marks and noting the invalidation count means only the setter's own effects
        // are seen below.
        editor->SetInvalidLines(nullptr);
        const int repaints = host.invalidations;

        c.set(*editor);

        // -1 in invalidLines stands for the whole view, not for one line.
        EXPECT_EQ(editor->invalidLines().count(-1) == 1, c.allLines);
        EXPECT_EQ(host.invalidations > repaints, c.repaint);
        // A dropped height cache is measured again from the fake, which gives RowHeight; a kept
        // one still reads the 41 from SetTextHeight(40).
        EXPECT_EQ(editor->TextHeight(), c.heightCache ? RowHeight : 41);
        // Example: when the gutter is measured again at the doubled width, the result is 2 *
        // CharWidth + 10; when it is cached, it stays at CharWidth + 10.
        EXPECT_EQ(editor->LineNumOffset(), (c.gutterCache ? 2 * CharWidth : CharWidth) + 10);
    }
}

// With repaint suspended, a setter still marks every line but does not invalidate the host. After
// the suspension is lifted, one Redraw(false) gives exactly one invalidation.
TEST_F(MetricsTest, ASuspendedEditorStillMarksLinesButDoesNotRepaint) {
    auto editor = MakeEditor();
    editor->SetIgnoreRepaint(true);
    editor->SetInvalidLines(nullptr);
    const int repaints = host.invalidations;
    editor->SetBackColor(0x101010);
    EXPECT_EQ(host.invalidations, repaints);
    EXPECT_EQ(editor->invalidLines().count(-1), 1u);
    editor->SetIgnoreRepaint(false);
    editor->Redraw(false);
    EXPECT_EQ(host.invalidations, repaints + 1);
}

TEST_F(MetricsTest, ABlackSelectionColourStandsForTheSystemHighlight) {
    auto editor = MakeEditor();
    editor->SetTextSelectionColor(0x000000);
    // Black (0) is read back as the fixture graphics' highlight colour. Any other value, such as
    // 0x00AA00, is returned as written.
    EXPECT_EQ(editor->TextSelectionColor(), graphics.highlightColor);
    editor->SetTextSelectionColor(0x00AA00);
    EXPECT_EQ(editor->TextSelectionColor(), 0x00AA00u);
}

// 100 lines need three digits, so the gutter is 3 * CharWidth + 10. Writing 0 to LineNumOffset
// makes the next read measure it again.
TEST_F(MetricsTest, TheGutterFitsTheLineCountInBoldLineNumbersAndTheFoldStrip) {
    auto editor = MakeEditor();
    editor->SetText(NumberedLines(100));
    testing_support::FakeGraphics& measuring = Measuring(*editor);
    editor->SetLineNumOffset(0);
    EXPECT_EQ(editor->LineNumOffset(), 3 * CharWidth + 10);
    EXPECT_EQ(editor->GutterWidth(), editor->LineNumOffset());
    // The measurement uses the line-number font and size in bold, and then resets the scratch
    // graphics to plain so later measurements are not bold.
    const platform::Font used = measuring.CurrentFont();
    EXPECT_EQ(used.name, editor->LineNumbersTextFont());
    EXPECT_EQ(used.size, editor->LineNumbersTextSize());
    EXPECT_TRUE(used.bold);
    EXPECT_FALSE(editor->tmpPicture()->graphics().Bold()) << "the next fetch is plain again";

    editor->SetEnableLineFoldings(true);
    // The fold strip adds FoldMarkerWidth plus 2 pixels to the gutter.
    EXPECT_EQ(editor->LineNumOffset(), 3 * CharWidth + 10 + render_test::FoldMarkerWidth + 2);

    // Without line numbers there is no gutter; switched on again, the cached width returns.
    editor->SetDisplayLineNumbers(false);
    EXPECT_EQ(editor->LineNumOffset(), 0);
    EXPECT_EQ(editor->GutterWidth(), 0);
    // The wider characters set before line numbers come back on do not change the result, so the
    // stored width is reused rather than measured again.
    measuring.charWidth = 20;
    editor->SetDisplayLineNumbers(true);
    EXPECT_EQ(editor->LineNumOffset(), 3 * CharWidth + 10 + render_test::FoldMarkerWidth + 2);
}

// Nine lines need one digit. Inserting a tenth line needs two, and the gutter grows by one
// CharWidth without being reset by hand.
TEST_F(MetricsTest, ATenthLineWidensTheGutter) {
    auto editor = MakeEditor();
    editor->SetText(NumberedLines(9));
    EXPECT_EQ(editor->LineNumOffset(), CharWidth + 10);
    editor->Insert(editor->TextLength(), "\nline 9");
    ASSERT_EQ(editor->LineCount(), 10);
    EXPECT_EQ(editor->LineNumOffset(), 2 * CharWidth + 10);
}

// The stored height is kept until it is cleared. SetTextHeight(0) clears it, the next read
// measures the fake's 20 plus one to give 21, and the repeated read shows that 21 is now stored.
TEST_F(MetricsTest, TheLineHeightIsTheMeasuredHeightPlusOneUntilCleared) {
    auto editor = MakeEditor();
    EXPECT_EQ(editor->TextHeight(), RowHeight);
    editor->SetTextHeight(15.7);
    EXPECT_EQ(editor->TextHeight(), 16);
    Measuring(*editor).textHeight = 20;
    EXPECT_EQ(editor->TextHeight(), 16) << "a stored height is not measured again";
    editor->SetTextHeight(0);
    EXPECT_EQ(editor->TextHeight(), 21);
    EXPECT_EQ(editor->TextHeight(), 21);
}

// MaxVisibleLines counts only whole rows that fit and caps the count at the number of lines.
// Heights 102 and 96 both give 6, 400 pixels with 5 lines gives 5, and a height of 0 gives 0 even
// with one line.
TEST_F(MetricsTest, OnlyWholeRowsFitAndNeverMoreThanTheLines) {
    struct Case {
        int height;
        int lines;
        std::int64_t expected;
    };
    const Case cases[] = {
        {102, 20, 6},               // the partly shown seventh row does not count
        {96, 20, 6},  {400, 5, 5},  // fewer lines than fit
        {10, 20, 0},                // shorter than one row
        {0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        auto editor = MakeEditor(600, c.height);
        editor->SetText(NumberedLines(c.lines));
        EXPECT_EQ(editor->MaxVisibleLines(), c.expected);
    }
}

TEST_F(MetricsTest, TheHighlighterThreadReadsTheLastMainThreadCount) {
    // Reads MaxVisibleLines on a platform::Thread and pumps the main loop until the worker ends.
    // It returns what the worker saw, or -1 if the worker never wrote.
    auto readOnWorker = [&](CodeEditor& editor) {
        std::int64_t seen = -1;
        platform::Thread worker([&] { seen = editor.MaxVisibleLines(); });
        worker.Run();
        EXPECT_TRUE(PumpUntil([&] { return !worker.IsRunning(); }));
        return seen;
    };
    auto fresh = MakeBareEditor();
    fresh->Resize(600, 102);
    // An editor whose count was never computed on the main thread gives a worker 0.
    EXPECT_EQ(readOnWorker(*fresh), 0) << "nothing was computed on the main thread yet";

    auto editor = MakeEditor(600, 102);
    editor->SetText(NumberedLines(20));
    EXPECT_EQ(editor->MaxVisibleLines(), 6);
    editor->Resize(600, 200);
    // After a resize to 200 pixels, the worker still sees the 6 last computed on the main thread,
    // because it does not measure again.
    EXPECT_EQ(readOnWorker(*editor), 6) << "a worker never measures the control";
}

// CountingPrinterSetup counts page-width questions. The first read asks once and stores 540. A
// nonzero write is stored without asking. Writing 0 clears the value, so the next read asks again.
// A printer answer of 0 is also stored, so two reads cost one question, bringing the total to 3.
TEST_F(MetricsTest, TheRightMarginComesFromThePrinterSetupOnceUntilWrittenAgain) {
    CountingPrinterSetup printer;
    auto editor = MakeEditor();
    EXPECT_EQ(printer.questions, 0) << "the marker is off: nobody asked";
    EXPECT_EQ(editor->RightMarginAtPixel(), 540);
    EXPECT_EQ(editor->RightMarginAtPixel(), 540);
    EXPECT_EQ(printer.questions, 1);

    editor->SetRightMarginAtPixel(700);
    EXPECT_EQ(editor->RightMarginAtPixel(), 700);
    EXPECT_EQ(printer.questions, 1);

    printer.width = 612;
    editor->SetRightMarginAtPixel(0);
    EXPECT_EQ(editor->RightMarginAtPixel(), 612);
    EXPECT_EQ(printer.questions, 2);

    // A system without a printer answers 0 and is not asked at every read.
    printer.width = 0;
    editor->SetRightMarginAtPixel(0);
    EXPECT_EQ(editor->RightMarginAtPixel(), 0);
    EXPECT_EQ(editor->RightMarginAtPixel(), 0);
    EXPECT_EQ(printer.questions, 3);
}

// Once the marker is shown, turning it on or writing 0 asks the printer at once. The read that
// follows uses the stored 540 and asks nothing.
TEST_F(MetricsTest, ShowingTheMarginMarkerReadsThePrinterBeforeAnyPaint) {
    CountingPrinterSetup printer;
    auto editor = MakeEditor();
    editor->SetDisplayRightMarginMarker(true);
    EXPECT_EQ(printer.questions, 1);
    editor->SetRightMarginAtPixel(0);  // shown: asked again at once, not by the next paint
    EXPECT_EQ(printer.questions, 2);
    EXPECT_EQ(editor->RightMarginAtPixel(), 540);
    EXPECT_EQ(printer.questions, 2);
}

// With no CountingPrinterSetup in scope, the margin reads 0.
TEST_F(MetricsTest, WithoutAPrinterSetupTheMarginStaysUnread) {
    auto editor = MakeEditor();
    EXPECT_EQ(editor->RightMarginAtPixel(), 0);
}

TEST_F(MetricsTest, ANewFontOrSizeMeasuresTheLongestLineAgain) {
    for (const bool changeFont : {true, false}) {
        SCOPED_TRACE(changeFont ? "font" : "size");
        // The view is 200 wide, line numbers are off and RightScrollMargin is 0, so the horizontal
        // range depends only on the longest line and the view width.
        auto editor = MakeEditor(200);
        AttachBars(*editor);
        editor->SetDisplayLineNumbers(false);
        editor->RightScrollMargin = 0;
        editor->SetText("short\n" + std::string(50, 'x'));
        std::vector<float> reported;
        editor->events.MaxLineLengthChanged = [&](float width) { reported.push_back(width); };
        // The new font's characters are twice as wide.
        Measuring(*editor).charWidth = 2 * CharWidth;
        if (changeFont)
            editor->SetTextFont("Courier New");
        else
            editor->SetTextSize(24);
        // The 50-character line at the doubled width of 2 * CharWidth is reported once as 100 *
        // CharWidth. The scroll maximum is that width minus the 200-pixel view.
        EXPECT_EQ(reported, (std::vector<float>{100.0f * CharWidth}));
        EXPECT_EQ(horizontal->maximum, 100 * CharWidth - 200);
    }
}

}  // namespace
