// Highlighted character ranges, the outline of the block under the mouse and the ring around
// a matching bracket.

#include "editor/control/paint_test_support.h"

namespace paint_test {
namespace {

using render_test::RowHeight;

class RangesTest : public PaintTest {};

TEST_F(RangesTest, ARangeIsKeptInsideTheText) {
    // Each case highlights part of "abc", which is three characters long.
    struct Case {
        const char* name;
        std::int64_t offset, length;
        std::int64_t storedOffset, storedLength;  // -1: nothing stored
    };
    // Traces: 0+5 is clipped to 0..3, so the length is 3. -2+3 spans -2..1, clipped to 0..1. A
    // backwards 3,-2 becomes 1..3, so offset 1 and length 2. A range starting at 3, an empty one
    // or one wholly before 0 stores nothing.
    const Case cases[] = {
        {"reaching past the end", 0, 5, 0, 3},     {"ending at the end", 1, 2, 1, 2},
        {"starting at the end", 3, 1, -1, -1},     {"empty", 1, 0, -1, -1},
        {"starting before the text", -2, 3, 0, 1}, {"given backwards", 3, -2, 1, 2},
        {"wholly before the text", -4, 2, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = MakePaintEditor("abc");
        // Clears the invalid set so only marks made by the highlight are counted.
        editor->SetInvalidLines(nullptr);
        editor->HighlightCharacterRange(c.offset, c.length, 0x00FF00, false);
        const auto& ranges = editor->HighlightedRanges().AllSelections();
        if (c.storedOffset < 0) {
            EXPECT_TRUE(ranges.empty());
            EXPECT_TRUE(editor->invalidLines().empty());
            continue;
        }
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0]->Offset(), c.storedOffset);
        EXPECT_EQ(ranges[0]->Length(), c.storedLength);
        EXPECT_FALSE(ranges[0]->LosesFocus);
        EXPECT_EQ(editor->invalidLines().count(0), 1u);
    }
}

TEST_F(RangesTest, OverlappingRangesOfOneColourMergeAndTheirLinesAreMarked) {
    auto editor = MakePaintEditor(NumberedLines(8));
    const std::int64_t line2 = editor->CharPosAtLineNum(2);
    const std::int64_t line5 = editor->CharPosAtLineNum(5);
    // The first range spans line2+1 to line2+5. Its marks are then cleared so only the second
    // call's marks are checked.
    editor->HighlightCharacterRange(line2 + 1, 4, 0x00FF00, true);
    editor->SetInvalidLines(nullptr);
    const int requests = host.invalidations;
    // The second range starts inside the first at line2+3 and ends at line5+2. Having the same
    // colour, the two merge into one range from line2+1 to line5+2.
    editor->HighlightCharacterRange(line2 + 3, line5 + 2 - (line2 + 3), 0x00FF00, true);
    const auto& ranges = editor->HighlightedRanges().AllSelections();
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0]->Offset(), line2 + 1);
    EXPECT_EQ(ranges[0]->EndOffset(), line5 + 2);
    EXPECT_EQ(ranges[0]->StartLine, 2);
    EXPECT_EQ(ranges[0]->EndLine, 5);
    EXPECT_TRUE(ranges[0]->Rounded);
    // Every line the merged range touches, 2 to 5, is marked for the next paint, with no immediate
    // repaint.
    EXPECT_EQ(editor->invalidLines().Lines(), (std::vector<std::int64_t>{2, 3, 4, 5}));
    EXPECT_EQ(host.invalidations, requests) << "shown at the next paint, not requested";
}

TEST_F(RangesTest, ClearingMarksAllLinesOnlyWhenThereWereRanges) {
    auto editor = MakePaintEditor("one\ntwo");
    CharSelectionManager& ranges = editor->HighlightedRanges();
    EXPECT_EQ(&editor->HighlightedRanges(), &ranges) << "the same manager on later reads";
    // Painting first leaves no pending marks, so the check below sees only what clearing marks.
    Paint(*editor);
    editor->ClearHighlightedCharacterRanges();
    EXPECT_TRUE(editor->invalidLines().empty());
    EXPECT_FALSE(editor->FullRefresh());

    // With one range present, clearing empties the manager and sets FullRefresh.
    editor->HighlightCharacterRange(1, 2, 0x00FF00, false);
    Paint(*editor);
    editor->ClearHighlightedCharacterRanges();
    EXPECT_EQ(ranges.SelectionCount(), 0);
    EXPECT_TRUE(editor->FullRefresh());

    Paint(*editor);
    auto replacement = std::make_unique<CharSelectionManager>();
    CharSelectionManager* raw = replacement.get();
    // Replacing the manager makes later reads return the new one, but marks no line.
    editor->SetHighlightedRanges(std::move(replacement));
    EXPECT_EQ(&editor->HighlightedRanges(), raw);
    EXPECT_TRUE(editor->invalidLines().empty()) << "the setter marks nothing";
}

