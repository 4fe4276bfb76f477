// The paint pipeline: which lines a paint repaints, the back buffer, the walk over the
// visible lines and the overlays laid over the result.

#include <atomic>
#include <stdexcept>
#include <thread>

#include "editor/control/paint_test_support.h"
#include "editor/model/lines_lock.h"

namespace paint_test {
namespace {

using Lines = std::vector<std::int64_t>;
using render_test::RowHeight;

TEST_F(PaintTest, FirstPaintRepaintsEveryLineAndLaterPaintsOnlyWhatChanged) {
    auto editor = MakePaintEditor(NumberedLines(20));
    AttachBars(*editor);
    vertical->maximum = -1;
    auto screen = Paint(*editor);

    // 10 rows fit: lines 0 to 10 are walked, the partly hidden 11th row too.
    EXPECT_EQ(repainted, (Lines{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(vertical->maximum, 10) << "a new back buffer recomputes the scroll ranges";
    EXPECT_EQ(editor->VisibleLineRange()->Offset(), 0);
    EXPECT_EQ(editor->VisibleLineRange()->Length(), 11);
    EXPECT_TRUE(FillsIn(editor->BackBuffer(), editor->BackColor()).size() >= 11);
    EXPECT_TRUE(editor->invalidLines().empty());
    EXPECT_FALSE(editor->FullRefresh());
    EXPECT_FALSE(editor->RedrawEverything());
    // The screen gets exactly one picture draw, the back buffer itself.
    ASSERT_EQ(CallsOf(*screen, DrawCall::Kind::Picture).size(), 1u);
    EXPECT_EQ(CallsOf(*screen, DrawCall::Kind::Picture)[0].picture, editor->mBackBuffer.get());

    // The buffer's calls are cleared, so the second paint's fills can be counted on their own.
    editor->BackBuffer().ClearCalls();
    screen = Paint(*editor);
    EXPECT_TRUE(repainted.empty());
    EXPECT_TRUE(FillsIn(editor->BackBuffer(), editor->BackColor()).empty());
    EXPECT_EQ(CallsOf(*screen, DrawCall::Kind::Picture).size(), 1u);

    editor->InvalidateLine(4);
    editor->InvalidateLine(4);
    editor->InvalidateLine(30);
    Paint(*editor);
    EXPECT_EQ(repainted, Lines{4});
}

// On each paint, the back colour fills the area below 3 lines of text: from the gutter edge at 3 *
// RowHeight down to 160, across 400 minus the gutter.
TEST_F(PaintTest, TheAreaBelowTheLastLineIsFilledAtEveryPaint) {
    auto editor = MakePaintEditor(NumberedLines(3));
    for (int paint = 0; paint < 2; ++paint) {
        Paint(*editor);
        const auto fills = FillsIn(editor->BackBuffer(), editor->BackColor());
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.back().x, editor->LineNumOffset());
        EXPECT_EQ(fills.back().y, 3 * RowHeight);
        EXPECT_EQ(fills.back().width, 400 - editor->LineNumOffset());
        EXPECT_EQ(fills.back().height, 160 - 3 * RowHeight);
        editor->BackBuffer().ClearCalls();
    }
}

TEST_F(PaintTest, TheSelectionsLinesOldAndNewAreRepainted) {
    auto editor = MakePaintEditor(NumberedLines(12));
    Paint(*editor);
    const std::int64_t line3 = editor->CharPosAtLineNum(3);
    editor->changeSelection(line3 + 2, editor->CharPosAtLineNum(5) + 2 - (line3 + 2), false);
    Paint(*editor);
    // The caret's old line too: the selection setter marks it.
    EXPECT_EQ(repainted, (Lines{0, 3, 4, 5}));

    editor->changeSelection(editor->CharPosAtLineNum(8), 3, false);
    Paint(*editor);
    EXPECT_EQ(repainted, (Lines{3, 4, 5, 8}));

    editor->changeSelection(editor->CharPosAtLineNum(8), 0, false);
    Paint(*editor);
    EXPECT_EQ(repainted, Lines{8}) << "the selection painted last time";
    Paint(*editor);
    EXPECT_TRUE(repainted.empty());
}

// A change of width alone or of height alone makes a buffer of the new size and repaints all 5
// lines.
TEST_F(PaintTest, ANewSizeMakesANewBufferAndRepaintsEverything) {
    auto editor = MakePaintEditor(NumberedLines(5));
    Paint(*editor);
    for (const auto& [width, height] : {std::pair{401, 160}, std::pair{401, 161}}) {
        editor->Resize(width, height);
        Paint(*editor);
        EXPECT_EQ(repainted, (Lines{0, 1, 2, 3, 4}));
        EXPECT_EQ(editor->mBackBuffer->Width(), width);
        EXPECT_EQ(editor->mBackBuffer->Height(), height);
    }
}

// On a surface of zero width, the paint makes no back buffer, keeps FullRefresh set and draws
// nothing.
TEST_F(PaintTest, AnEmptySurfaceEndsThePaintAndKeepsTheMarks) {
    auto editor = MakePaintEditor(NumberedLines(5));
    FakeGraphics empty(0, 50);
    editor->Event_Paint(empty);
    EXPECT_FALSE(editor->mBackBuffer);
    EXPECT_TRUE(editor->FullRefresh());
    EXPECT_TRUE(empty.calls.empty());
}

TEST_F(PaintTest, TheWalkCoversOneLineMoreThanFitsAndStopsBelowTheSurface) {
    // 4 rows and 10 lines: lines 0 to 4; a row whose top is the surface's bottom is walked.
    auto editor = MakePaintEditor(NumberedLines(10), 400, 4 * RowHeight);
    Paint(*editor);
    EXPECT_EQ(repainted, (Lines{0, 1, 2, 3, 4}));
    EXPECT_EQ(editor->VisibleLineRange()->Length(), 5);

    editor->SetScrollPosition(3);
    Paint(*editor);
    EXPECT_EQ(repainted, (Lines{3, 4, 5, 6, 7}));
    EXPECT_EQ(editor->VisibleLineRange()->Offset(), 3);
}

TEST_F(PaintTest, FoldedLinesAreSkippedButCounted) {
    std::string text = "top {\n";
    for (int i = 0; i < 6; ++i) text += "  inner " + std::to_string(i) + "\n";
    text += "}\nafter\nlast";
    // The lines are: 0 "top {", 1 to 6 inner, 7 "}", 8 "after" and 9 "last", on a surface 4 rows
    // tall.
    auto editor = MakePaintEditor(text, 400, 4 * RowHeight);
    editor->SetEnableLineFoldings(true);
    render_test::MarkBlocks(*editor);
    editor->ToggleLineFold(0);
    ASSERT_TRUE(editor->lines()->getLine(0)->folded);
    Paint(*editor);
    // Line 0, then 1 to 7 hidden (the end line shows after the fold), 8, 9 and the last.
    EXPECT_EQ(repainted, (Lines{0, 8, 9}));
    EXPECT_EQ(editor->VisibleLineRange()->Length(), 10) << "hidden lines count";
}

TEST_F(PaintTest, AThrowingHandlerLeavesTheMarksForTheNextPaint) {
    auto editor = MakePaintEditor(NumberedLines(6));
    Paint(*editor);
    editor->InvalidateLine(2);
    editor->InvalidateLine(4);
    auto record = editor->events.PaintBelowLine;
    editor->events.PaintBelowLine = [&](std::int64_t line, platform::Graphics& g, std::int64_t x,
                                        std::int64_t y, std::int64_t w, std::int64_t h) {
        record(line, g, x, y, w, h);
        if (line == 4) throw std::runtime_error("host failed");
    };
    repainted.clear();
    FakeGraphics screen(400, 160);
    EXPECT_THROW(editor->Event_Paint(screen), std::runtime_error);
    EXPECT_EQ(editor->invalidLines().count(2), 1u);
    EXPECT_EQ(editor->invalidLines().count(4), 1u);

    editor->events.PaintBelowLine = record;
    // The lock was let go: another thread takes it.
    std::thread other([&] { LinesLock lock(editor->lines()); });
    other.join();
    Paint(*editor);
    EXPECT_EQ(repainted, (Lines{2, 4}));
}

// A line marked while the paint runs is not painted by that paint. It is also not lost, because
// the next paint repaints it alone.
TEST_F(PaintTest, AMarkMadeDuringThePaintWaitsForTheNextOne) {
    auto editor = MakePaintEditor(NumberedLines(6));
    Paint(*editor);
    editor->InvalidateLine(1);
    auto record = editor->events.PaintBelowLine;
    editor->events.PaintBelowLine = [&](std::int64_t line, platform::Graphics& g, std::int64_t x,
                                        std::int64_t y, std::int64_t w, std::int64_t h) {
        record(line, g, x, y, w, h);
        // As the highlighter marks a line it has just coloured while the paint runs.
        editor->InvalidateLine(3);
    };
    Paint(*editor);
    EXPECT_EQ(repainted, Lines{1});
    Paint(*editor);
    EXPECT_EQ(repainted, Lines{3});
}

TEST_F(PaintTest, MarksFromAnotherThreadAreNeitherLostNorTorn) {
    auto editor = MakePaintEditor(NumberedLines(8));
    Paint(*editor);
    std::atomic<bool> stop{false};
    std::thread marker([&] {
        for (std::int64_t i = 0; !stop; i = (i + 1) % 8) editor->InvalidateLine(i);
    });
    for (int i = 0; i < 200; ++i) Paint(*editor);
    stop = true;
    marker.join();
    editor->InvalidateLine(6);
    Paint(*editor);
    std::sort(repainted.begin(), repainted.end());
    EXPECT_TRUE(std::binary_search(repainted.begin(), repainted.end(), 6));
    Paint(*editor);
    EXPECT_TRUE(repainted.empty());
}

TEST_F(PaintTest, AMatchingBlockShowsForOnePaint) {
    auto editor = MakePaintEditor("a (b)\nc\nd");
    Paint(*editor);
    editor->MatchingBlockHighlight = std::make_shared<CharSelection>(2, 1, 0, 0, 0xFFFF00);
    editor->MatchingBlockHighlight->LosesFocus = false;
    editor->InvalidateLine(0);
    editor->BackBuffer().ClearCalls();
    Paint(*editor);
    EXPECT_EQ(FillsIn(editor->BackBuffer(), 0xFFFF00).size(), 1u);
    EXPECT_FALSE(editor->MatchingBlockHighlight);

    editor->BackBuffer().ClearCalls();
    Paint(*editor);
    EXPECT_EQ(repainted, Lines{0});
    EXPECT_TRUE(FillsIn(editor->BackBuffer(), 0xFFFF00).empty());
}

// The right margin is 100, and blockBeginPosX/Y ask for a ring at 40, 32. PaintOver is called with
// the gutter width.
TEST_F(PaintTest, OverlaysComeInTheirOrder) {
    auto editor = MakePaintEditor("one\n" + std::string(100, 'w'));
    editor->SetDisplayRightMarginMarker(true);
    editor->SetRightMarginAtPixel(100);
    editor->SetScrollPositionX(0);
    editor->blockBeginPosX = 40;
    editor->blockBeginPosY = 32;
    int overs = 0;
    editor->events.PaintOver = [&](platform::Graphics&, std::int64_t gutter) {
        ++overs;
        EXPECT_EQ(gutter, editor->LineNumOffset());
    };
    auto screen = Paint(*editor);

    // Gutter picture and frame on the back buffer, after the lines.
    const auto& buffer = editor->BackBuffer();
    // On the back buffer, the gutter picture is the last picture drawn, and one frame in the
    // border colour covers the whole 400 x 160.
    const auto pictures = CallsOf(buffer, DrawCall::Kind::Picture);
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures.back().picture, editor->Gutter.get());
    const auto frames = CallsOf(buffer, DrawCall::Kind::Rect);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].color, editor->BorderColor());
    EXPECT_EQ(frames[0].width, 400);
    EXPECT_EQ(frames[0].height, 160);

