// One line's band: background, ranges and selection under the text, the host's drawing, the
// text, a folded block's end and the inline completion.

#include "editor/control/paint_test_support.h"
#include "editor/model/code_editor_pictures.h"

namespace paint_test {
namespace {

using render_test::RowHeight;

// Adds one helper that reads a character offset's x from the editor's own layout, so the expected
// fill edges follow the measured text and are not fixed pixel counts.
class LinePaintingTest : public PaintTest {
protected:
    double XAt(PaintEditor& editor, std::int64_t offset) {
        // Only the x that XYAtCharPos writes is returned; the y out-parameter is thrown away.
        double x = 0;
        double y = 0;
        editor.XYAtCharPos(offset, x, y);
        return x;
    }
};

TEST_F(LinePaintingTest, ASelectionOverThreeLinesFillsEachLineByItsPlace) {
    auto editor = MakePaintEditor(NumberedLines(8));
    editor->hasFocus = true;
    const platform::Color selection = editor->TextSelectionColor();
    const double gutter = static_cast<double>(editor->LineNumOffset());
    struct Case {
        const char* name;
        std::int64_t end;  // offset where the selection ends
        double lastWidth;  // the fill on line 5
    };
    const std::int64_t start = editor->CharPosAtLineNum(3) + 2;
    const std::int64_t middleOf5 = editor->CharPosAtLineNum(5) + 3;
    const std::int64_t startOf5 = editor->CharPosAtLineNum(5);
    const Case cases[] = {
        {"to the middle of line 5", middleOf5, XAt(*editor, middleOf5) - gutter},
        {"to the start of line 5", startOf5, static_cast<double>(editor->LeftMarginOffset())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->changeSelection(start, c.end - start, false);
        // Every line is invalidated before each paint so all three bands are drawn again for the
        // new selection. The buffer's calls are cleared at the end of the loop, so each case
        // counts only its own fills.
        editor->InvalidateAllLines();
        Paint(*editor);
        const auto fills = FillsIn(editor->BackBuffer(), selection);
        ASSERT_EQ(fills.size(), 3u);
        const double x1 = XAt(*editor, start);
        EXPECT_EQ(fills[0].x, x1);
        EXPECT_EQ(fills[0].y, 3 * RowHeight);
        EXPECT_EQ(fills[0].width, 400 - x1);
        EXPECT_EQ(fills[0].height, RowHeight);
        EXPECT_EQ(fills[1].x, gutter);
        EXPECT_EQ(fills[1].y, 4 * RowHeight);
        // A middle line is filled over the whole 400-pixel width, starting at the gutter.
        EXPECT_EQ(fills[1].width, 400);
        EXPECT_EQ(fills[2].x, gutter);
        EXPECT_EQ(fills[2].y, 5 * RowHeight);
        EXPECT_EQ(fills[2].width, c.lastWidth);
        editor->BackBuffer().ClearCalls();
    }
}

TEST_F(LinePaintingTest, WithoutTheFocusTheSelectionTurnsGreyButHighlightsKeepTheirColour) {
    auto editor = MakePaintEditor("find me here\nsecond");
    editor->HighlightCharacterRange(5, 2, 0x00FF00, false);
    editor->changeSelection(0, 4, false);
    // The unfocused selection colour is the background darkened by 30. The green range must show
    // exactly once in both states.
    const platform::Color grey = CodeEditorGlobals::DarkerColor(editor->BackColor(), 30);
    for (const bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "unfocused");
        editor->hasFocus = focused;
        editor->InvalidateAllLines();
        Paint(*editor);
        auto& buffer = editor->BackBuffer();
        EXPECT_EQ(FillsIn(buffer, 0x00FF00).size(), 1u);
        EXPECT_EQ(FillsIn(buffer, editor->TextSelectionColor()).size(), focused ? 1u : 0u);
        EXPECT_EQ(FillsIn(buffer, grey).size(), focused ? 0u : 1u);
        buffer.ClearCalls();
    }
}

TEST_F(LinePaintingTest, RoundedRangesAreRoundWhereTheyEnd) {
    auto editor = MakePaintEditor(NumberedLines(6));
    editor->HighlightCharacterRange(editor->CharPosAtLineNum(1) + 1, 3, 0x112233, true);
    const std::int64_t start = editor->CharPosAtLineNum(2) + 2;
    const std::int64_t end = editor->CharPosAtLineNum(4) + 3;
    editor->HighlightCharacterRange(start, end - start, 0x445566, true);
    Paint(*editor);
    auto& buffer = editor->BackBuffer();
    const double gutter = static_cast<double>(editor->LineNumOffset());

    const auto single = FillsIn(buffer, 0x112233);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].kind, DrawCall::Kind::FillRoundRect);
    EXPECT_EQ(single[0].arcWidth, 8);
    EXPECT_EQ(single[0].arcHeight, 8);
    EXPECT_EQ(single[0].width, 3 * render_test::CharWidth);

    const auto spread = FillsIn(buffer, 0x445566);
    ASSERT_EQ(spread.size(), 3u);
    const double x1 = XAt(*editor, start);
    EXPECT_EQ(spread[0].kind, DrawCall::Kind::FillRoundRect);
    EXPECT_EQ(spread[0].x, x1);
    // The open side of each end piece reaches 10 pixels past the band: to the right for the first
    // piece and to the left of the gutter for the last.
    EXPECT_EQ(spread[0].width, 400 - x1 + 10);
    EXPECT_EQ(spread[1].kind, DrawCall::Kind::FillRect) << "the middle line is plain";
    EXPECT_EQ(spread[2].kind, DrawCall::Kind::FillRoundRect);
    EXPECT_EQ(spread[2].x, gutter - 10);
    EXPECT_EQ(spread[2].width, XAt(*editor, end) - gutter + 10);
}

