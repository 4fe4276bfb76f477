// The gutter: its picture and background, and the cell of each repainted line.

#include "editor/control/paint_test_support.h"

namespace paint_test {
namespace {

using render_test::FoldMarkerWidth;
using render_test::RowHeight;

class GutterTest : public PaintTest {
protected:
    // The DrawString call of a line number.
    static const DrawCall* Number(PaintEditor& editor, int number) {
        // StringCall yields null when the gutter drew no string with that text, which is how the
        // tests tell which numbers were painted.
        return StringCall(editor.GutterGraphics(), std::to_string(number));
    }
};

TEST_F(GutterTest, TheBackgroundIsPaintedWholeOnAFullRefreshOrAfterAVerticalScroll) {
    auto editor = MakePaintEditor(NumberedLines(30));
    Paint(*editor);
    auto& gutter = editor->GutterGraphics();
    const double width = static_cast<double>(editor->LineNumOffset());
    ASSERT_EQ(gutter.Width(), width);
    ASSERT_EQ(gutter.Height(), 160);
    // Without folding the strip is 0 wide; the number area and the separation line.
    ASSERT_GE(gutter.calls.size(), 3u);
    // calls[0] is the zero-wide strip, so calls[1] is the background fill covering the whole
    // gutter.
    EXPECT_EQ(gutter.calls[1].color, editor->GutterBackgroundColor());
    EXPECT_EQ(gutter.calls[1].width, width);
    EXPECT_EQ(gutter.calls[1].height, 160);
    EXPECT_EQ(gutter.calls[2].kind, DrawCall::Kind::Line);
    // The separation line sits on the gutter's rightmost pixel column, width - 1.
    EXPECT_EQ(gutter.calls[2].x, width - 1);
    EXPECT_EQ(gutter.calls[2].color, editor->GutterSeparationLineColor());
    // The cell never covers the separation line.
    EXPECT_EQ(FillsIn(gutter, editor->GutterBackgroundColor())[1].width, width - 1);

    gutter.ClearCalls();
    editor->InvalidateLine(2);
    Paint(*editor);
    EXPECT_TRUE(CallsOf(gutter, DrawCall::Kind::Line).empty());
    ASSERT_NE(Number(*editor, 3), nullptr);
    EXPECT_EQ(Number(*editor, 4), nullptr);

    gutter.ClearCalls();
    // A vertical scroll repaints the whole gutter, separation line included, and lastDrawnTopLine
    // records the new top row.
    editor->SetScrollPosition(1);
    Paint(*editor);
    EXPECT_EQ(CallsOf(gutter, DrawCall::Kind::Line).size(), 1u);
    EXPECT_EQ(editor->lastDrawnTopLine, 1);
    // Line 0 scrolled off: the top row shows "2".
    const DrawCall* top = Number(*editor, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_LT(top->y, RowHeight);
    // The gutter is drawn over the buffer's left end.
    EXPECT_EQ(CallsOf(editor->BackBuffer(), DrawCall::Kind::Picture).back().picture,
              editor->Gutter.get());
}

TEST_F(GutterTest, NumbersAreRightAlignedAndTheCaretLinesIsBoldOnADarkerCell) {
    auto editor = MakePaintEditor(NumberedLines(12));
    editor->changeSelection(editor->CharPosAtLineNum(7), 0, false);
    Paint(*editor);
    auto& gutter = editor->GutterGraphics();
    const double width = static_cast<double>(editor->LineNumOffset());
    // The expected cell colour is built with DarkerColor from the same base and amount, so the
    // test follows whatever DarkerColor computes.
    const platform::Color darker = CodeEditorGlobals::DarkerColor(0xEEEEEE, 20);
    const auto caretCells = FillsIn(gutter, darker);
    ASSERT_EQ(caretCells.size(), 1u);
    EXPECT_EQ(caretCells[0].x, 0);
    EXPECT_EQ(caretCells[0].y, 7 * RowHeight);
    EXPECT_EQ(caretCells[0].width, width - 1);
    EXPECT_EQ(caretCells[0].height, RowHeight);

    const DrawCall* caretNumber = Number(*editor, 8);
    ASSERT_NE(caretNumber, nullptr);
    EXPECT_TRUE(caretNumber->font.bold);
    EXPECT_EQ(caretNumber->color, editor->LineNumbersColor());
    // Numbers are right-aligned 2 pixels from the gutter's edge, so a single digit starts one
    // character width further left.
    EXPECT_EQ(caretNumber->x, width - 2 - FakeGraphics::DefaultCharWidth);
    // Baseline: the row's bottom less half of what the row has beyond the ascent.
    EXPECT_EQ(caretNumber->y, 7 * RowHeight + 15 - (RowHeight - 12) / 2.0);
    const DrawCall* two = Number(*editor, 10);
    ASSERT_NE(two, nullptr);
    EXPECT_FALSE(two->font.bold);
    // "10" has two digits and so starts two character widths left of that edge.
    EXPECT_EQ(two->x, width - 2 - 2 * FakeGraphics::DefaultCharWidth);
    ASSERT_NE(Number(*editor, 9), nullptr);
    EXPECT_FALSE(Number(*editor, 9)->font.bold) << "the line after the caret's";
}

TEST_F(GutterTest, AModifiedLineHasABarWhileDirtyLinesAreShown) {
    auto editor = MakePaintEditor("one\ntwo\nthree");
    editor->Insert(editor->CharPosAtLineNum(1), "x");
    ASSERT_TRUE(editor->lines()->getLine(1)->isDirty);
    const double width = static_cast<double>(editor->LineNumOffset());
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        editor->SetDisplayDirtyLines(shown);
        Paint(*editor);
        const auto bars = FillsIn(editor->GutterGraphics(), editor->DirtyLinesColor());
        ASSERT_EQ(bars.size(), shown ? 1u : 0u);
        if (shown) {
            // The bar is 3 pixels wide and ends at width - 1, just left of the separation line.
            EXPECT_EQ(bars[0].x, width - 4);
            EXPECT_EQ(bars[0].y, RowHeight);
            EXPECT_EQ(bars[0].width, 3);
            EXPECT_EQ(bars[0].height, RowHeight);
        }
        editor->GutterGraphics().ClearCalls();
    }
}

TEST_F(GutterTest, BookmarksAndIconsTakeTheirPlaces) {
    auto editor = MakePaintEditor("a\nb\nc\nd");
    auto own = std::make_shared<FakePicture>(12, 8, "own");
    auto icon = std::make_shared<FakePicture>(6, 5, "icon");
    editor->AddBookmark(0);
    editor->AddBookmark(1);
    editor->SetLineIcon(3, icon);
    editor->events.UseBookmarkIconForLine = [&](std::int64_t line) {
        return line == 1 ? own : nullptr;
    };
    Paint(*editor);
    auto& gutter = editor->GutterGraphics();
    const double width = static_cast<double>(editor->LineNumOffset());
    std::vector<DrawCall> pictures = CallsOf(gutter, DrawCall::Kind::Picture);
    ASSERT_EQ(pictures.size(), 3u);
    // A handler's none keeps the shared picture; its picture replaces it; both keep the number.
    EXPECT_EQ(pictures[0].picture, CodeEditor::BookmarkImage());
    EXPECT_EQ(pictures[0].x, 0);
    // Pictures are centred vertically within the text height of 15: (15 - height) / 2 from the
    // row's top.
    EXPECT_EQ(pictures[0].y, (15 - CodeEditor::BookmarkImage()->Height()) / 2.0);
    EXPECT_EQ(pictures[1].picture, own.get());
    EXPECT_EQ(pictures[1].y, RowHeight + (15 - 8) / 2.0);
    EXPECT_NE(Number(*editor, 1), nullptr);
    EXPECT_NE(Number(*editor, 2), nullptr);
    // The icon stands right-aligned in place of the number.
    EXPECT_EQ(pictures[2].picture, icon.get());
    // The icon is right-aligned: its 6-pixel width plus the 2-pixel edge gap is taken from the
    // gutter width.
    EXPECT_EQ(pictures[2].x, width - 6 - 2);
    EXPECT_EQ(pictures[2].y, 3 * RowHeight + (15 - 5) / 2.0);
    EXPECT_EQ(Number(*editor, 4), nullptr);
    EXPECT_NE(Number(*editor, 3), nullptr);
}

TEST_F(GutterTest, ABookmarkPastTheLastLineIsDrawnOnceALineHasItsIndex) {
    auto editor = MakePaintEditor("a\nb");
    for (const std::int64_t line : {std::int64_t{3}, std::int64_t{-1}, INT64_MAX})
        editor->AddBookmark(line);
    Paint(*editor);
    auto& gutter = editor->GutterGraphics();
    EXPECT_TRUE(CallsOf(gutter, DrawCall::Kind::Picture).empty());
    EXPECT_NE(Number(*editor, 2), nullptr);

    gutter.ClearCalls();
    // After the insertion there are four lines, so the bookmark on index 3 now has a row and is
    // the only one drawn.
    editor->Insert(editor->TextLength(), "\nc\nd");
    Paint(*editor);
    const std::vector<DrawCall> pictures = CallsOf(gutter, DrawCall::Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].picture, CodeEditor::BookmarkImage());
    EXPECT_EQ(pictures[0].y, 3 * RowHeight + (15 - CodeEditor::BookmarkImage()->Height()) / 2.0);
}

TEST_F(GutterTest, FoldMarkersShowTheBlocksInTheStrip) {
    auto editor = MakePaintEditor("a {\n  b {\n  }\n}\nc {\n}");
    editor->SetEnableLineFoldings(true);
    render_test::MarkBlocks(*editor);
    editor->ToggleLineFold(4);
    Paint(*editor);
    auto& gutter = editor->GutterGraphics();
    const double width = static_cast<double>(editor->LineNumOffset());
    const double strip = FoldMarkerWidth + 2;
    const platform::Color stripColour = CodeEditorGlobals::LighterColor(0xEEEEEE, 10);
    // calls[0] fills the marker strip on the right edge in a lighter shade of the same base.
    ASSERT_EQ(gutter.calls[0].color, stripColour);
    EXPECT_EQ(gutter.calls[0].x, width - strip);
    EXPECT_EQ(gutter.calls[0].width, strip);
    // Numbers stand left of the strip.
    EXPECT_EQ(Number(*editor, 1)->x, width - 2 - FakeGraphics::DefaultCharWidth - strip);

    std::vector<std::pair<const platform::Picture*, double>> markers;
    for (const DrawCall& call : CallsOf(gutter, DrawCall::Kind::Picture)) {
        markers.emplace_back(call.picture, call.y);
        EXPECT_EQ(call.x, width - FoldMarkerWidth - 2);
    }
    // From the line reference (the row's top + the text height 15) less a row.
    const double centre = 15 - RowHeight + (RowHeight - 9) / 2.0 + 1;
    const std::vector<std::pair<const platform::Picture*, double>> expected = {
        {CodeEditor::BlockStartImage(), centre},
        {CodeEditor::BlockStartImage(), RowHeight + centre},
        {CodeEditor::BlockEndImage(), 2 * RowHeight + centre},
        {CodeEditor::BlockEndImage(), 3 * RowHeight + centre},
        {CodeEditor::BlockFoldedImage(), 4 * RowHeight + centre},
    };
    EXPECT_EQ(markers, expected);
}

TEST_F(GutterTest, ANewNumberFontShowsAtTheNextPaint) {
    auto editor = MakePaintEditor("a\nb");
    Paint(*editor);
    const platform::Picture* picture = editor->Gutter.get();
    const std::int64_t width = editor->LineNumOffset();
    editor->SetLineNumbersTextFont("Courier New");
    editor->SetLineNumbersTextSize(11);
    // The width cannot change here, so the picture is kept and only the font drawn into it
    // differs.
    ASSERT_EQ(editor->LineNumOffset(), width) << "the fake measures every font alike";
    editor->GutterGraphics().ClearCalls();
    Paint(*editor);
    EXPECT_EQ(editor->Gutter.get(), picture) << "the same picture";
    const DrawCall* number = Number(*editor, 2);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->font.name, "Courier New");
    EXPECT_EQ(number->font.size, 11);
}