TEST_F(RangesTest, TheBracketRingIsAThickBlueOvalAroundTheBracket) {
    auto editor = MakePaintEditor("f(x)");
    // blockBeginPosX and blockBeginPosY give the bracket position the ring is drawn around.
    editor->blockBeginPosX = 50;
    editor->blockBeginPosY = 16;
    FakeGraphics g(100, 50);
    // PenGraphics records the pen size current at each DrawOval, so the test sees the width used
    // while drawing, not just afterwards.
    struct PenGraphics : FakeGraphics {
        using FakeGraphics::FakeGraphics;
        void DrawOval(double x, double y, double w, double h) override {
            pens.push_back(PenSize());
            FakeGraphics::DrawOval(x, y, w, h);
        }
        std::vector<int> pens;
    } pen(100, 50);
    editor->PaintHighlightedBlock(pen);
    ASSERT_EQ(pen.calls.size(), 1u);
    const DrawCall& ring = pen.calls[0];
    EXPECT_EQ(ring.kind, DrawCall::Kind::Oval);
    EXPECT_EQ(ring.color, 0x4444FFu);
    // The ring is drawn with pen size 2, and the pen is back to 1 once painting is done.
    EXPECT_EQ(pen.pens, std::vector<int>{2});
    EXPECT_EQ(pen.PenSize(), 1);
    const double w = FakeGraphics::DefaultCharWidth;
    const double t = FakeGraphics::DefaultTextHeight;
    // The ring is a circle of side t + 4. Its left edge is 2 pixels and half a character left of
    // the bracket's x, and its top is t + 1 above the bracket's y.
    EXPECT_EQ(ring.x, 50 - 2 - w / 2);
    EXPECT_EQ(ring.y, 16 - t - 1);
    EXPECT_EQ(ring.width, t + 4);
    EXPECT_EQ(ring.height, t + 4);

    editor->HighlightMatchingBrackets = false;
    // With the option off, nothing is drawn; a separate graphics object keeps the earlier calls
    // out of the check.
    editor->PaintHighlightedBlock(g);
    EXPECT_TRUE(g.calls.empty());
}

TEST_F(RangesTest, TheOutlineCoversTheBlockThatHoldsTheLine) {
    // Lines are 0 "top", 1 "a {", 2 "  b", 3 "  c", 4 "}" and 5 "d", in a control three rows high.
    auto editor = MakePaintEditor("top\na {\n  b\n  c\n}\nd", 400, 3 * RowHeight);
    editor->SetEnableLineFoldings(true);
    render_test::MarkBlocks(*editor);
    const int before = host.invalidations;
    editor->CreateMouseOverBlockHighlight(3);
    ASSERT_TRUE(editor->MouseOverBlock);
    const auto outline = *editor->MouseOverBlock;
    EXPECT_EQ(outline.startLine, 1);
    EXPECT_EQ(outline.x, editor->LeftMarginOffset() - 3);
    // From 2 pixels above line 1 to 2 pixels below line 4.
    EXPECT_EQ(outline.y, RowHeight - 2);
    EXPECT_EQ(outline.h, 4 * RowHeight + 4);
    EXPECT_EQ(outline.w, 400 - editor->LineNumOffset() - editor->LeftMarginOffset());
    EXPECT_EQ(host.invalidations, before + 1);

    editor->CreateMouseOverBlockHighlight(1);
    EXPECT_EQ(host.invalidations, before + 1) << "the same block, the view unchanged";
    editor->CreateMouseOverBlockHighlight(5);
    EXPECT_EQ(editor->MouseOverBlock->startLine, 1) << "a line in no block keeps the outline";
    editor->CreateMouseOverBlockHighlight(40);
    EXPECT_EQ(editor->MouseOverBlock->startLine, 1);

    editor->SetScrollPosition(1);
    const int scrolled = host.invalidations;
    editor->CreateMouseOverBlockHighlight(2);
    EXPECT_EQ(editor->MouseOverBlock->y, -2);
    EXPECT_EQ(host.invalidations, scrolled + 1);
}

}  // namespace
}  // namespace paint_test