TEST_F(LinePaintingTest, TheHostChoosesALinesBackgroundOnlyByAnsweringTrue) {
    auto editor = MakePaintEditor("zero\none\ntwo");
    editor->events.UseBackgroundColorForLine = [](std::int64_t line, platform::Color& color) {
        color = line == 1 ? 0xFFEEDD : 0x123456;
        return line == 1;
    };
    Paint(*editor);
    const auto chosen = FillsIn(editor->BackBuffer(), 0xFFEEDD);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].y, RowHeight);
    // The chosen fill lies one row down and starts at the gutter, not at x 0.
    EXPECT_EQ(chosen[0].x, editor->LineNumOffset());
    EXPECT_TRUE(FillsIn(editor->BackBuffer(), 0x123456).empty());
}

TEST_F(LinePaintingTest, TheHostDrawsBelowAndAboveTheTextOfEachBand) {
    auto editor = MakePaintEditor("alpha\nbeta");
    std::vector<std::string> order;
    // Each below-hook gets the back buffer and the band's rectangle to the right of the gutter.
    // That rectangle is one pixel narrower than the rest of the 400-pixel width.
    editor->events.PaintBelowLine = [&](std::int64_t line, platform::Graphics& g, std::int64_t x,
                                        std::int64_t y, std::int64_t w, std::int64_t h) {
        order.push_back("below " + std::to_string(line));
        EXPECT_EQ(&g, &editor->BackBuffer());
        EXPECT_EQ(x, editor->LineNumOffset());
        EXPECT_EQ(y, line * RowHeight);
        EXPECT_EQ(w, 400 - editor->LineNumOffset() - 1);
        EXPECT_EQ(h, RowHeight);
        EXPECT_TRUE(editor->BackBuffer().DrawnStrings().empty() || line > 0);
    };
    editor->events.PaintAboveLine = [&](std::int64_t line, platform::Graphics&, std::int64_t,
                                        std::int64_t, std::int64_t, std::int64_t) {
        // The above-hook runs only after the band's own text is in the buffer.
        order.push_back("above " + std::to_string(line));
        EXPECT_NE(StringCall(editor->BackBuffer(), line == 0 ? "alpha" : "beta"), nullptr);
    };
    Paint(*editor);
    EXPECT_EQ(order, (std::vector<std::string>{"below 0", "above 0", "below 1", "above 1"}));
}

TEST_F(LinePaintingTest, AFoldedBlockShowsItsEndLineInItalicsAfterTheTrail) {
    auto editor = MakePaintEditor("a {\n  b\n  }\nc");
    editor->SetEnableLineFoldings(true);
    render_test::MarkBlocks(*editor);
    editor->ToggleLineFold(0);
    ASSERT_TRUE(editor->lines()->getLine(0)->folded);
    const auto end = editor->lines()->getLine(2);
    Paint(*editor);
    auto& buffer = editor->BackBuffer();
    const DrawCall* brace = StringCall(buffer, "}");
    ASSERT_NE(brace, nullptr);
    EXPECT_TRUE(brace->font.italic);
    const auto first = editor->lines()->getLine(0);
    const double x0 = static_cast<double>(editor->LeftMarginOffset() + editor->LineNumOffset());
    const double trail = CodeEditorGlobals::BlockFoldedTrailImage()->Width();
    // The end line's text starts after the folded line's width, the left margin and gutter, the
    // trail image and a 6-pixel gap.
    EXPECT_EQ(brace->x, static_cast<double>(first->TotalWidth()) + x0 + trail + 6);
    EXPECT_EQ(brace->y, 12) << "on the folded line's baseline";
    // Its leading white space is left out; the line's own state is as before.
    for (const DrawCall& call : buffer.calls) {
        // Strings are checked from one pixel left of the brace's x, so any piece drawn at the
        // brace's place is caught as well.
        if (call.kind == DrawCall::Kind::String && call.x > brace->x - 1) {
            EXPECT_EQ(call.text, "}");
        }
    }
    EXPECT_FALSE(end->Italic);
    // The line after the folded block is still drawn.
    EXPECT_NE(StringCall(buffer, "c"), nullptr);
}

TEST_F(LinePaintingTest, TheInlineCompletionShowsOnTheCaretLineWhileNothingIsSelected) {
    auto editor = MakePaintEditor("pri\nnext");
    editor->changeSelection(3, 0, false);
    // The suggestion's x comes from AutocompleteSuggestionInsertionX, set here to 60, and not from
    // the caret's measured x. It is drawn in grey 0xAAAAAA on the first line's baseline.
    editor->trailingSuggestion = "ntf";
    editor->AutocompleteSuggestionInsertionX = 60;
    Paint(*editor);
    const DrawCall* rest = StringCall(editor->BackBuffer(), "ntf");
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->color, 0xAAAAAAu);
    EXPECT_EQ(rest->x, 60);
    EXPECT_EQ(rest->y, 12);
    int shown = 0;
    // Counting every drawn string shows the suggestion appears once, although the second line is
    // painted too.
    for (const std::string& text : editor->BackBuffer().DrawnStrings()) shown += text == "ntf";
    EXPECT_EQ(shown, 1) << "on the caret's line only";

    // A one-character selection on the same line is enough to hide the suggestion entirely.
    editor->changeSelection(2, 1, false);
    editor->BackBuffer().ClearCalls();
    Paint(*editor);
    EXPECT_EQ(StringCall(editor->BackBuffer(), "ntf"), nullptr);
}

}  // namespace
}  // namespace paint_test
