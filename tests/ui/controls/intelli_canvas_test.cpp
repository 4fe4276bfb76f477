/*
 * Tests that paint an IntelliCanvas onto a recording fake surface and check the horizontal lines
 * it draws: the gradient colours at the top and bottom, how themes replace the colours and the
 * border colour, and where border lines fall on the outer pixels. lines() filters the recorded
 * calls down to line draws. lineColorAt() picks the colour of the last horizontal line at one y.
 * With these, each test only counts and samples lines.
 */
#include "ui/controls/intelli_canvas.h"

#include <gtest/gtest.h>

#include "support/fake_graphics.h"

namespace {

using controls::IntelliCanvas;
using testing_support::DrawCall;
using testing_support::FakeGraphics;

// Keeps the draw order, so tests can index the result and take back() as the last line drawn.
std::vector<DrawCall> lines(const FakeGraphics& g) {
    std::vector<DrawCall> found;
    for (const DrawCall& call : g.calls)
        if (call.kind == DrawCall::Kind::Line) found.push_back(call);
    return found;
}

// The line drawn at y, from the last one drawn there.
platform::Color lineColorAt(const FakeGraphics& g, double y) {
    // Returned unchanged when no horizontal line lies at y, so a missing line shows up as a colour
    // mismatch in the expectation.
    platform::Color color = 0xDEAD;
    for (const DrawCall& call : lines(g))
        if (call.y == y && call.y2 == y) color = call.color;
    return color;
}

TEST(IntelliCanvas, OpensDoubleBufferedWithTheDefaultGradient) {
    IntelliCanvas canvas;
    canvas.DoubleBuffer = false;
    int opened = 0;
    canvas.events.Open = [&] { ++opened; };
    canvas.Open();
    EXPECT_TRUE(canvas.DoubleBuffer);
    EXPECT_FALSE(canvas.EraseBackground);
    EXPECT_EQ(opened, 1);

    FakeGraphics g(120, 30);
    canvas.Paint(g);
    // A height of 30 gives 31 gradient lines, one for each y from 0 to 30 inclusive, so a 32nd
    // line would mean a border was drawn.
    EXPECT_EQ(lines(g).size(), 31u) << "no border line by default";
    EXPECT_EQ(lineColorAt(g, 0), 0xE4E4E4u);
    EXPECT_EQ(lineColorAt(g, 30), 0xB7B7B7u);
}

TEST(IntelliCanvas, ThemeTenDrawsItsOwnColours) {
    IntelliCanvas canvas;
    canvas.Theme = 10;
    canvas.BackColor1 = 0xFFFFFF;
    canvas.BackColor2 = 0xF3F3F3;
    canvas.Gradient = true;
    FakeGraphics gradient(300, 45);
    canvas.Paint(gradient);
    // Height 45 gives 46 lines. The line at y 22, about halfway, falls about half of the 12-step
    // drop per channel from 0xFF to 0xF3, giving 0xF9.
    EXPECT_EQ(lines(gradient).size(), 46u);
    EXPECT_EQ(lineColorAt(gradient, 0), 0xFFFFFFu);
    EXPECT_EQ(lineColorAt(gradient, 22), 0xF9F9F9u);
    EXPECT_EQ(lineColorAt(gradient, 45), 0xF3F3F3u);

    canvas.Gradient = false;
    canvas.BackColor1 = 0xF5F6F7;
    FakeGraphics flat(300, 45);
    canvas.Paint(flat);
    // Without the gradient the background is one flat fill, so no lines are recorded and both
    // corner pixels carry BackColor1.
    EXPECT_TRUE(lines(flat).empty());
    EXPECT_EQ(flat.Pixel(0, 0), 0xF5F6F7u);
    EXPECT_EQ(flat.Pixel(299, 44), 0xF5F6F7u);
}

TEST(IntelliCanvas, BandThemesTakeOverTheBorderColour) {
    IntelliCanvas canvas;
    canvas.Theme = 3;
    canvas.BorderColor = 0xFF0000;
    canvas.BottomBorder = true;
    FakeGraphics g(50, 20);
    canvas.Paint(g);
    const auto drawn = lines(g);
    // Height 20 gives 21 gradient lines plus one bottom border line.
    ASSERT_EQ(drawn.size(), 22u);
    // The bottom border sits on the last pixel row, height minus one.
    EXPECT_EQ(drawn.back().y, 19);
    EXPECT_EQ(drawn.back().color, 0x007ACCu);
    // The theme writes its own colour into BorderColor, so the 0xFF0000 set above is replaced.
    EXPECT_EQ(canvas.BorderColor, 0x007ACCu);
}

TEST(IntelliCanvas, BordersLieOnTheOuterPixelsAndThemeTwentyPaintsNoBand) {
    IntelliCanvas canvas;
    canvas.Theme = 20;
    canvas.BorderColor = 0x112233;
    canvas.LeftBorder = canvas.TopBorder = canvas.RightBorder = canvas.BottomBorder = true;
    FakeGraphics g(50, 20);
    canvas.Paint(g);
    const auto drawn = lines(g);
    // Theme 20 paints no band, so only the four border lines are recorded, in the order left, top,
    // right, bottom.
    ASSERT_EQ(drawn.size(), 4u);
    struct End {
        double x, y, x2, y2;
    };
    // Right and bottom sit at width - 1 = 49 and height - 1 = 19, while vertical lines run to y 20
    // and horizontal ones to x 50.
    const End expected[] = {{0, 0, 0, 20}, {0, 0, 50, 0}, {49, 0, 49, 20}, {0, 19, 50, 19}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].x, expected[i].x);
        EXPECT_EQ(drawn[i].y, expected[i].y);
        EXPECT_EQ(drawn[i].x2, expected[i].x2);
        EXPECT_EQ(drawn[i].y2, expected[i].y2);
        EXPECT_EQ(drawn[i].color, 0x112233u);
    }
}

}  // namespace