TEST_F(GutterTest, ATenthLineWidensTheGutterAndItsPicture) {
    auto editor = MakePaintEditor(NumberedLines(9));
    Paint(*editor);
    const int narrow = editor->Gutter->Width();
    EXPECT_EQ(narrow, editor->LineNumOffset());
    // The tenth line needs a two-digit number "10", so the gutter and its picture grow by one
    // character width.
    editor->AppendText("\nline 9");
    Paint(*editor);
    EXPECT_EQ(editor->Gutter->Width(), narrow + render_test::CharWidth);
    EXPECT_EQ(editor->Gutter->Width(), editor->LineNumOffset());
    const DrawCall* ten = Number(*editor, 10);
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->x, editor->LineNumOffset() - 2 - 2 * FakeGraphics::DefaultCharWidth);
}

TEST_F(GutterTest, WithoutLineNumbersThereIsNoGutter) {
    auto editor = MakePaintEditor("first\nsecond");
    // With no line numbers there is no gutter picture, LineNumOffset is 0 and the text starts at
    // the left margin.
    editor->SetDisplayLineNumbers(false);
    auto screen = Paint(*editor);
    EXPECT_FALSE(editor->Gutter);
    EXPECT_EQ(editor->LineNumOffset(), 0);
    const DrawCall* text = StringCall(editor->BackBuffer(), "first");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, editor->LeftMarginOffset());
    EXPECT_EQ(StringCall(editor->BackBuffer(), "1"), nullptr);
}

}  // namespace
}  // namespace paint_test
