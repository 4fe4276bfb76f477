/*
 * Checks how a TextLine paints and prints itself onto FakeGraphics, whose fixed character width W
 * lets every expected x be written as the paint origin plus a multiple of W. LinePaintingTest
 * builds one line over a whole GapBuffer and paints at x 10 on baseline 20. strings() reduces the
 * recorded draw calls to text runs with their x and colour, so a test compares everything drawn,
 * in order. Colours and placeholders only appear after Highlight has run through the fake syntax
 * definition, and measureCount shows whether a paint measured text or reused cached segment
 * widths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/code_editor_globals.h"
#include "editor/model/code_editor_pictures.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/text_line.h"
#include "model_test_doubles.h"
#include "support/fake_graphics.h"

namespace {

using testing_support::DrawCall;
using testing_support::FakeGraphics;
using testing_support::FakeGraphicsSystem;

// Fixed advance of one character on the fake graphics; every x expectation below is an offset from
// the paint origin in multiples of this.
constexpr double W = FakeGraphics::DefaultCharWidth;
constexpr platform::Color TextColor = 0x112233;
constexpr platform::Color White = 0xFFFFFF;

// One drawn text run, cut down to what the tests compare; the defaulted equality lets whole
// sequences be checked with a single EXPECT_EQ.
struct Drawn {
    std::string text;
    double x;
    platform::Color color;
    bool operator==(const Drawn&) const = default;
};

// Used by gtest to print a run when an expectation fails; the colour goes out in hex, then the
// stream is put back to decimal so later output is unaffected.
std::ostream& operator<<(std::ostream& out, const Drawn& drawn) {
    return out << "{\"" << drawn.text << "\", " << drawn.x << ", " << std::hex << drawn.color
               << std::dec << "}";
}

// One line over a whole buffer, painted on fake graphics with exact metrics.
class LinePaintingTest : public ::testing::Test {
protected:
    // Replaces the buffer text and builds a fresh line over all of it. The delimiter is the length
    // of the trailing line end, so "ab cd\n" passes 1. The 4 is the tab width, which is why a tab
    // below advances four W.
    void setLine(const std::string& text, std::int64_t delimiter = 0) {
        buffer.setText(text);
        line = std::make_shared<TextLine>(0, buffer.Length(), delimiter, 4, 0, -1);
    }
    // selStart and selLength are character offsets within the line; every paint from this helper
    // uses baseline 20.
    void paint(bool showInvisible = false, std::int64_t selStart = 0, std::int64_t selLength = 0,
               bool leadingWhitespace = true, double x = 10) {
        line->Paint(buffer, g, x, 20, TextColor, showInvisible, selStart, selLength,
                    leadingWhitespace, false);
    }
    // Keeps only string draws, in call order, dropping fills, boxes and pictures.
    std::vector<Drawn> strings() const {
        std::vector<Drawn> drawn;
        for (const DrawCall& call : g.calls)
            if (call.kind == DrawCall::Kind::String)
                drawn.push_back({call.text, call.x, call.color});
        return drawn;
    }
    // Colour expected for invisible-character markers: the system highlight colour darkened by 50.
    platform::Color marker() const {
        return CodeEditorGlobals::DarkerColor(system.highlightColor, 50);
    }

    FakeGraphicsSystem system;
    // A 400 by 100 area; the off-area test relies on these bounds.
    FakeGraphics g{400, 100};
    GapBuffer buffer;
    std::shared_ptr<TextLine> line;
};

// The selection 3..8 cuts segments at its edges. "hello" becomes "hel" and a selected "lo" at
// 10+3W. The blank advances one W and draws no string. "world" becomes a selected "wo" at 10+6W
// and "rld" at 10+8W.
TEST_F(LinePaintingTest, SelectedCharactersAreDrawnInWhiteBetweenTheirNeighbours) {
    setLine("hello world");
    paint(false, 3, 5);  // "lo wo"
    EXPECT_EQ(strings(), (std::vector<Drawn>{{"hel", 10, TextColor},
                                             {"lo", 10 + 3 * W, White},
                                             {"wo", 10 + 6 * W, White},
                                             {"rld", 10 + 8 * W, TextColor}}));
}

// Spaces advance without drawing, so "cd" lands at 10+3W. After highlighting, the fake
// definition's colour replaces the default colour, so painting takes its colours from what
// Highlight stored.
TEST_F(LinePaintingTest, UnselectedLineIsDrawnWholeInTheDefaultColourUntilHighlighted) {
    setLine("ab cd\n", 1);
    paint();
    EXPECT_EQ(strings(),
              (std::vector<Drawn>{{"ab", 10, TextColor}, {"cd", 10 + 3 * W, TextColor}}));
    // "ab cd" is five characters; with invisibles off the one-character line end adds no width.
    EXPECT_EQ(line->TotalWidth(), static_cast<std::int64_t>(5 * W));  // the line end adds nothing

    model_test::FakeSyntaxDefinition definition;
    line->Highlight(&definition, buffer, nullptr, 0);
    g.ClearCalls();
    paint();
    EXPECT_EQ(strings(), (std::vector<Drawn>{{"ab", 10, 0x0000FF}, {"cd", 10 + 3 * W, 0x0000FF}}));
}

// The literal is split so the \x01 escape cannot swallow the following b; the byte is expected
// inside one run, drawn as U+2400.
TEST_F(LinePaintingTest, AStoredNulIsDrawnAsItsSymbol) {
    setLine(
        "a\x01"
        "b");
    paint();
    EXPECT_EQ(strings(), (std::vector<Drawn>{{"a\u2400b", 10, TextColor}}));
}

// Each marker is drawn in the marker colour but advances by what it replaces. The space takes one
// W. The tab takes four, so c sits at 10+3W+4W = 10+7W. The line end's pilcrow follows c at 10+8W.
TEST_F(LinePaintingTest, InvisibleCharactersShowAsMarkersAndAdvanceByWhatTheyStandFor) {
    setLine("a b\tc\n", 1);
    paint(true);
    EXPECT_EQ(strings(), (std::vector<Drawn>{{"a", 10, TextColor},
                                             {"\u00B7", 10 + W, marker()},
                                             {"b", 10 + 2 * W, TextColor},
                                             {"\u00BB", 10 + 3 * W, marker()},
                                             {"c", 10 + 7 * W, TextColor},
                                             {"\u00B6", 10 + 8 * W, marker()}}));
}

// With leadingWhitespace false, the opening tab and space are neither drawn nor measured. "x"
// starts at the origin, and TotalWidth counts only "x y", 3W.
TEST_F(LinePaintingTest, LeadingWhitespaceCanBeSkippedEntirely) {
    setLine("\t x y");
    paint(true, 0, 0, false);
    const auto drawn = strings();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0], (Drawn{"x", 10, TextColor}));
    EXPECT_EQ(drawn[1], (Drawn{"\u00B7", 10 + W, marker()}));  // a later space still shows
    EXPECT_EQ(line->TotalWidth(), static_cast<std::int64_t>(3 * W));
}

// Widths are cached per segment, so a repaint with the same settings measures nothing. Changing
// the invisible-character setting or the text size invalidates the cache, and each segment is then
// measured exactly once.
TEST_F(LinePaintingTest, ASecondPaintOfAnUnchangedLineMeasuresNothing) {
    setLine("one two\tthree\n", 1);
    paint();
    EXPECT_GT(g.measureCount, 0);
    g.measureCount = 0;
    paint();
    EXPECT_EQ(g.measureCount, 0);

    // Another show-invisible setting measures every segment again; so does another font.
    paint(true);
    EXPECT_EQ(g.measureCount, static_cast<int>(line->words.size()));
    g.measureCount = 0;
    g.SetTextSize(14);
    paint(true);
    EXPECT_EQ(g.measureCount, static_cast<int>(line->words.size()));
}

TEST_F(LinePaintingTest, SegmentsOutsideTheAreaAdvanceWithoutBeingDrawn) {
    setLine("aaaa bbbb");
    // "aaaa" spans -5W to -W, so it is skipped but still advances; "bbbb" then starts at -5W+5W =
    // 0.
    paint(false, 0, 0, true, -5 * W);  // "aaaa" lies entirely left of the area
    EXPECT_EQ(strings(), (std::vector<Drawn>{{"bbbb", 0, TextColor}}));
    EXPECT_EQ(line->TotalWidth(), static_cast<std::int64_t>(9 * W));

    g.ClearCalls();
    // A baseline of 500 lies below the 100-pixel area, so nothing is drawn, yet TotalWidth keeps
    // its 9W.
    line->Paint(buffer, g, 10, 500, TextColor, false, 0, 0, true, false);  // below the area
    EXPECT_TRUE(strings().empty());
    EXPECT_EQ(line->TotalWidth(), static_cast<std::int64_t>(9 * W));
}

// The fake definition turns "[ab]" into a placeholder whose label "  ab  " is six W wide. The
// label sits in a filled rounded box with a border darkened by 30. The box top is the baseline
// minus the ascent, its height is the text height plus one, and its arc equals the text height.
TEST_F(LinePaintingTest, APlaceholderInsideTheSelectionGetsADarkerBoxAndInvertedText) {
    setLine("x [ab]");
    model_test::FakeSyntaxDefinition definition;
    line->Highlight(&definition, buffer, nullptr, 0);
    const platform::Color fill = TextPlaceholder::DefaultLabelFill;

    paint();
    std::vector<DrawCall> boxes;
    for (const DrawCall& call : g.calls)
        if (call.kind == DrawCall::Kind::FillRoundRect || call.kind == DrawCall::Kind::RoundRect)
            boxes.push_back(call);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].color, fill);
    EXPECT_EQ(boxes[1].color, CodeEditorGlobals::DarkerColor(fill, 30));
    EXPECT_EQ(boxes[0].x, 10 + 2 * W);
    EXPECT_EQ(boxes[0].y, 20 - g.textAscent);
    EXPECT_EQ(boxes[0].width, 6 * W);  // two spaces, "ab", two spaces
    EXPECT_EQ(boxes[0].height, g.textHeight + 1);
    EXPECT_EQ(boxes[0].arcWidth, g.textHeight);
    EXPECT_EQ(strings().back(), (Drawn{"  ab  ", 10 + 2 * W, 0x0000AA}));

    g.ClearCalls();
    // Selecting all four buffer characters of "[ab]" darkens both box colours by a further 50 and
    // switches the label colour to its inverse.
    paint(false, 2, 4);  // the whole placeholder
    boxes.clear();
    for (const DrawCall& call : g.calls)
        if (call.kind == DrawCall::Kind::FillRoundRect || call.kind == DrawCall::Kind::RoundRect)
            boxes.push_back(call);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].color, CodeEditorGlobals::DarkerColor(fill, 50));
    EXPECT_EQ(boxes[1].color,
              CodeEditorGlobals::DarkerColor(CodeEditorGlobals::DarkerColor(fill, 30), 50));
    // The display text is cut by characters: four of its six are selected.
    EXPECT_EQ(strings().back(),
              (Drawn{"  ", 10 + 6 * W, CodeEditorGlobals::InvertColor(0x0000AA)}));
}

TEST_F(LinePaintingTest, AFoldedLineEndsWithTheTrailPicture) {
    // The trail picture is registered as 16 by 9.
    system.files["blockFoldedTrailMarker.png"] = {16, 9};
    setLine("ab {\n", 1);
    line->folded = true;
    // Expected: the picture is the last call and shows only its left 8 columns. It sits three
    // pixels past "ab {" (4W, since the line end adds nothing) and is centred in the text row, one
    // pixel lower.
    paint();
    ASSERT_FALSE(g.calls.empty());
    const DrawCall& last = g.calls.back();
    ASSERT_EQ(last.kind, DrawCall::Kind::Picture);
    EXPECT_EQ(last.picture, CodeEditorGlobals::BlockFoldedTrailImage());
    EXPECT_EQ(last.width, 8);  // the left half of the file
    EXPECT_EQ(last.x, 10 + 4 * W + 3);
    EXPECT_EQ(last.y, 20 - g.textAscent + (g.textHeight - 9) / 2.0 + 1);
}

// TextWidth measures the first n characters. Before highlighting, "abc [xy] d" is plain text.
// After it, a placeholder inside the prefix counts as its whole six-W label: offset 6 gives "abc "
// 4W plus 6W. With -1 and a shown line end: 4W + 6W + " d" 2W + one W for the line end = 13W.
TEST_F(LinePaintingTest, TextWidthMeasuresPrefixesAndReusesThePaintedTotal) {
    setLine("abc [xy] d\n", 1);
    model_test::FakeSyntaxDefinition definition;
    EXPECT_EQ(line->TextWidth(buffer, g, false, 0), 0);
    EXPECT_EQ(line->TextWidth(buffer, g, false, 2), 2 * W);  // inside "abc"
    line->Highlight(&definition, buffer, nullptr, 0);
    EXPECT_EQ(line->TextWidth(buffer, g, false, 6), 4 * W + 6 * W);  // a placeholder counts whole
    EXPECT_EQ(line->TextWidth(buffer, g, true, -1), 13 * W);         // a shown line end: a space

    // After a paint, the full width comes from TotalWidth with no measuring, twice in a row.
    paint();
    g.measureCount = 0;
    EXPECT_EQ(line->TextWidth(buffer, g, false, -1), static_cast<float>(line->TotalWidth()));
    EXPECT_EQ(line->TextWidth(buffer, g, false, -1), static_cast<float>(line->TotalWidth()));
    EXPECT_EQ(g.measureCount, 0);
}

// Before any paint there are no widths, so no segment is found. After painting, the segments are
// "ab" (0..2W), the blank, and "cd". An x of exactly 2W stays in the left segment, one pixel more
// moves right, and positions past the end or negative fall to the last segment.
TEST_F(LinePaintingTest, SegmentUnderAPositionPrefersTheLeftOne) {
    setLine("ab cd");
    EXPECT_EQ(line->LocalSegmentForXPos(0), nullptr);
    paint();
    const auto& words = line->words;
    ASSERT_EQ(words.size(), 3u);
    const auto at = [&](std::int64_t x) { return line->LocalSegmentForXPos(x)->Offset(); };
    EXPECT_EQ(at(0), words[0]->Offset());
    EXPECT_EQ(at(static_cast<std::int64_t>(2 * W)), words[0]->Offset());
    EXPECT_EQ(at(static_cast<std::int64_t>(2 * W) + 1), words[1]->Offset());
    EXPECT_EQ(at(1000), words[2]->Offset());
    EXPECT_EQ(at(-3), words[2]->Offset());
}

// Offsets index the line. The tab shows as four spaces and the CR as a pilcrow when invisibles are
// shown. The LF, second character of the two-character line end, yields empty text. With tab width
// 0 a tab shows as nothing.
TEST_F(LinePaintingTest, CharacterDisplayTexts) {
    setLine("a \t\r\n", 2);
    EXPECT_EQ(line->CharToDisplayAt(buffer, 0, false), "a");
    EXPECT_EQ(line->CharToDisplayAt(buffer, 1, false), " ");
    EXPECT_EQ(line->CharToDisplayAt(buffer, 2, false), "    ");
    EXPECT_EQ(line->CharToDisplayAt(buffer, 3, true), "\u00B6");
    EXPECT_EQ(line->CharToDisplayAt(buffer, 4, false), "");
    line->SetTabWidth(0);
    EXPECT_EQ(line->CharToDisplayAt(buffer, 2, false), "");
}

// --- Printing ---

class LinePrintingTest : public LinePaintingTest {
protected:
    // Prints from x 10.6 and y 20 within width pixels and returns the number of rows the line
    // took.
    std::int64_t print(std::int64_t width, bool wrap, bool showInvisible = false,
                       bool indentVisually = false) {
        return line->PrinterPaint(buffer, g, 10.6, 20, width, TextColor, showInvisible, wrap,
                                  indentVisually);
    }
    // Text runs together with their x and y, so wrapped rows can be told apart by y.
    std::vector<std::pair<std::string, std::pair<double, double>>> placed() const {
        std::vector<std::pair<std::string, std::pair<double, double>>> result;
        for (const DrawCall& call : g.calls)
            if (call.kind == DrawCall::Kind::String)
                result.push_back({call.text, {call.x, call.y}});
        return result;
    }
    using Placed = std::vector<std::pair<std::string, std::pair<double, double>>>;
};

// The expected rows show seven fake characters fitting in 50 pixels. Twenty-one characters
// therefore fill three rows at y 20, 20+h and 20+2h. Wrapping leaves the line's single
// 21-character segment as it was.
TEST_F(LinePrintingTest, ASegmentThreeTimesTheWidthWrapsOntoConsecutiveRows) {
    setLine("abcdefghijklmnopqrstu");
    EXPECT_EQ(print(50, true), 3);
    const double h = g.textHeight;
    EXPECT_EQ(
        placed(),
        (Placed{{"abcdefg", {10, 20}}, {"hijklmn", {10, 20 + h}}, {"opqrstu", {10, 20 + 2 * h}}}));
    // The line's own segments stay as they were.
    ASSERT_EQ(line->words.size(), 1u);
    EXPECT_EQ(line->words[0]->Length(), 21);
}

// Without wrap, the call reports one row. A single overlong segment is cut at the edge, while a
// later segment that would cross the edge is dropped whole.
TEST_F(LinePrintingTest, WithoutWrapTheLineIsCutAtTheRightEdge) {
    setLine("abcdefghijklmnopqrstu");
    EXPECT_EQ(print(50, false), 1);
    EXPECT_EQ(placed(), (Placed{{"abcdefg", {10, 20}}}));

    g.ClearCalls();
    setLine("abc defghij");
    EXPECT_EQ(print(50, false), 1);
    EXPECT_EQ(placed(), (Placed{{"abc", {10, 20}}}));  // "defghij" would cross the edge
}

// A segment that does not fit after others moves whole to the next row; an empty line still counts
// as one row and draws nothing.
TEST_F(LinePrintingTest, ASegmentThatDoesNotFitStartsTheNextRow) {
    setLine("abc defg");
    EXPECT_EQ(print(50, true), 2);
    EXPECT_EQ(placed(), (Placed{{"abc", {10, 20}}, {"defg", {10, 20 + g.textHeight}}}));
    g.ClearCalls();
    setLine("");
    EXPECT_EQ(print(50, true), 1);
    EXPECT_TRUE(placed().empty());
}

// The fake definition gives "#b" a background, and a red background is forced onto the line-end
// segment through the interned style table. Only one fill appears: at the ceiling of 10.6+2W, one
// pixel taller than the text, and drawn before the text it backs.
TEST_F(LinePrintingTest, BackgroundsArePaintedBeforeTextButNeverForALineEnd) {
    setLine("a #b\n", 1);
    model_test::FakeSyntaxDefinition definition;
    line->Highlight(&definition, buffer, nullptr, 0);
    // The line end: must stay bare.
    PackedSegment lineEnd = line->words.Packed(line->words.size() - 1);
    SegmentStyle look = SegmentStyles::At(lineEnd.style);
    look.backgroundColor = 0xFF0000;
    lineEnd.style = SegmentStyles::Intern(look);
    line->words.SetBack(lineEnd);
    print(400, true);
    std::vector<DrawCall> fills;
    for (const DrawCall& call : g.calls)
        if (call.kind == DrawCall::Kind::FillRect) fills.push_back(call);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, 0xFFFF00u);
    EXPECT_EQ(fills[0].x, std::ceil(10.6 + 2 * W));
    EXPECT_EQ(fills[0].height, g.textHeight + 1);
    const auto text = std::find_if(g.calls.begin(), g.calls.end(), [](const DrawCall& call) {
        return call.kind == DrawCall::Kind::String && call.text == "#b";
    });
    ASSERT_NE(text, g.calls.end());
    EXPECT_GT(text - g.calls.begin(),
              std::find_if(g.calls.begin(), g.calls.end(), [](const DrawCall& call) {
                  return call.kind == DrawCall::Kind::FillRect;
              }) - g.calls.begin());
}

// An indent of 30 moves drawing from 10 to 40, yet the row count matches the unindented case.
TEST_F(LinePrintingTest, VisualIndentMovesTheDrawingButNotTheRowCount) {
    setLine("abcdefghijklmnopqrstu");
    line->setIndent(30);
    EXPECT_EQ(print(50, true, false, true), 3);
    EXPECT_EQ(placed().front(),
              (std::pair<std::string, std::pair<double, double>>{"abcdefg", {40, 20}}));
}

// Printing keeps the \x01 byte in its run rather than using the paint symbol; drawn[3] is "b" and
// goes unchecked.
TEST_F(LinePrintingTest, InvisibleCharactersPrintAsMarkersAndNoNulSymbolIsUsed) {
    setLine("a\x01 \tb\n", 1);
    print(400, true, true);
    const auto drawn = placed();
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0].first, "a\x01");
    EXPECT_EQ(drawn[1].first, "\u00B7");
    EXPECT_EQ(drawn[2].first, "\u00BB");
    EXPECT_EQ(drawn[4].first, "\u00B6");
}

// A 3-pixel page fits no character, yet each row still takes one, so printing ends after six rows.
// A tab is never cut, so "a\tb" needs at least two rows.
TEST_F(LinePrintingTest, ACharacterWiderThanThePageStillEnds) {
    setLine("abcdef");
    EXPECT_EQ(print(3, true), 6);  // one character per row, each too wide
    g.ClearCalls();
    setLine("a\tb");
    EXPECT_GE(print(10, true), 2);  // a tab can never be cut
}

}  // namespace
