// Drawing the caret and its blinking by repainting.

#include "editor/control/paint_test_support.h"

namespace paint_test {
namespace {

using render_test::RowHeight;

// Records the pen each line was drawn with.
class PenGraphics : public FakeGraphics {
public:
    using FakeGraphics::FakeGraphics;
    // Records the pen width before each line, so a test can see how thick the caret was drawn.
    void DrawLine(double x1, double y1, double x2, double y2) override {
        pens.push_back(PenSize());
        FakeGraphics::DrawLine(x1, y1, x2, y2);
    }
    std::vector<int> pens;
};

// Each PaintCarets call paints onto a fresh PenGraphics of the editor's size, keeps that paint's
// pens and its final pen width, and returns only the line calls.
class CaretTest : public PaintTest {
protected:
    // The caret lines a paint drew on the screen.
    std::vector<DrawCall> PaintCarets(PaintEditor& editor) {
        PenGraphics screen(editor.Width(), editor.Height());
        editor.Event_Paint(screen);
        lastPens = screen.pens;
        lastPenAfter = screen.PenSize();
        return CallsOf(screen, DrawCall::Kind::Line);
    }

    std::shared_ptr<PaintEditor> FocusedEditor(const std::string& text) {
        auto editor = MakePaintEditor(text);
        // Focus is set directly because an unfocused editor draws no caret, as
        // ASelectionOrTheLackOfFocusHidesTheCaret shows.
        editor->hasFocus = true;
        return editor;
    }

