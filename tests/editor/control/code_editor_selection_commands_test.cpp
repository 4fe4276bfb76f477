/*
 * Checks the editor's selection commands on editors built from a string: setting start, length and
 * caret, selecting whole lines, replacing the selection, and the adjustments that keep every
 * stored selection inside the text. Results are compared as "start+length caret position" strings
 * or as the selected text. The recording host's counters show which calls request a repaint and
 * which beep.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/control/input_test_support.h"
#include "editor/model/text_placeholder.h"

namespace {

using input_test::InputEditor;
using input_test::InputTest;

class SelectionCommandsTest : public InputTest {
protected:
    // The stored selection meets its invariants.
    static void ExpectInsideText(InputEditor& editor) {
        EXPECT_GE(editor.SelStart(), 0);
        EXPECT_GE(editor.SelLength(), 0);
        EXPECT_LE(editor.SelStart() + editor.SelLength(), editor.TextLength());
        EXPECT_GE(editor.CaretPos(), editor.SelStart());
        EXPECT_LE(editor.CaretPos(), editor.SelStart() + editor.SelLength());
        EXPECT_EQ(editor.CaretLine(), editor.LineNumAtCharPos(editor.CaretPos()));
    }
};

TEST_F(SelectionCommandsTest, CaretAndSelectionProperties) {
    auto editor = MakeInputEditor("0123456789abc");
    editor->SetSelStart(10);
    // A negative length selects backwards from 10: the range becomes 7+3, and the caret stays at
    // 10, the end it was set from.
    editor->SetSelLength(-3);
    EXPECT_EQ(Selection(*editor), "7+3 caret 10");
    editor->SetCaretPos(10);
    EXPECT_EQ(Selection(*editor), "7+3 caret 10") << "the caret it has already: nothing";
    // A length of 100 is cut at the text's end: 13 characters minus start 7 leaves 6.
    editor->SetSelLength(100);
    EXPECT_EQ(Selection(*editor), "7+6 caret 10");

    // Moving the caret alone leaves this count unchanged, but setting the selection start requests
    // one repaint.
    const int invalidations = host.invalidations;
    editor->SetCaretPos(2);
    EXPECT_EQ(Selection(*editor), "2+0 caret 2");
    EXPECT_EQ(host.invalidations, invalidations) << "moving the caret requests no repaint";
    editor->SetSelStart(3);
    EXPECT_EQ(host.invalidations, invalidations + 1);

    // Selecting all of an empty text gives an empty selection at 0.
    auto empty = MakeInputEditor("");
    empty->SelectAll();
    EXPECT_EQ(Selection(*empty), "0+0 caret 0");
}

TEST_F(SelectionCommandsTest, SelectLineLeavesTheDelimiterOut) {
    // The offsets are 0 to 2 for "one" and 3 to 4 for its CR LF; the empty line starts at 5 and
    // "three" at 7.
    auto editor = MakeInputEditor("one\r\n\r\nthree");
    editor->SelectLine(0, false);
    EXPECT_EQ(editor->SelText(), "one");
    editor->SelectLine(1, false);
    EXPECT_EQ(Selection(*editor), "5+0 caret 5") << "an empty line: nothing selected";
    editor->SelectLine(2, false);
    EXPECT_EQ(editor->SelText(), "three");

    const int beeps = host.beeps;
    // Lines -1 and LineCount lie outside the text; each call beeps once and keeps the previous
    // selection.
    editor->SelectLine(-1, true);
    editor->SelectLine(editor->LineCount(), true);
    EXPECT_EQ(host.beeps, beeps + 2);
    EXPECT_EQ(editor->SelText(), "three");

    // From one line's start to the next's: the line with its whole delimiter.
    editor->SetSelStart(0);
    editor->SetSelLength(5);
    EXPECT_EQ(editor->SelText(), "one\r\n");
}

TEST_F(SelectionCommandsTest, SelectLineUnfoldsAHiddenLine) {
    auto editor = MakeInputEditor("a {\nb\n}\nc");
    render_test::MarkBlocks(*editor);
    editor->SetEnableLineFoldings(true);
    editor->ToggleLineFold(0);
    ASSERT_FALSE(editor->lines()->getLine(1)->visible);
    editor->SelectLine(1, true);
    EXPECT_TRUE(editor->lines()->getLine(1)->visible);
    EXPECT_EQ(editor->SelText(), "b");
}

TEST_F(SelectionCommandsTest, SettingSelTextReplacesTheSelectionAsItsOwnGroup) {
    auto editor = MakeInputEditor("one\r\ntwo");
    editor->SetSelStart(1);
    editor->SetSelLength(2);
    // The empty replacement deletes "ne" at offsets 1 and 2 and leaves a collapsed selection at
    // the deletion point.
    editor->SetSelText("");
    EXPECT_EQ(editor->Text(), "o\r\ntwo");
    EXPECT_EQ(Selection(*editor), "1+0 caret 1");

    // The new group takes the current tick count as its id, so advancing the ticks tells it apart
    // from the deletion's group.
    ticks += 10;
    // The LF and the lone CR both become the document's CR LF, so "x\ny\rz" is inserted as 7
    // characters and the caret ends at 1 + 7 = 8.
    editor->SetSelText("x\ny\rz");
    EXPECT_EQ(editor->Text(), "ox\r\ny\r\nz\r\ntwo");
    EXPECT_EQ(Selection(*editor), "8+0 caret 8");
    EXPECT_EQ(editor->CurrentUndoEventID(), ticks);
    // The deletion and the insertion are one undo step each.
    EXPECT_EQ(UndoSteps(*editor), 2);

    editor->SetText("abc");
    // In read-only mode the replacement is refused with one beep and "abc" stays, yet an undo
    // group with the new tick id is still opened.
    editor->SetReadOnly(true);
    editor->SelectAll();
    const int beeps = host.beeps;
    ticks += 10;
    editor->SetSelText("z");
    EXPECT_EQ(editor->Text(), "abc");
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_EQ(editor->CurrentUndoEventID(), ticks) << "the group is opened all the same";
}

// The setter's own adjustments keep the selection inside the text.
TEST_F(SelectionCommandsTest, AdjustmentsNeverLeaveTheText) {
    // A start moved forward out of a CR LF, the range running to the end of the text.
    auto editor = MakeInputEditor("ab\r\ncd");
    // Start 3 falls between the CR and the LF; it moves to 4, and the length shrinks from 3 to 2
    // so that the end stays at the text's length of 6.
    editor->changeSelection(3, 3, false);
    EXPECT_EQ(editor->SelStart(), 4);
    EXPECT_EQ(editor->SelLength(), 2);
    ExpectInsideText(*editor);

    // A growing end that steps deep into a placeholder at the end of the text.
    editor = MakeInputEditor("x ${name}");
    editor->lines()->getLine(0)->placeholders.push_back(
        std::make_shared<TextPlaceholder>(2, 7, 4, 4, 0, 0, false, false, false));
    // An end of 5 lies inside the placeholder, so the length grows to 9, the placeholder's end and
    // also the text's end.
    editor->changeSelection(0, 5, false);
    EXPECT_EQ(editor->SelLength(), 9);
    ExpectInsideText(*editor);

    // A start that jumps over hidden lines past the old end of the selection.
    editor = MakeInputEditor("a {\nb\nc\n}\nd");
    render_test::MarkBlocks(*editor);
    editor->SetEnableLineFoldings(true);
    editor->ToggleLineFold(0);
    editor->changeSelection(0, 1, false);
    editor->changeSelection(5, 2, false);
    EXPECT_EQ(editor->CaretLine(), 4);
    ExpectInsideText(*editor);
}

}  // namespace
