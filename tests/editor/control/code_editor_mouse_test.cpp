/*
 * Tests the code editor's mouse handling: double-click time and distance, selection around the
 * caret on a double click, triple-click line selection, shift-extend, what a press does to the
 * undo group and focus, gutter presses and fold toggles, pointer changes and wheel scrolling. The
 * fixture turns columns and rows into control points with XOf and YOf. Click sends a press and a
 * release at one point, and the shared ticks counter is moved forward between clicks to set their
 * spacing. FakeMouseSettings supplies the toolkit double-click time, which starts at 500 ms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/input_test_support.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "support/fake_mouse_settings.h"

namespace {

using input_test::InputEditor;
using input_test::InputTest;
using render_test::CharWidth;
using render_test::RowHeight;

// The using-declarations make these two CodeEditor members public, so tests can call
// handleDoubleClick without sending clicks.
class MouseEditor : public InputEditor {
public:
    using CodeEditor::checkDoubleClick;
    using CodeEditor::handleDoubleClick;
};

class MouseTest : public InputTest {
protected:
    std::shared_ptr<InputEditor> MakeMouseEditor(const std::string& text) {
        auto editor = MakeInputEditor(text);
        return editor;
    }
    // The point of a column's left edge in a row's middle.
    static CodeEditor::Int XOf(CodeEditor& editor, CodeEditor::Int column) {
        // Gives the column's left edge: gutter plus left margin plus column * CharWidth. Callers
        // add 1 to land inside the character.
        return editor.LineNumOffset() + editor.LeftMarginOffset() + column * CharWidth;
    }
    // Gives the middle of a row. For example, row 3 is 3 * RowHeight + RowHeight / 2.
    static CodeEditor::Int YOf(CodeEditor::Int row) { return row * RowHeight + RowHeight / 2; }

    // Formats the selection as start "+" length, for example "4+3".
    static std::string Range(CodeEditor& editor) {
        return std::to_string(editor.SelStart()) + "+" + std::to_string(editor.SelLength());
    }

    void Click(CodeEditor& editor, CodeEditor::Int x, CodeEditor::Int y) {
        editor.Event_MouseDown(x, y);
        editor.Event_MouseUp(x, y);
    }

    testing_support::FakeMouseSettings mouse{500};
};

// The interval becomes 60 ticks per second, so 500 ms is 30 ticks and 1000 ms is 60. Short times
// such as 10 ms and 0 ms both give 20 ticks.
TEST_F(MouseTest, DoubleClickIntervalComesFromTheToolkitInTicks) {
    auto editor = MakeMouseEditor("");
    const std::vector<std::pair<int, CodeEditor::Int>> cases = {
        {500, 30}, {10, 20}, {0, 20}, {1000, 60}};
    for (const auto& [ms, expected] : cases) {
        mouse.doubleClickTime = ms;
        EXPECT_EQ(editor->getDoubleClickTimeTicks(), expected) << ms;
    }
}

// A second click counts as a double click within 30 ticks and within 4 pixels on each axis; it
// then selects "hello" (0+5). 31 ticks, or 5 pixels in either direction, does not count. The extra
// 100 ticks after each case keep its clicks from pairing with the next case's.
TEST_F(MouseTest, SecondReleaseIsADoubleClickWhenCloseInTimeAndPlace) {
    struct Case {
        CodeEditor::Int ticksApart, dx, dy;
        bool doubleClick;
    };
    const std::vector<Case> cases = {
        {20, 3, 4, true},  {20, 4, -4, true}, {30, 0, 0, true},   {20, 5, 0, false},
        {20, 0, 5, false}, {31, 0, 0, false}, {20, -5, 0, false},
    };
    for (const auto& c : cases) {
        auto editor = MakeMouseEditor("hello world");
        const CodeEditor::Int x = XOf(*editor, 2) + 1;
        const CodeEditor::Int y = YOf(0);
        Click(*editor, x, y);
        ticks += c.ticksApart;
        Click(*editor, x + c.dx, y + c.dy);
        EXPECT_EQ(Range(*editor) == "0+5", c.doubleClick)
            << c.ticksApart << " " << c.dx << " " << c.dy << ": " << Selection(*editor);
        ticks += 100;
    }
}

// Column 5 falls inside "two", which spans positions 4 to 6.
TEST_F(MouseTest, TripleClickSelectsTheLineAndAFourthIsADoubleClickAgain) {
    auto editor = MakeMouseEditor("one two\nthree");
    const CodeEditor::Int x = XOf(*editor, 5);
    const CodeEditor::Int y = YOf(0);
    Click(*editor, x, y);
    ticks += 10;
    Click(*editor, x, y);
    EXPECT_EQ(Range(*editor), "4+3");
    ticks += 10;
    Click(*editor, x, y);
    // The third click selects the whole first line without its newline (0+7).
    EXPECT_EQ(Range(*editor), "0+7");
    ticks += 10;
    // The press fell inside the line's selection; the double click is still about its point.
    Click(*editor, x, y);
    EXPECT_EQ(Range(*editor), "4+3");
}

// A bracket at the caret selects what lies between it and its match: 1+5 from either end of
// "(a(b)c)". An unmatched bracket selects only itself ("x(ab" gives 1+1). A word may hold
// underscores and digits ("ab_1234Z" gives 2+8). A caret on a run of spaces selects the run ("ab
// cd" at 3 gives 2+3).
TEST_F(MouseTest, DoubleClickSelectsAroundTheCaret) {
    struct Case {
        const char* text;
        CodeEditor::Int caret;
        const char* selection;
    };
    const std::vector<Case> cases = {
        {"(a(b)c)", 0, "1+5"},      {"(a(b)c)", 6, "1+5"},      {"(a(b)c)", 1, "1+1"},
        {"(a(b)c)", 2, "3+1"},      {"x ab_1234Z y", 2, "2+8"}, {"x ab_1234Z y", 10, "2+8"},
        {"x ab_1234Z y", 6, "2+8"}, {"ab cd", 3, "3+2"},        {"ab cd", 2, "0+2"},
        {"ab   cd", 3, "2+3"},      {"a.. b", 1, "1+3"},        {"( abc )", 1, "1+5"},
        {"x(ab", 1, "1+1"},         {"ab)x", 2, "2+1"},         {"[ ]", 0, "1+1"},
    };
    for (const auto& c : cases) {
        // The editor is built by hand with the fixture's host and tick source and is kept in
        // editors, so that it lives as long as the fixture.
        auto editor = std::make_shared<MouseEditor>();
        editor->SetHost(&host);
        editor->SetTickSource([this] { return ticks; });
        editors.push_back(editor);
        editor->SetText(c.text);
        editor->changeSelection(c.caret, 0, false);
        editor->handleDoubleClick();
        EXPECT_EQ(std::to_string(editor->SelStart()) + "+" + std::to_string(editor->SelLength()),
                  c.selection)
            << c.text << " at " << c.caret;
    }
}

// With shift held, the caret at 8 stays as the anchor. A press at column 20 selects 8+12, and a
// press at column 2 selects 2+6. Shift is released at the end so it does not carry over to other
// tests.
TEST_F(MouseTest, ShiftPressExtendsFromTheCaret) {
    auto editor = MakeMouseEditor(std::string(30, 'a'));
    editor->changeSelection(8, 0, false);
    host.modifiers.shift = true;
    EXPECT_TRUE(editor->Event_MouseDown(XOf(*editor, 20), YOf(0)));
    EXPECT_EQ(Selection(*editor), "8+12 caret 8");
    editor->Event_MouseDown(XOf(*editor, 2), YOf(0));
    EXPECT_EQ(Selection(*editor), "2+6 caret 8");
    host.modifiers.shift = false;
}

// Typing opens an undo group, shown by a nonzero CurrentEventID. A press closes it (sets it to 0),
// asks the host for focus once, puts the caret at column 4 and clears selectedLine to -1.
TEST_F(MouseTest, PressClosesTheUndoGroupTakesTheFocusAndPlacesTheCaret) {
    auto editor = MakeMouseEditor("hello world");
    TypeKeys(*editor, "x");
    ASSERT_NE(editor->CurrentEventID, 0);
    const int focus = host.focusRequests;
    EXPECT_TRUE(editor->Event_MouseDown(XOf(*editor, 4), YOf(0)));
    EXPECT_EQ(editor->CurrentEventID, 0);
    EXPECT_EQ(host.focusRequests, focus + 1);
    EXPECT_EQ(Selection(*editor), "4+0 caret 4");
    EXPECT_EQ(editor->selectedLine, -1);
}

// An owner's MouseDown handler that returns true makes the press count as handled and leaves the
// selection as it was. A contextual press, marked by the third argument, returns false and also
// leaves the selection, while the undo group id is 0.
TEST_F(MouseTest, OwnersPressAndContextualClickLeaveTheSelection) {
    auto editor = MakeMouseEditor("hello world");
    editor->changeSelection(1, 3, false);
    editor->events.MouseDown = [](auto, auto) { return true; };
    EXPECT_TRUE(editor->Event_MouseDown(XOf(*editor, 8), YOf(0)));
    EXPECT_EQ(Selection(*editor), "1+3 caret 1");
    editor->events.MouseDown = nullptr;
    EXPECT_FALSE(editor->Event_MouseDown(XOf(*editor, 8), YOf(0), true));
    EXPECT_EQ(Selection(*editor), "1+3 caret 1");
    EXPECT_EQ(editor->CurrentEventID, 0);
}

// A press inside the selection keeps it and sets DragTextOnDrag. A release without a drag puts the
// caret at the release point (5), clears the flag and calls the owner's MouseUp once.
TEST_F(MouseTest, PressInsideTheSelectionAndReleaseWithoutDragPutsTheCaretThere) {
    auto editor = MakeMouseEditor("hello world");
    editor->changeSelection(2, 6, false);
    std::vector<CodeEditor::Int> ups;
    editor->events.MouseUp = [&](CodeEditor::Int x, CodeEditor::Int) { ups.push_back(x); };
    editor->Event_MouseDown(XOf(*editor, 4), YOf(0));
    EXPECT_TRUE(editor->DragTextOnDrag);
    EXPECT_EQ(Selection(*editor), "2+6 caret 2");
    editor->Event_MouseUp(XOf(*editor, 5), YOf(0));
    EXPECT_EQ(Selection(*editor), "5+0 caret 5");
    EXPECT_FALSE(editor->DragTextOnDrag);
    EXPECT_EQ(ups.size(), 1U);
}

TEST_F(MouseTest, GutterPressSelectsTheLineOrTogglesTheFold) {
    auto editor = MakeMouseEditor("a {\nb\n}\nlast line");
    editor->SetDisplayLineNumbers(true);
    editor->SetLineNumOffset(0);
    render_test::MarkBlocks(*editor);
    editor->SetEnableLineFoldings(true);
    const CodeEditor::Int gutter = editor->LineNumOffset();
    // Because the gutter is wider than FoldingOffset, gutter - 1 lies at or past the fold strip's
    // start.
    ASSERT_GT(gutter, editor->FoldingOffset());

    std::vector<CodeEditor::Int> clicked;
    editor->events.GutterClicked = [&](CodeEditor::Int line, auto, auto) {
        clicked.push_back(line);
    };
    editor->Event_MouseDown(1, YOf(3));
    editor->Event_MouseUp(1, YOf(3));
    EXPECT_EQ(Selection(*editor), "8+9 caret 8");
    EXPECT_EQ(clicked, std::vector<CodeEditor::Int>{3});
    EXPECT_EQ(editor->selectedLine, 3);

    editor->Event_MouseDown(gutter - 1, YOf(0));
    EXPECT_TRUE(editor->lines()->getLine(0)->folded);
    EXPECT_EQ(clicked.size(), 1U);
    EXPECT_EQ(Selection(*editor), "8+9 caret 8");

    // A press at the gutter's edge is on the text.
    editor->Event_MouseDown(gutter, YOf(0));
    EXPECT_EQ(Selection(*editor), "0+0 caret 0");
}

TEST_F(MouseTest, MovesSwitchThePointerAndTheWheelScrolls) {
    auto editor = MakeMouseEditor(NumberedLines(50) + std::string(200, 'x'));
    editor->SetDisplayLineNumbers(true);
    editor->SetLineNumOffset(0);
    const CodeEditor::Int gutter = editor->LineNumOffset();
    const int changes = host.cursorChanges;
    // Moving within the text area does not change the pointer. Moving into the gutter ends with
    // the arrow pointer, and moving back gives the I-beam with one change over two moves.
    editor->Event_MouseMove(gutter + 10, 5);
    EXPECT_EQ(host.cursorChanges, changes);
    editor->Event_MouseMove(gutter, 5);
    editor->Event_MouseMove(gutter - 3, 5);
    EXPECT_EQ(host.cursorChanges, changes + 2);
    EXPECT_EQ(host.cursor, CodeEditorHost::MouseCursor::Arrow);
    editor->Event_MouseMove(gutter + 1, 5);
    editor->Event_MouseMove(gutter + 2, 5);
    EXPECT_EQ(host.cursorChanges, changes + 3);
    EXPECT_EQ(host.cursor, CodeEditorHost::MouseCursor::IBeam);

    editor->MouseOverBlock = std::make_shared<CodeEditor::BlockOutline>();
    // The wheel returns false and scrolls to row 2 and horizontal position 15. It also drops the
    // block outline under the mouse.
    EXPECT_FALSE(editor->Event_MouseWheel(0, 0, 3, 2));
    EXPECT_EQ(editor->ScrollPosition(), 2);
    EXPECT_EQ(editor->ScrollPositionX(), 15);
    EXPECT_EQ(editor->MouseOverBlock, nullptr);
}

}  // namespace
