/*
 * Tests how a rendering editor maps between text offsets and control pixels. offsetForXPos picks
 * the nearer character edge within one line. CharPosAtXY also chooses the row, allowing for
 * scrolling, the gutter, margins and hidden lines. XYAtCharPos maps the other way and returns the
 * bottom of the row. Placeholders and the Dragging flag change which edge a point goes to.
 * CharWidth and RowHeight are the fixed glyph and row sizes from the render test support.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/control/render_test_support.h"
#include "editor/model/text_placeholder.h"

namespace {

using render_test::CharWidth;
using render_test::FoldMarkerWidth;
using render_test::RenderEditor;
using render_test::RenderTest;
using render_test::RowHeight;
using Int = std::int64_t;

class GeometryTest : public RenderTest {
protected:
    // The text origin in control pixels: gutter, left margin, less the horizontal scroll.
    static Int Origin(RenderEditor& editor) {
        // The horizontal scroll is subtracted because scrolling right moves the text left under a
        // fixed gutter.
        return editor.LineNumOffset() + editor.LeftMarginOffset() - editor.ScrollPositionX();
    }
};

TEST_F(GeometryTest, APointGoesToTheNearerEdgeOfTheCharacterUnderIt) {
    auto editor = MakeEditor();
    editor->SetText("abcdef\nxyz");
    const auto line = editor->lines()->getLine(0);
    // "b" spans x 8 to 16 of the line: its middle, 12, goes to the edge after it.
    const struct {
        Int x;
        Int offset;
    } cases[] = {{-5, 0}, {0, 0},  {3, 0},  {4, 1},  {8, 1},  {11, 1},
                 {12, 2}, {15, 2}, {16, 2}, {47, 6}, {48, 6}, {500, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(editor->offsetForXPos(line, c.x), c.offset) << "x " << c.x;

    // The last line has no delimiter: right of its text is the end of the text.
    EXPECT_EQ(editor->offsetForXPos(editor->lines()->getLine(1), 500), 10);
}

TEST_F(GeometryTest, PointsOfTheControlFindTheirRowAndColumn) {
    auto editor = MakeEditor(600, 5 * RowHeight);
    editor->SetText(NumberedLines(20) + "\n\nend");
    editor->SetScrollPosition(2);
    ASSERT_EQ(editor->ScrollPosition(), 2);
    const Int origin = Origin(*editor);
    ASSERT_GT(origin, 0);
    const Int last = editor->LineCount() - 1;
    const struct {
        const char* name;
        Int x, y;
        Int offset;
    } cases[] = {
        {"top row, first character", origin, 0, editor->LineOffset(2)},
        {"second character", origin + CharWidth, RowHeight - 1, editor->LineOffset(2) + 1},
        {"over the gutter", 0, 3 * RowHeight, editor->LineOffset(5)},
        {"over the left margin", origin - 1, RowHeight, editor->LineOffset(3)},
        {"one pixel above the control", origin, -1, editor->LineOffset(1)},
        {"far above", origin, -100 * RowHeight, 0},
        {"below the last row", 10000, 1000 * RowHeight, editor->LineOffset(last) + 3},
        {"right of a line's text", 10000, 0, editor->LineOffset(2) + 6},
        {"an empty line", 10000, (20 - 2) * RowHeight, editor->LineOffset(20)},
    };
    for (const auto& c : cases) EXPECT_EQ(editor->CharPosAtXY(c.x, c.y), c.offset) << c.name;
}

TEST_F(GeometryTest, AClickOnAPlaceholderTakesItsMiddleAndADragItsNearerEdge) {
    auto editor = MakeEditor();
    editor->SetText("call(${name}) x");
    // "${name}" at 5 (7 characters) shows as "  name  ": 64 pixels from x 40 to 104.
    const auto line = editor->lines()->getLine(0);
    auto placeholder = std::make_shared<TextPlaceholder>(5, 7, 7, 4, 0, 0, false, false, false);
    // The words are replaced by hand so that the layout treats the placeholder as one segment
    // between "call(" and ") x".
    line->words.clear();
    line->words.push_back(TextSegment(0, 5));
    line->words.push_back(*placeholder);
    line->words.push_back(TextSegment(12, 3));
    line->placeholders = {placeholder};
    ASSERT_EQ(editor->XposForOffset(line, 12), 104);

    const struct {
        Int x;
        Int click;
        Int drag;
    } cases[] = {
        {40, 5, 5},                                 // the left edge belongs to the text before it
        {41, 8, 5},    {71, 8, 5},    {72, 8, 12},  // the middle, 72, goes after it
        {104, 8, 12},                               // the right edge still belongs to it
        {107, 12, 12}, {108, 13, 13}, {113, 13, 13},
    };
    for (const auto& c : cases) {
        // offsetForXPos reads Dragging, so it is set before each call and cleared at the end so
        // that it does not leak out of this test.
        editor->Dragging = false;
        EXPECT_EQ(editor->offsetForXPos(line, c.x), c.click) << "click at " << c.x;
        editor->Dragging = true;
        EXPECT_EQ(editor->offsetForXPos(line, c.x), c.drag) << "drag at " << c.x;
    }
    editor->Dragging = false;
}

TEST_F(GeometryTest, AnOffsetsPointLeadsBackToTheOffset) {
    // Tabs, visual indentation, a folded block and scrolling in both directions.
    auto editor = MakeEditor(60, 3 * RowHeight);
    editor->SetTabWidth(4);
    editor->SetText("int f()\n{\n\treturn\t1;\n}\n\tx\ty \n{\nhidden\n}\nlast");
    render_test::MarkBlocks(*editor);
    editor->SetEnableLineFoldings(true);
    ASSERT_EQ(editor->lines()->toggleLineFolding(5), 5);
    ASSERT_EQ(editor->lines()->invisibleLines(), 2);
    editor->mIndentVisually = true;
    editor->lines()->getLine(2)->setIndent(16);
    editor->lines()->getLine(4)->setIndent(32);

    for (const Int top : {0, 2}) {
        for (const Int left : {0, 16}) {
            SCOPED_TRACE("scrolled to row " + std::to_string(top) + ", x " + std::to_string(left));
            editor->changeScrollValues(left, top);
            ASSERT_EQ(editor->ScrollPosition(), top);
            ASSERT_EQ(editor->ScrollPositionX(), left);
            int checked = 0;
            for (Int i = 0; i < editor->LineCount(); ++i) {
                const auto line = editor->lines()->getLine(i);
                if (!line->visible) continue;
                // Excluding the delimiter means every position up to and including the end of the
                // line's text is tried; the last line has no delimiter.
                const Int end = line->Offset() + line->Length() - line->delimiterLength;
                for (Int offset = line->Offset(); offset <= end; ++offset) {
                    double x = 0;
                    double y = 0;
                    editor->XYAtCharPos(offset, x, y);
                    // y is the bottom edge of the row; the row itself ends a pixel higher.
                    EXPECT_EQ(editor->CharPosAtXY(static_cast<Int>(x), static_cast<Int>(y) - 1),
                              offset)
                        << "line " << i << " offset " << offset;
                    ++checked;
                }
            }
            EXPECT_EQ(checked,
                      (7 + 1) + (1 + 1) + (10 + 1) + (1 + 1) + (5 + 1) + (1 + 1) + (4 + 1));
        }
    }
}

TEST_F(GeometryTest, TheFirstCharacterOfTheTopRowSitsAtTheTextOrigin) {
    auto editor = MakeEditor();
    editor->SetText("abc\n  def");
    double x = -7;
    double y = -7;
    editor->XYAtCharPos(0, x, y);
    EXPECT_EQ(x, Origin(*editor));
    // y is the bottom of the row, so the top row reports RowHeight.
    EXPECT_EQ(y, RowHeight);

    editor->mIndentVisually = true;
    editor->lines()->getLine(1)->setIndent(32);
    editor->XYAtCharPos(editor->LineOffset(1), x, y);
    EXPECT_EQ(x, Origin(*editor) + 32);
    EXPECT_EQ(y, 2 * RowHeight);

    // A line index without a line leaves the point as it was.
    x = -7;
    y = -7;
    editor->XYAtCharPos(0, 99, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
}

TEST_F(GeometryTest, FoldingAddsTheMarkerStripAndCountsHiddenLinesIntoAScreenful) {
    auto editor = MakeEditor(600, 3 * RowHeight);
    editor->SetText("a\n{\nb\nc\n}\nd\ne");
    EXPECT_EQ(editor->FoldingOffset(), 0);
    // Without folding there is no marker strip, and a screenful counts only the visible rows.
    EXPECT_EQ(editor->visibleAndHiddenLines(), editor->MaxVisibleLines());

    render_test::MarkBlocks(*editor);
    editor->SetEnableLineFoldings(true);
    EXPECT_EQ(editor->FoldingOffset(), FoldMarkerWidth + 2);
    EXPECT_EQ(editor->visibleAndHiddenLines(), 3) << "nothing folded yet";
    editor->lines()->toggleLineFolding(1);
    EXPECT_EQ(editor->visibleAndHiddenLines(), 3 + 3);

    // A row past the last shown one gives the last line.
    EXPECT_EQ(editor->CharPosAtXY(Origin(*editor), 5 * RowHeight), editor->LineOffset(6));
    EXPECT_EQ(editor->CharPosAtXY(Origin(*editor), 2 * RowHeight), editor->LineOffset(5));
}

TEST_F(GeometryTest, TheFieldsScreenPositionComesFromItsHost) {
    render_test::PositionedHost positioned;
    positioned.screenX = 120;
    positioned.screenY = 245;
    auto editor = MakeEditor();
    double x = -1;
    double y = -1;
    // With no host, the field's position comes back as 0, 0.
    editor->SetHost(nullptr);
    editor->getFieldXY(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    editor->SetHost(&positioned);
    editor->getFieldXY(x, y);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(y, 245);
}

}  // namespace