    // On the screen: copy, ring, right-margin line, in that order.
    ASSERT_GE(screen->calls.size(), 3u);
    EXPECT_EQ(screen->calls[0].picture, editor->mBackBuffer.get());
    EXPECT_EQ(screen->calls[1].kind, DrawCall::Kind::Oval);
    const DrawCall& margin = screen->calls[2];
    // The margin line is a 1 x 1 image stretched to 1 x 160 at the margin plus left margin plus
    // gutter.
    EXPECT_EQ(margin.picture, CodeEditor::RightMarginLineImage());
    EXPECT_EQ(margin.x, 100 + editor->LeftMarginOffset() + editor->LineNumOffset());
    EXPECT_EQ(margin.width, 1);
    EXPECT_EQ(margin.height, 160);
    EXPECT_EQ(margin.sourceWidth, 1);
    EXPECT_EQ(margin.sourceHeight, 1);
    EXPECT_EQ(overs, 1);
    // After the ring is shown, both its coordinates go back to -1.
    EXPECT_EQ(editor->blockBeginPosX, -1) << "the ring shows once";
    EXPECT_EQ(editor->blockBeginPosY, -1);

    // Scrolled sideways, the line moves with the text.
    editor->SetScrollPositionX(30);
    screen = Paint(*editor);
    const auto moved = CallsOf(*screen, DrawCall::Kind::Picture);
    // The two pictures are the buffer and the margin line. The line's x drops by the 30-pixel
    // horizontal scroll.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].x, 100 - 30 + editor->LeftMarginOffset() + editor->LineNumOffset());
}

// KeepingGraphicsSystem keeps every picture made, so the paint's new pictures can be inspected
// after it ends.
TEST_F(PaintTest, TheBlockOutlineDimsTheRestOnTheScreenOnly) {
    KeepingGraphicsSystem pictures;
    pictures.files = graphics.files;
    auto editor = MakePaintEditor("a {\n  b\n  c\n}\nd\ne");
    editor->SetEnableLineFoldings(true);
    render_test::MarkBlocks(*editor);
    Paint(*editor);
    editor->CreateMouseOverBlockHighlight(2);
    ASSERT_TRUE(editor->MouseOverBlock);
    const auto outline = *editor->MouseOverBlock;
    const std::size_t before = pictures.made.size();
    editor->BackBuffer().ClearCalls();
    auto screen = Paint(*editor);

    // A copy of the buffer, and the overlay beside the gutter, full height.
    ASSERT_EQ(pictures.made.size(), before + 2);
    FakePicture& copy = *pictures.made[before];
    FakePicture& overlay = *pictures.made[before + 1];
    const std::int64_t gutter = editor->LineNumOffset();
    EXPECT_EQ(overlay.Width(), 400 - gutter);
    EXPECT_EQ(overlay.Height(), 160);
    const auto copied = CallsOf(copy.graphics(), DrawCall::Kind::Picture);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied[0].picture, editor->mBackBuffer.get());
    EXPECT_EQ(copied[1].x, gutter);
    EXPECT_EQ(copied[1].y, 0);
    EXPECT_EQ(overlay.graphics().Pixel(5, 5), 0x000000u);

