/*
 * Tests the editor's scrolling: page and end commands, bringing an offset into view vertically
 * (also with folded blocks) and horizontally, clamping of scroll values, and the events and
 * repaints a change produces. It also covers how the bars' ranges and steps are derived, when the
 * longest line is measured again, and what a change in line count resets. HundredLines gives 100
 * lines in 30 rows with bars attached, so top rows run from 0 to 70. Record logs each scroll event
 * by name in the order it is raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/render_test_support.h"

namespace {

using render_test::CharWidth;
using render_test::RenderEditor;
using render_test::RenderTest;
using render_test::RowHeight;
using Int = std::int64_t;

class ScrollingTest : public RenderTest {
protected:
    // 100 numbered lines in a control 30 rows high, with the container's bars.
    std::shared_ptr<RenderEditor> HundredLines(int width = 500) {
        // 30 rows of RowHeight fit exactly, so MaxVisibleLines is 30.
        auto editor = MakeEditor(width, 30 * RowHeight);
        AttachBars(*editor);
        editor->SetText(NumberedLines(100));
        EXPECT_EQ(editor->MaxVisibleLines(), 30);
        return editor;
    }

    // Counts the scroll events of the editor.
    void Record(RenderEditor& editor) {
        // Appending names keeps the order in which the events were raised, so tests can compare
        // that order too.
        editor.events.HorizontalScrollValueChanged = [this] { raised.push_back("horizontal"); };
        editor.events.VerticalScrollValueChanged = [this] { raised.push_back("vertical"); };
        editor.events.ScrollValuesChanged = [this] { raised.push_back("scrolled"); };
    }

    std::vector<std::string> raised;
};

TEST_F(ScrollingTest, PageAndEndCommandsMoveByWholeScreensWithinTheText) {
    auto editor = HundredLines();
    // ScrollEnd goes to the highest top row, 100 - 30 = 70, and the bar follows.
    editor->ScrollEnd();
    EXPECT_EQ(editor->ScrollPosition(), 70);
    EXPECT_EQ(vertical->value, 70);
    editor->ScrollHome();
    EXPECT_EQ(editor->ScrollPosition(), 0);

    // A page moves a whole screen; the bar's own page step keeps one row of overlap.
    editor->PageDown();
    EXPECT_EQ(editor->ScrollPosition(), 30);
    EXPECT_EQ(vertical->pageStep, 29);
    EXPECT_EQ(vertical->maximum, 70);
    // 30 + 30 = 60, then 90 is clamped to 70.
    editor->PageDown();
    editor->PageDown();
    EXPECT_EQ(editor->ScrollPosition(), 70);
    // PageUp goes 70 to 40, then 10, then -20, which is clamped to 0.
    editor->PageUp();
    EXPECT_EQ(editor->ScrollPosition(), 40);
    editor->PageUp();
    editor->PageUp();
    EXPECT_EQ(editor->ScrollPosition(), 0);

    // A text whose rows all fit keeps its first row at the top.
    editor->SetText(NumberedLines(10));
    // 10 lines in 30 rows would put the highest top row at -20, which is clamped to 0.
    editor->ScrollEnd();
    EXPECT_EQ(editor->ScrollPosition(), 0);
}

TEST_F(ScrollingTest, BringingALineIntoViewMovesTheViewJustEnough) {
    auto editor = HundredLines();
    // Every case starts from top row 10, showing rows 10 to 39.
    const struct {
        Int line;
        Int top;
    } cases[] = {
        {50, 21},  // becomes the last row
        {5, 5},    // becomes the top row
        {39, 10},  // already the last row
        {10, 10},  // already the top row
    };
    for (const auto& c : cases) {
        editor->SetScrollPosition(10);
        editor->ViewToCharPos(editor->LineOffset(c.line));
        EXPECT_EQ(editor->ScrollPosition(), c.top) << "line " << c.line;
    }

    // With fewer than two rows fitting the view never moves down.
    editor->Resize(500, RowHeight);
    editor->SetScrollPosition(10);
    editor->ViewToCharPos(editor->LineOffset(50));
    EXPECT_EQ(editor->ScrollPosition(), 10);
    editor->ViewToCharPos(editor->LineOffset(5));
    EXPECT_EQ(editor->ScrollPosition(), 5);
}

TEST_F(ScrollingTest, WithFoldedBlocksTheLineComesIntoTheShownRows) {
    auto editor = MakeEditor(500, 10 * RowHeight);
    AttachBars(*editor);
    // Lines 2 to 41 form a block whose inside (3 to 41) folds away; 100 lines in all.
    std::string text = "a\nb\n{\n";
    for (int i = 3; i < 41; ++i) text += "inner " + std::to_string(i) + "\n";
    text += "}\n" + NumberedLines(58);
    editor->SetText(text);
    ASSERT_EQ(editor->LineCount(), 100);
    render_test::MarkBlocks(*editor);
    editor->SetEnableLineFoldings(true);
    ASSERT_EQ(editor->lines()->toggleLineFolding(2), 2);
    // 39 hidden lines leave 61 shown rows, so the top row can be at most 61 - 10 = 51.
    const Int hidden = editor->lines()->invisibleLines();
    ASSERT_EQ(hidden, 39);

    for (const Int line : {60, 99, 1, 42, 70}) {
        editor->ViewToCharPos(editor->LineOffset(line));
        // The line's index among shown rows must fall within the 10 rows starting at the top row,
        // whatever the line's position in the text.
        const Int row = editor->lines()->getNumberOfVisibleLinesUpToLine(line);
        EXPECT_GE(row, editor->ScrollPosition()) << "line " << line;
        EXPECT_LT(row, editor->ScrollPosition() + editor->MaxVisibleLines()) << "line " << line;
        EXPECT_LE(editor->ScrollPosition(), 100 - hidden - editor->MaxVisibleLines());
    }
}

TEST_F(ScrollingTest, AnOffsetBeyondEitherEdgeIsPlacedTheRightMarginFromTheRightEdge) {
    auto editor = MakeEditor(500, 10 * RowHeight);
    AttachBars(*editor);
    // No gutter, a left margin of 4 and a right scroll margin of 150 in a control 500 wide.
    editor->SetDisplayLineNumbers(false);
    editor->SetLeftMarginOffset(4);
    editor->RightScrollMargin = 150;
    editor->SetText(std::string(100, 'x') + "\nshort");
    ASSERT_EQ(editor->LineNumOffset(), 0);

    // The offset at control x 500 (4 + 62 characters) lands 150 pixels left of the edge.
    editor->ViewToCharPos(62);
    // Offset 62 is at x = 500, so the new horizontal position is 500 - (500 - 150) = 150, and the
    // bar takes the same value.
    EXPECT_EQ(editor->ScrollPositionX(), 150);
    EXPECT_EQ(horizontal->value, 150);

    // Left of the text area (over the gutter): 200 + x - 350 is negative and clamped to 0.
    editor->SetDisplayLineNumbers(true);
    const Int gutter = editor->LineNumOffset();
    editor->SetScrollPositionX(200);
    ASSERT_EQ(editor->ScrollPositionX(), 200);
    // Picks the character whose on-screen x is about 10 pixels, which lies inside the gutter at
    // horizontal position 200.
    const Int offset = (200 + 10 - gutter - 4) / CharWidth;
    double x = 0;
    double y = 0;
    editor->XYAtCharPos(offset, x, y);
    ASSERT_LT(x, gutter);
    ASSERT_LT(200 + x - (500 - 150), 0);
    editor->ViewToCharPos(offset);
    EXPECT_EQ(editor->ScrollPositionX(), 0);
}

TEST_F(ScrollingTest, ScrollValuesAreClampedAndOnlyChangesInvalidate) {
    auto editor = MakeEditor(200, 10 * RowHeight);
    editor->SetDisplayLineNumbers(false);
    editor->RightScrollMargin = 0;
    editor->SetText(std::string(50, 'x') + "\n" + NumberedLines(30));
    // The longest line is 50 characters, so the widest horizontal position is its width minus the
    // 200-pixel control width.
    const Int limitX = 50 * CharWidth - 200;
    Record(*editor);

    // Both values unchanged: nothing is marked, raised or repainted.
    editor->SetInvalidLines(nullptr);
    int repaints = host.invalidations;
    // Both values equal the current ones: nothing is marked, raised or repainted.
    editor->changeScrollValues(0, 0);
    EXPECT_TRUE(editor->invalidLines().empty());
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(host.invalidations, repaints);

    // Without bars a change repaints by itself.
    editor->changeScrollValues(10000, -5);
    EXPECT_EQ(editor->ScrollPositionX(), limitX);
    EXPECT_EQ(editor->ScrollPosition(), 0);
    EXPECT_EQ(raised, (std::vector<std::string>{"horizontal", "vertical", "scrolled"}));
    EXPECT_EQ(editor->invalidLines().count(-1), 1u);
    EXPECT_EQ(host.invalidations, repaints + 1);

    // Beyond the limit while at it: raised, but nothing to repaint.
    raised.clear();
    editor->SetInvalidLines(nullptr);
    // Already at limitX, the clamped value is the same, so the horizontal and scrolled events are
    // raised but nothing is marked.
    editor->changeScrollValues(limitX + 40, 0);
    EXPECT_EQ(raised, (std::vector<std::string>{"horizontal", "scrolled"}));
    EXPECT_TRUE(editor->invalidLines().empty());

    // The properties request a repaint even when nothing changed.
    repaints = host.invalidations;
    // Setting the current top row again still requests one repaint.
    editor->SetScrollPosition(0);
    EXPECT_EQ(host.invalidations, repaints + 1);
}

TEST_F(ScrollingTest, TheHorizontalBarCoversTheLongestLineWithRoomToItsRight) {
    auto editor = MakeEditor(500, 10 * RowHeight);
    AttachBars(*editor);
    editor->SetDisplayLineNumbers(false);
    editor->RightScrollMargin = 150;
    // 40 characters are 320 pixels, and 320 + 150 fits in 500. The bar is disabled with maximum
    // and page step 0, and a line step of one character.
    editor->SetText(std::string(40, 'x'));  // 320 + 150 fits 500
    editor->CalculateMaxHorizontalSB();
    EXPECT_FALSE(horizontal->enabled);
    EXPECT_EQ(horizontal->maximum, 0);
    EXPECT_EQ(horizontal->pageStep, 0);
    EXPECT_EQ(horizontal->lineStep, 8);
    // With no range, a horizontal position of 30 is clamped to 0.
    editor->SetScrollPositionX(30);
    EXPECT_EQ(editor->ScrollPositionX(), 0);

    // 480 + 150 = 630 exceeds 500. SetText recomputes the bar: maximum 130, page step the full
    // width of 500.
    editor->SetText(std::string(60, 'x'));  // 480 + 150 does not
    EXPECT_TRUE(horizontal->enabled);
    EXPECT_EQ(horizontal->maximum, 480 + 150 - 500);
    EXPECT_EQ(horizontal->pageStep, 500);
}

TEST_F(ScrollingTest, AControlShorterThanARowGetsNoNegativePageStep) {
    // Six pixels less than a row fit no whole row, so MaxVisibleLines is 0.
    auto editor = MakeEditor(500, RowHeight - 6);
    AttachBars(*editor);
    editor->SetText(NumberedLines(20));
    ASSERT_EQ(editor->MaxVisibleLines(), 0);
    editor->CalculateMaxVerticalSB();
    // The page step stays at 0 rather than 0 - 1, and the maximum is 20 - 0 = 20. PageDown then
    // moves nothing.
    EXPECT_EQ(vertical->pageStep, 0);
    EXPECT_EQ(vertical->maximum, 20);
    editor->PageDown();
    EXPECT_EQ(editor->ScrollPosition(), 0);
}

TEST_F(ScrollingTest, TheLongestLineIsMeasuredAgainOnlyAfterGrowingByTwoCharacters) {
    auto editor = MakeEditor(200, 10 * RowHeight);
    AttachBars(*editor);
    editor->SetDisplayLineNumbers(false);
    editor->RightScrollMargin = 0;
    editor->SetText(std::string(40, 'x'));
    std::vector<float> widths;
    editor->events.MaxLineLengthChanged = [&](float width) { widths.push_back(width); };
    ASSERT_EQ(horizontal->maximum, 40 * CharWidth - 200);

    // The measured width is 40 characters. Growing to 41 stays within the threshold, so no event
    // is raised and the bar keeps its range.
    editor->Insert(40, "x");
    EXPECT_TRUE(widths.empty()) << "41 characters: within the threshold";
    EXPECT_EQ(horizontal->maximum, 40 * CharWidth - 200);
    // At 42 characters, two more than measured, the line is measured again: the event reports 42
    // characters' width and the bar's maximum grows to match.
    editor->Insert(41, "x");
    EXPECT_EQ(widths, (std::vector<float>{42.0f * CharWidth}));
    EXPECT_EQ(horizontal->maximum, 42 * CharWidth - 200);
}

TEST_F(ScrollingTest, ANewLineCountResetsTheGutterAndTheVerticalRange) {
    auto editor = HundredLines();
    std::vector<Int> counts;
    editor->events.LineCountChanged = [&](Int count) { counts.push_back(count); };
    const Int gutter = editor->LineNumOffset();
    // A stale gutter width must go: measure with wider characters from here on.
    static_cast<testing_support::FakeGraphics&>(editor->tmpPicture()->graphics()).charWidth = 20;
    // -1 is a maximum no recomputation can leave behind, so the check below shows the range was
    // recomputed.
    vertical->maximum = -1;
    editor->SetInvalidLines(nullptr);

    // The argument is ignored: the event reports the line manager's 100. The vertical maximum
    // becomes 70, every line is marked and the gutter is measured again.
    editor->LineCountChanged(999);
    EXPECT_EQ(counts, (std::vector<Int>{100})) << "the line manager's count, not the argument";
    EXPECT_EQ(vertical->maximum, 70);
    EXPECT_EQ(editor->invalidLines().count(-1), 1u);
    EXPECT_GT(editor->LineNumOffset(), gutter);
}

TEST_F(ScrollingTest, ABarsValueComesBackToTheEditorOnce) {
    auto editor = HundredLines();
    int verticalChanges = 0;
    editor->events.VerticalScrollValueChanged = [&] { ++verticalChanges; };
    const int repaints = host.invalidations;
    // The editor sets the bar, and the bar's value comes back to the editor. Since it matches,
    // VerticalScrollValueChanged is raised only once, while a repaint is still requested.
    editor->SetScrollPosition(12);
    EXPECT_EQ(editor->ScrollPosition(), 12);
    EXPECT_EQ(vertical->value, 12);
    EXPECT_EQ(verticalChanges, 1) << "the value that comes back finds nothing to change";
    EXPECT_GT(host.invalidations, repaints);
}

}  // namespace
