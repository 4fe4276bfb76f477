/*
 * Checks loading and reading text. The tests cover loading the empty string, range and line
 * queries with their out-of-range answers, a load made undoable through disableReset, switching
 * line folding off for large texts, and which lines a load marks for highlighting. numberedLines
 * builds a text with the given count of LF-delimited lines and no trailing delimiter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/control_test_support.h"

namespace {

using control_test::ControlTest;

std::string numberedLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += '\n';
        text += "line " + std::to_string(i);
    }
    return text;
}

class TextTest : public ControlTest {};

TEST_F(TextTest, LoadingTheEmptyTextGivesACleanEmptyDocument) {
    auto editor = MakeOpenEditor();
    editor->SetText("abc\ndef");
    editor->SetSelStart(5);
    int changed = 0;
    int removed = 0;
    editor->events.TextChanged = [&] { ++changed; };
    editor->events.TextRemoved = [&](std::int64_t, const std::string&) { ++removed; };
    // Replacing an edited text with the empty one fires TextChanged once and TextRemoved never. It
    // also collapses the selection at 0 and leaves no history and no dirty state.
    editor->SetText("");
    EXPECT_EQ(editor->TextLength(), 0);
    EXPECT_EQ(editor->CaretPos(), 0);
    EXPECT_EQ(editor->SelLength(), 0);
    EXPECT_FALSE(editor->CanUndo());
    EXPECT_FALSE(editor->IsDirty());
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(removed, 0);
    // Even the empty text has one line.
    EXPECT_EQ(editor->LineCount(), 1);
}

TEST_F(TextTest, RangesAndLineQueries) {
    auto editor = MakeOpenEditor();
    editor->SetText("ab\ncd\n");
    EXPECT_EQ(editor->Text(), "ab\ncd\n");
    EXPECT_EQ(editor->LineDelimiter(), "\n");
    EXPECT_EQ(editor->LineCount(), 3);
    // From offset 1, three characters are "b", a newline and "c"; a zero length or a negative
    // start both give the empty string.
    EXPECT_EQ(editor->Text(1, 3), "b\nc");
    EXPECT_EQ(editor->Text(5, 0), "");
    EXPECT_EQ(editor->Text(-1, 3), "");
    EXPECT_EQ(editor->GetLine(0), "ab\n");
    EXPECT_EQ(editor->GetLine(2), "");
    EXPECT_EQ(editor->GetLine(3), "");
    EXPECT_EQ(editor->LineOffset(1), 3);
    EXPECT_EQ(editor->CharPosAtLineNum(1), 3);
    // For a line past the end, LineOffset answers 0 but CharPosAtLineNum answers -1.
    EXPECT_EQ(editor->LineOffset(3), 0);
    EXPECT_EQ(editor->CharPosAtLineNum(3), -1);
    EXPECT_EQ(editor->LineNumAtCharPos(0), 0);
    EXPECT_EQ(editor->LineNumAtCharPos(4), 1);

    editor->SetText("ab\n");
    EXPECT_EQ(editor->LineNumAtCharPos(3), 1);
    editor->SetText("ab");
    EXPECT_EQ(editor->LineNumAtCharPos(2), 0);
}

TEST_F(TextTest, DisabledResetMakesTheLoadOneUndoableStep) {
    auto editor = MakeOpenEditor();
    editor->SetText("first");
    // With the flag set, the next load keeps the history, so the old text is one undo away and the
    // document is dirty; that load also clears the flag.
    editor->disableReset = true;
    editor->SetText("second");
    EXPECT_FALSE(editor->disableReset);
    EXPECT_TRUE(editor->CanUndo());
    EXPECT_TRUE(editor->IsDirty());
    editor->Undo();
    EXPECT_EQ(editor->Text(), "first");
}

TEST_F(TextTest, LargeTextsSwitchFoldingOffOnlyWhileTheyAreShown) {
    auto editor = MakeOpenEditor();
    editor->SetEnableLineFoldings(true);

    // The limit lies between 15000 and 15001 lines. The larger text turns folding off and records
    // the setting in enableLineFoldingSetting, and the small text after it turns folding back on.
    editor->SetText(numberedLines(15000));
    EXPECT_TRUE(editor->EnableLineFoldings());
    EXPECT_FALSE(editor->enableLineFoldingSetting);

    editor->SetText(numberedLines(15001));
    EXPECT_FALSE(editor->EnableLineFoldings());
    EXPECT_TRUE(editor->enableLineFoldingSetting);

    editor->SetText(numberedLines(10));
    EXPECT_TRUE(editor->EnableLineFoldings());

    // Not sticky: the window's own choice holds for the texts after.
    editor->SetEnableLineFoldings(false);
    editor->SetText(numberedLines(10));
    EXPECT_FALSE(editor->EnableLineFoldings());

    // A choice made while a large text is shown holds as well.
    editor->SetEnableLineFoldings(true);
    editor->SetText(numberedLines(20000));
    editor->SetEnableLineFoldings(false);
    editor->SetText(numberedLines(10));
    EXPECT_FALSE(editor->EnableLineFoldings());
}

TEST_F(TextTest, ALargeTextWithFoldingOffRemembersNothing) {
    auto editor = MakeOpenEditor();
    // Folding was never enabled, so the large load records nothing and the small load after it
    // keeps folding off.
    editor->SetText(numberedLines(20000));
    EXPECT_FALSE(editor->enableLineFoldingSetting);
    editor->SetText(numberedLines(10));
    EXPECT_FALSE(editor->EnableLineFoldings());
}

TEST_F(TextTest, LoadingWithoutADefinitionMarksNoLineForHighlighting) {
    auto editor = MakeOpenEditor();
    editor->SetText(numberedLines(50));
    // Without a syntax definition, no line range is queued for highlighting.
    EXPECT_EQ(editor->modifiedLines()->RangeCount(), 0);
    ASSERT_TRUE(WaitForHighlighting(*editor));

    editor->SetSyntaxDefinition(control_test::MakeCDefinition());
    ASSERT_TRUE(WaitForHighlighting(*editor));
    editor->StopHighlighter();
    // With a definition set and the highlighter stopped, the marked ranges stay in place, and they
    // span the 50 loaded lines from 0 to 50.
    editor->SetText(numberedLines(50));
    EXPECT_FALSE(editor->modifiedLines()->Ranges().empty());
    const auto ranges = editor->modifiedLines()->Ranges();
    EXPECT_EQ(ranges.front().Offset(), 0);
    EXPECT_EQ(ranges.back().EndOffset(), 50);
}

}  // namespace
