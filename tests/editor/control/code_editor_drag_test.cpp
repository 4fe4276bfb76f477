/*
 * Tests for the editor's mouse dragging: when a drag starts, character and gutter line selection,
 * and scrolling when the mouse is below or to the right of the view. They also cover drag and drop
 * of text within one editor and between two. DragAndDrop drives a whole drag. It selects "abcde",
 * presses inside the selection and moves a few pixels so the editor starts a text drag through the
 * host. The host callback then plays the target's enter, over and drop events, so the drop happens
 * while the source is still dragging. Positions come from XOf and YOf, which turn a column and row
 * into pixels from the fixed test character width and row height.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/control/input_test_support.h"
#include "support/fake_graphics.h"
#include "support/fake_mouse_settings.h"

namespace {

using input_test::InputEditor;
using input_test::InputTest;
using render_test::CharWidth;
using render_test::RowHeight;

// Forty distinct characters, so offset 10 holds "a" and a selection of 5 there is "abcde".
constexpr const char* Digits = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

class DragTest : public InputTest {
protected:
    static CodeEditor::Int XOf(CodeEditor& editor, CodeEditor::Int column) {
        // Left edge of a column on the first visible row, past the line-number and left-margin
        // areas.
        return editor.LineNumOffset() + editor.LeftMarginOffset() + column * CharWidth;
    }
    // Vertical middle of a row, so rounding cannot move the point into a neighbouring row.
    static CodeEditor::Int YOf(CodeEditor::Int row) { return row * RowHeight + RowHeight / 2; }

    // Selects 5 characters at 10 and drags them, dropping on target at the column given;
    // nullopt drops nothing.
    void DragAndDrop(InputEditor& source, InputEditor& target,
                     std::optional<CodeEditor::Int> dropColumn) {
        source.changeSelection(10, 5, false);
        // The host calls this when the source starts a text drag, so the target's events run while
        // the drag is still under way.
        host.onTextDrag = [&](const std::string& text, int, int, int, int) {
            dragged = text;
            // Records whether the source marked itself as the drag source at that moment.
            draggingSource = source.DragSource.lock().get() == &source;
            target.Event_DragEnter();
            // The first DragOver is at column 20; a case without a drop leaves the target with
            // only that position.
            target.Event_DragOver(XOf(target, 20), YOf(0));
            if (dropColumn) {
                target.Event_DragOver(XOf(target, *dropColumn), YOf(0));
                target.Event_DropObject(text);
            }
        };
        // Pressing at column 12 lands inside the selected 10 to 15, and the 4-pixel move that
        // follows starts a text drag.
        source.Event_MouseDown(XOf(source, 12), YOf(0));
        source.Event_MouseDrag(XOf(source, 12) + 4, YOf(0));
        // The callback holds references to this call's arguments, so it is cleared before they go
        // out of scope.
        host.onTextDrag = nullptr;
    }

    testing_support::FakeMouseSettings mouse{500};
    std::string dragged;
    bool draggingSource = false;
};

TEST_F(DragTest, ASmallMoveChangesNothing) {
    auto editor = MakeInputEditor(Digits);
    editor->Event_MouseDown(XOf(*editor, 10), YOf(0));
    // A move of 3 pixels each way stays below the drag threshold.
    editor->Event_MouseDrag(XOf(*editor, 10) + 3, YOf(0) - 3);
    EXPECT_FALSE(editor->Dragging);
    EXPECT_EQ(Selection(*editor), "10+0 caret 10");
    // A 4-pixel vertical move starts the drag.
    editor->Event_MouseDrag(XOf(*editor, 10), YOf(0) + 4);
    EXPECT_TRUE(editor->Dragging);
    editor->Event_MouseUp(XOf(*editor, 10), YOf(0) + 4);
    EXPECT_FALSE(editor->Dragging);
}

TEST_F(DragTest, CharacterDragKeepsTheCaretAsTheFixedEnd) {
    auto editor = MakeInputEditor(Digits);
    editor->Event_MouseDown(XOf(*editor, 10), YOf(0));
    editor->Event_MouseDrag(XOf(*editor, 30), YOf(0));
    EXPECT_EQ(Selection(*editor), "10+20 caret 10");
    editor->Event_MouseDrag(XOf(*editor, 4), YOf(0));
    // Dragging back past the press point keeps 10 as the fixed end, giving start 4 and length 6.
    EXPECT_EQ(Selection(*editor), "4+6 caret 10");
}

TEST_F(DragTest, GutterDragSelectsWholeLinesEitherWay) {
    auto editor = MakeInputEditor("aa\nbbb\ncccc\ndd");
    editor->SetDisplayLineNumbers(true);
    editor->SetLineNumOffset(0);
    // With the line-number offset at 0, x 1 is in the gutter; row 1 is "bbb" starting at offset 3.
    editor->Event_MouseDown(1, YOf(1));
    editor->Event_MouseDrag(1, YOf(3));
    EXPECT_EQ(Selection(*editor), "3+11 caret 3");
    editor->Event_MouseDown(1, YOf(3));
    editor->Event_MouseDrag(1, YOf(1));
    EXPECT_EQ(editor->SelStart(), 3);
    EXPECT_EQ(editor->SelLength(), 11);
    // Into the text it becomes a character drag from the caret.
    editor->Event_MouseDown(XOf(*editor, 1), YOf(0));
    editor->Event_MouseDrag(XOf(*editor, 2), YOf(2));
    // Column 2 of row 2 is offset 7 + 2 = 9, so the selection from the caret at 1 is 8 long.
    EXPECT_EQ(Selection(*editor), "1+8 caret 1");
}

TEST_F(DragTest, BelowTheControlTheViewScrollsByWholeLineHeights) {
    struct Case {
        double lineHeights;
        CodeEditor::Int step;
    };
    for (const auto& c : std::vector<Case>{{1.5, 1}, {3.2, 3}, {0.9, 0}}) {
        auto editor = MakeInputEditor(NumberedLines(100));
        // The mouse sits this many row heights below the control; the scroll step is its whole
        // part, 1.5 giving 1 and 0.9 giving 0.
        const auto y = static_cast<CodeEditor::Int>(editor->Height() + c.lineHeights * RowHeight);
        editor->Event_MouseDown(XOf(*editor, 1), YOf(0));
        ticks += 100;
        editor->Event_MouseDrag(XOf(*editor, 1), y);
        EXPECT_EQ(editor->ScrollPosition(), c.step) << c.lineHeights;
        ticks += 3;
        editor->Event_MouseDrag(XOf(*editor, 1), y);
        // Three ticks after the last scroll is too soon, while six is enough for a second step.
        EXPECT_EQ(editor->ScrollPosition(), c.step) << "too soon";
        ticks += 3;
        editor->Event_MouseDrag(XOf(*editor, 1), y);
        EXPECT_EQ(editor->ScrollPosition(), 2 * c.step) << c.lineHeights;
    }
}

TEST_F(DragTest, BeyondTheRightEdgeTheViewScrollsOnEveryEvent) {
    auto editor = MakeInputEditor(std::string(300, 'x'));
    editor->Event_MouseDown(XOf(*editor, 1), YOf(0));
    editor->Event_MouseDrag(editor->Width() + 30, YOf(0));
    // Past the right edge the view scrolls by the 30-pixel overshoot on each event, with no wait
    // between them.
    EXPECT_EQ(editor->ScrollPositionX(), 30);
    editor->Event_MouseDrag(editor->Width() + 30, YOf(0));
    EXPECT_EQ(editor->ScrollPositionX(), 60);
}

TEST_F(DragTest, DropInTheSameEditorMovesTheTextAsOneUndoStep) {
    auto editor = MakeInputEditor(Digits);
    DragAndDrop(*editor, *editor, 30);
    EXPECT_EQ(dragged, "abcde");
    EXPECT_TRUE(draggingSource);
    // Removing the five characters first moves the drop at 30 back to 25.
    const std::string moved = std::string(Digits).erase(10, 5).insert(25, "abcde");
    EXPECT_EQ(editor->Text(), moved);
    EXPECT_EQ(editor->SelStart(), 25);
    EXPECT_EQ(editor->SelLength(), 5);
    // The moved text is selected with the caret at its end, 25 + 5.
    EXPECT_EQ(editor->CaretPos(), 30);
    editor->Undo();
    EXPECT_EQ(editor->Text(), Digits);
}

TEST_F(DragTest, DropBeforeTheDraggedTextInsertsThere) {
    auto editor = MakeInputEditor(Digits);
    DragAndDrop(*editor, *editor, 3);
    EXPECT_EQ(editor->Text(), std::string(Digits).erase(10, 5).insert(3, "abcde"));
    EXPECT_EQ(editor->SelStart(), 3);
    EXPECT_EQ(editor->SelLength(), 5);
}

TEST_F(DragTest, DropOnTheDraggedTextChangesNothing) {
    // Drops at the dragged text's start, middle and end all leave the text alone and record no
    // undo step.
    for (const CodeEditor::Int column : {10, 12, 15}) {
        auto editor = MakeInputEditor(Digits);
        DragAndDrop(*editor, *editor, column);
        EXPECT_EQ(editor->Text(), Digits) << column;
        EXPECT_FALSE(editor->CanUndo());
    }
}

TEST_F(DragTest, DropIntoAnotherEditorCopiesAndEndsTheDragEverywhere) {
    auto source = MakeInputEditor(Digits);
    auto target = MakeInputEditor("0123456789");
    DragAndDrop(*source, *target, 4);
    EXPECT_EQ(source->Text(), Digits);
    EXPECT_EQ(target->Text(), "0123abcde456789");
    EXPECT_EQ(target->SelStart(), 4);
    EXPECT_EQ(target->SelLength(), 5);
    EXPECT_EQ(target->CaretPos(), 9);
    // After a drop into another editor, the drag state is cleared on both editors.
    EXPECT_EQ(source->DragSource.lock(), nullptr);
    EXPECT_EQ(source->DragTextSelection, nullptr);
    EXPECT_EQ(target->DragTextSelection, nullptr);
}

TEST_F(DragTest, TheDragStateEndsWithTheDragWithoutARelease) {
    auto source = MakeInputEditor(Digits);
    auto other = MakeInputEditor("0123456789");
    DragAndDrop(*source, *other, std::nullopt);
    // A drag from elsewhere moves the other editor's caret with the mouse.
    EXPECT_EQ(Selection(*other), "10+0 caret 10");
    EXPECT_EQ(source->DragSource.lock(), nullptr);
    EXPECT_EQ(source->DragTextSelection, nullptr);
    EXPECT_FALSE(source->DragTextOnDrag);
    EXPECT_FALSE(source->Dragging);
    // The drag state ends when the drag returns, with no mouse release, and the source's selection
    // is kept.
    EXPECT_EQ(Selection(*source), "10+5 caret 10");
}

TEST_F(DragTest, ADropWithoutTextChangesNothing) {
    auto editor = MakeInputEditor(Digits);
    editor->Event_DragOver(XOf(*editor, 3), YOf(0));
    // A drop with no text does nothing; a later drop with text inserts at the last DragOver
    // offset, 3, and selects it.
    editor->Event_DropObject(std::nullopt);
    EXPECT_EQ(editor->Text(), Digits);
    editor->Event_DropObject(std::string("xy"));
    EXPECT_EQ(editor->Text(), std::string(Digits).insert(3, "xy"));
    EXPECT_EQ(Selection(*editor), "3+2 caret 5");
}

TEST_F(DragTest, DragPictureShowsAtMost200CharactersWrappedInTheControl) {
    struct Case {
        int length;
        std::string tail;
    };
    for (const auto& c : std::vector<Case>{{250, " ..."}, {200, " "}, {3, " "}}) {
        std::string text;
        for (int i = 0; i < c.length; ++i) text += static_cast<char>('a' + i % 26);
        // The control is 400 pixels wide, which bounds the drag picture's width.
        auto editor = MakeInputEditor(text, 400);
        editor->SelectAll();
        const auto picture = editor->SelectedTextDragImage();
        ASSERT_NE(picture, nullptr);
        const auto& g = static_cast<testing_support::FakeGraphics&>(picture->graphics());
        std::string drawn;
        for (const auto& s : g.DrawnStrings()) drawn += s;
        // Only the first 200 characters are drawn, followed by " ..." when the text was longer and
        // by " " otherwise.
        EXPECT_EQ(drawn, text.substr(0, 200) + c.tail) << c.length;
        EXPECT_LE(picture->Width(), 400);
        if (c.length == 3) {
            EXPECT_EQ(picture->Width(), 5 * CharWidth);
            EXPECT_EQ(g.DrawnStrings().size(), 1U);
        } else {
            // Longer texts wrap into several drawn strings within the control's width.
            EXPECT_GT(g.DrawnStrings().size(), 1U);
        }
    }
}

TEST_F(DragTest, AReleaseOverTheGutterAlsoEndsTheDrag) {
    auto editor = MakeInputEditor(Digits);
    editor->SetDisplayLineNumbers(true);
    editor->SetLineNumOffset(0);
    editor->changeSelection(10, 5, false);
    // The drag state is set by hand, as if a drag from this editor were under way.
    editor->DragSource = editor;
    editor->DragTextSelection = std::make_shared<DataRange>(10, 5);
    // A release over the gutter clears that state as well, without changing the selection.
    editor->Event_MouseUp(editor->LineNumOffset(), YOf(0));
    EXPECT_EQ(editor->DragSource.lock(), nullptr);
    EXPECT_EQ(editor->DragTextSelection, nullptr);
    EXPECT_EQ(Selection(*editor), "10+5 caret 10");
}

}  // namespace