    // The mask: a third dark everywhere, clear inside the block, rings around it.
    FakeGraphics& mask = static_cast<FakeGraphics&>(overlay.Mask(false)->graphics());
    // The mask gets 7 calls: one full fill, one white rounded rectangle inset by 1 pixel with arc
    // 10, then five rings.
    ASSERT_EQ(mask.calls.size(), 7u);
    EXPECT_EQ(mask.calls[0].color, 0xAAAAAAu);
    EXPECT_EQ(mask.calls[0].kind, DrawCall::Kind::FillRect);
    EXPECT_EQ(mask.calls[1].kind, DrawCall::Kind::FillRoundRect);
    EXPECT_EQ(mask.calls[1].color, 0xFFFFFFu);
    EXPECT_EQ(mask.calls[1].x, outline.x + 1);
    EXPECT_EQ(mask.calls[1].y, outline.y + 1);
    EXPECT_EQ(mask.calls[1].width, outline.w - 2);
    EXPECT_EQ(mask.calls[1].height, outline.h - 2);
    EXPECT_EQ(mask.calls[1].arcWidth, 10);
    const platform::Color rings[] = {0xA0A0A0, 0x999999, 0x999999, 0x888888, 0x888888};
    const double arcs[] = {6, 8, 10, 10, 8};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(mask.calls[2 + i].kind, DrawCall::Kind::RoundRect);
        EXPECT_EQ(mask.calls[2 + i].color, rings[i]);
        EXPECT_EQ(mask.calls[2 + i].arcWidth, arcs[i]);
    }
    // The screen gets the copy, never the buffer itself, which keeps no trace.
    const auto shown = CallsOf(*screen, DrawCall::Kind::Picture);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].picture, editor->mBackBuffer.get());
    EXPECT_EQ(shown[0].sourceWidth, 400);
    for (const DrawCall& call : CallsOf(editor->BackBuffer(), DrawCall::Kind::Picture))
        EXPECT_NE(call.width, 400 - gutter) << "no overlay in the buffer";

    // With the outline gone, the screen gets the back buffer again and no new pictures are made.
    editor->MouseOverBlock.reset();
    screen = Paint(*editor);
    EXPECT_EQ(CallsOf(*screen, DrawCall::Kind::Picture)[0].picture, editor->mBackBuffer.get());
    EXPECT_EQ(pictures.made.size(), before + 2) << "no overlay without an outline";
    // This puts the fixture's graphics system back as the active one.
    platform::setGraphicsSystem(&graphics);
}

// Event_Open calls the Open handler, which throws. The exception reaches the caller, and
// IgnoreRepaint is false again afterwards.
TEST_F(PaintTest, OpeningLetsGoOfItsSuspensionWhenTheHandlerThrows) {
    auto editor = std::make_shared<PaintEditor>();
    editors.push_back(editor);
    ContainerDefaults::ApplyDesignValues(*editor);
    ASSERT_FALSE(editor->IgnoreRepaint());
    editor->events.Open = [] { throw std::runtime_error("open failed"); };
    EXPECT_THROW(editor->Event_Open(), std::runtime_error);
    EXPECT_FALSE(editor->IgnoreRepaint());
}

}  // namespace
}  // namespace paint_test