    std::vector<int> lastPens;
    int lastPenAfter = 0;
};

TEST_F(CaretTest, TheCaretShowsAtTheFirstPaintAndEveryTickFlipsIt) {
    auto editor = FocusedEditor("hello\nworld");
    editor->changeSelection(8, 0, false);
    editor->SetCaretColor(0x112233);
    editor->enableBlinker(true);
    auto carets = PaintCarets(*editor);
    ASSERT_EQ(carets.size(), 1u);
    double x = 0;
    double y = 0;
    editor->XYAtCharPos(8, x, y);
    // The caret is a vertical line at x - 1 running from y - 1 up to y - RowHeight + 1, so
    // XYAtCharPos gives the row's bottom edge.
    EXPECT_EQ(carets[0].x, x - 1);
    EXPECT_EQ(carets[0].y, y - 1);
    EXPECT_EQ(carets[0].x2, x - 1);
    EXPECT_EQ(carets[0].y2, y - RowHeight + 1);
    EXPECT_EQ(carets[0].color, 0x112233u);

    for (int tick = 1; tick <= 3; ++tick) {
        const int requests = host.invalidations;
        // Each 500 ms tick asks for one repaint. After odd ticks the paint shows no caret, and
        // after even ticks it shows one.
        loop.Advance(500);
        EXPECT_EQ(host.invalidations, requests + 1) << "each tick asks for a repaint";
        EXPECT_EQ(PaintCarets(*editor).size(), tick % 2 == 1 ? 0u : 1u);
    }
}

TEST_F(CaretTest, AReadOnlyEditorNeverBlinks) {
    auto editor = FocusedEditor("text");
    editor->enableBlinker(true);
    // Going read-only clears CaretState and stops the timer, so 2000 ms pass with no repaint
    // request.
    editor->SetReadOnly(true);
    EXPECT_FALSE(editor->CaretState);
    int requests = host.invalidations;
    loop.Advance(2000);
    EXPECT_EQ(host.invalidations, requests) << "setting it read-only stopped the blinker";

    editor->enableBlinker(true);
    EXPECT_FALSE(editor->CaretState);
    loop.Advance(2000);
    EXPECT_EQ(host.invalidations, requests);
    // Still drawn on every second paint.
    EXPECT_EQ(PaintCarets(*editor).size(), 0u);
    EXPECT_EQ(PaintCarets(*editor).size(), 1u);

    // Making it editable again, with focus and no selection, turns CaretState on and restarts the
    // 500 ms ticks.
    editor->SetReadOnly(false);
    EXPECT_TRUE(editor->CaretState) << "editable again, focused, nothing selected";
    requests = host.invalidations;
    loop.Advance(500);
    EXPECT_EQ(host.invalidations, requests + 1);
}

TEST_F(CaretTest, AThickCaretIsTwoPixelsAndThePenIsRestored) {
    auto editor = FocusedEditor("abc");
    for (const bool thick : {true, false}) {
        SCOPED_TRACE(thick ? "thick" : "thin");
        editor->SetThickInsertionPoint(thick);
        editor->enableBlinker(true);
        ASSERT_EQ(PaintCarets(*editor).size(), 1u);
        // A thick caret uses pen width 2 and a thin one width 1, and after the paint the pen is
        // back at 1 either way.
        EXPECT_EQ(lastPens, std::vector<int>{thick ? 2 : 1});
        EXPECT_EQ(lastPenAfter, 1);
    }
}

TEST_F(CaretTest, ASelectionOrTheLackOfFocusHidesTheCaret) {
    auto editor = FocusedEditor("some text");
    // While text is selected nothing is drawn and CaretState keeps its value rather than flipping.
    editor->changeSelection(2, 3, false);
    editor->CaretState = true;
    EXPECT_TRUE(PaintCarets(*editor).empty());
    EXPECT_TRUE(editor->CaretState) << "a selection leaves the phase alone";

    editor->changeSelection(2, 0, false);
    editor->hasFocus = false;
    editor->CaretState = true;
    EXPECT_TRUE(PaintCarets(*editor).empty());
    EXPECT_TRUE(editor->CaretState);
}

TEST_F(CaretTest, ADragShowsTheDropPositionInAnyEditor) {
    auto source = MakePaintEditor("dragged text");
    auto target = MakePaintEditor("drop here\nsecond line");
    PaintEditor::DragSource = source;
    target->DragTextPos = 12;
    target->CaretState = true;
    auto carets = PaintCarets(*target);
    ASSERT_EQ(carets.size(), 1u);
    double x = 0;
    double y = 0;
    target->XYAtCharPos(12, x, y);
    EXPECT_EQ(carets[0].x, x - 1);
    EXPECT_EQ(carets[0].y, y - 1);

    // The dragging editor keeps its selection and shows its caret while its text is dragged.
    source->hasFocus = true;
    source->changeSelection(0, 7, false);
    source->DragTextSelection = std::make_shared<DataRange>(0, 7);
    source->DragTextPos = 9;
    source->CaretState = true;
    EXPECT_EQ(PaintCarets(*source).size(), 1u);
    // Resetting the static keeps the drag from reaching later tests.
    PaintEditor::DragSource.reset();
}

TEST_F(CaretTest, ACaretUnderTheGutterOrAboveTheViewIsNotDrawn) {
    auto editor = FocusedEditor(std::string(200, 'x') + "\n" + NumberedLines(30));
    // The default caret at offset 0 sits under the gutter once the view is scrolled 40 pixels
    // right.
    editor->SetScrollPositionX(40);
    editor->CaretState = true;
    EXPECT_TRUE(PaintCarets(*editor).empty()) << "offset 0 is scrolled under the gutter";
    EXPECT_FALSE(editor->CaretState) << "a skipped caret still flips the phase";

    editor->SetScrollPositionX(0);
    editor->SetScrollPosition(5);
    editor->CaretState = true;
    EXPECT_TRUE(PaintCarets(*editor).empty());
}

TEST_F(CaretTest, TheCaretAsksForARepaintOnlyWhileItsLineIsShown) {
    auto editor = FocusedEditor(NumberedLines(40));
    // The paint records the shown range that RedrawCaret checks.
    Paint(*editor);
    const std::int64_t shown = editor->VisibleLineRange()->Length();
    struct Case {
        std::int64_t line;
        bool requests;
    };
    // Lines from 0 up to the index equal to the range's Length ask for a repaint, and the line one
    // past it does not.
    for (const Case& c : {Case{0, true}, Case{shown, true}, Case{shown + 1, false}}) {
        SCOPED_TRACE(c.line);
        editor->changeSelection(editor->CharPosAtLineNum(c.line), 0, false);
        editor->SetScrollPosition(0);
        const int requests = host.invalidations;
        editor->RedrawCaret();
        EXPECT_EQ(host.invalidations, requests + (c.requests ? 1 : 0));
    }
    editor->SetIgnoreRepaint(true);
    editor->changeSelection(0, 0, false);
    const int requests = host.invalidations;
    editor->RedrawCaret();
    EXPECT_EQ(host.invalidations, requests) << "nothing while repainting is suspended";
}

}  // namespace
}  // namespace paint_test
