#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/control/control_test_support.h"

namespace {

using control_test::ControlTest;
using control_test::MakeBlockDefinition;
using control_test::TestEditor;

class IndentationTest : public ControlTest {
protected:
    std::shared_ptr<TestEditor> MakeEditor(const std::string& text, bool withDefinition = true) {
        auto editor = MakeOpenEditor();
        if (withDefinition) editor->SetSyntaxDefinition(MakeBlockDefinition());
        editor->SetText(text);
        return editor;
    }

    // The line index is what a fresh split of the text gives: a CR and an LF that a rewrite
    // brings together end one line.
    static void ExpectLinesMatchText(TestEditor& editor) {
        EXPECT_EQ(control_test::LineShapes(editor), testing_support::FreshSplit(editor.Text()));
    }
};

TEST_F(IndentationTest, ReplaceModeWritesOneTabPerLevel) {
    struct Case {
        const char* text;
        const char* indented;
    };
    const Case cases[] = {
        // Four spaces at level 1 become one tab; level 0 loses its white space.
        {"a {\n    b\n}", "a {\n\tb\n}"},
        {"  x\ny", "x\ny"},
        // An empty line inside a block gets the tabs of its level.
        {"a {\n\nb {\nc\n}\n}", "a {\n\t\n\tb {\n\t\tc\n\t}\n}"},
        // A block end without a start takes the indent of the line before.
        {"a {\nb\n}\n}\nc", "a {\n\tb\n}\n}\nc"},
        // A line that ends one block and starts another takes the start's indent; the next
        // line adds the block step.
        {"if {\nx\n} else {\ny\n}", "if {\n\tx\n} else {\n\ty\n}"},
        // The blank between a lone CR and an LF goes: the two end one line together.
        {"\r\t\n/*\n(", "\r\n/*\n("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto editor = MakeEditor(c.text);
        editor->ReindentText();
        EXPECT_EQ(editor->Text(), c.indented);
        ExpectLinesMatchText(*editor);
    }
}

TEST_F(IndentationTest, ContinuationAddsItsIndentOnceForTheStatement) {
    auto editor = MakeEditor("a {\nx = 1 + \\\n2 + \\\n3\ny\n}");
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), "a {\n\tx = 1 + \\\n\t\t2 + \\\n\t\t3\n\ty\n}");
    EXPECT_EQ(editor->lines()->getLine(2)->isContinuedFromLine, 1);
    EXPECT_EQ(editor->lines()->getLine(3)->isContinuedFromLine, 1);
    EXPECT_EQ(editor->lines()->getLine(4)->isContinuedFromLine, -1);
}

TEST_F(IndentationTest, ContinuationOfIndentNAddsNLevels) {
    auto definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(definition->LoadFromXml(
        "<highlightDefinition><lineContinuationMarker indent=\"3\">\\\\$</lineContinuationMarker>"
        "</highlightDefinition>"));
    auto editor = MakeOpenEditor();
    editor->SetSyntaxDefinition(definition);
    editor->SetText("x \\\ny\nz");
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), "x \\\n\t\t\ty\nz");
}

TEST_F(IndentationTest, KeepModePutsTheLevelInFrontOfTheWhiteSpace) {
    auto editor = MakeEditor("a {\nb {\n\tc\n  d");
    editor->ReindentText(0, 1);
    ASSERT_EQ(editor->Text(), "a {\n\tb {\n\tc\n  d");
    std::optional<std::string> carried;
    // Computed level 2 in front of the tab that is there.
    EXPECT_TRUE(editor->private_indentline(2, false, carried));
    EXPECT_EQ(editor->GetLine(2), "\t\t\tc\n");

    // Level 0 keeps the line as it is; a line's first visit counts as a change all the same,
    // the next one does not.
    auto plain = MakeEditor("  d\ne");
    std::optional<std::string> none;
    EXPECT_TRUE(plain->private_indentline(0, false, none));
    EXPECT_EQ(plain->Text(), "  d\ne");
    none.reset();
    EXPECT_FALSE(plain->private_indentline(0, false, none));
}

TEST_F(IndentationTest, MissingDefinitionOrLineChangesNoText) {
    auto editor = MakeEditor("  a {\n    b", false);
    editor->lines()->getLine(1)->setIndent(5);
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), "  a {\n    b");
    EXPECT_EQ(editor->lines()->getLine(1)->indent(), 0);
    std::optional<std::string> carried;
    EXPECT_TRUE(editor->private_indentline(7, true, carried));
}

TEST_F(IndentationTest, IndentStringIsCutFromAtMost256Tabs) {
    auto editor = MakeBareEditor();
    EXPECT_EQ(editor->indentStr(0), "");
    EXPECT_EQ(editor->indentStr(-2), "");
    EXPECT_EQ(editor->indentStr(3), "\t\t\t");
    EXPECT_EQ(editor->indentStr(300), std::string(256, '\t'));
    editor->SetTabWidth(8);
    EXPECT_EQ(editor->indentStr(256), std::string(256, '\t'));
}

TEST_F(IndentationTest, LTrimLinesTrimsEveryLineAndKeepsEmptyOnes) {
    EXPECT_EQ(TestEditor::LTrimLines("  a \r\n\tb\r\r \t c\n"), "a \nb\n\nc\n");
    EXPECT_EQ(TestEditor::LTrimLines(""), "");
}

TEST_F(IndentationTest, ReindentingIsOneUndoStepInTheCurrentGroup) {
    auto editor = MakeEditor("a {\n  b\n    c\n}");
    std::vector<std::string> inserted;
    int changed = 0;
    editor->events.TextInserted = [&](std::int64_t offset, const std::string& text) {
        inserted.push_back(std::to_string(offset) + ":" + text);
    };
    editor->events.TextChanged = [&] { ++changed; };
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), "a {\n\tb\n\tc\n}");
    // Each rewrite is reported at its line's offset in the rewritten text.
    EXPECT_EQ(inserted, (std::vector<std::string>{"4:\t", "7:\t"}));
    EXPECT_EQ(changed, 2);
    ExpectLinesMatchText(*editor);
    // The rewrites leave the lines' modified marks as they were.
    EXPECT_FALSE(editor->lines()->getLine(1)->isDirty);

    editor->Undo();
    EXPECT_EQ(editor->Text(), "a {\n  b\n    c\n}");
    ExpectLinesMatchText(*editor);
    editor->Redo();
    EXPECT_EQ(editor->Text(), "a {\n\tb\n\tc\n}");
}

TEST_F(IndentationTest, SelectionMovesWithTheRewrittenText) {
    auto editor = MakeEditor("a {\n      b\nc\n}");
    editor->changeSelection(11, 3, false);  // "\nc\n" ... from after "b"
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), "a {\n\tb\n\tc\n}");
    EXPECT_EQ(editor->SelStart(), 6);
    EXPECT_EQ(editor->SelLength(), 4);
}

TEST_F(IndentationTest, ReadOnlyEditorBeepsAndKeepsItsText) {
    auto editor = MakeEditor("a {\n  b\n}");
    editor->SetReadOnly(true);
    const int beepsBefore = host.beeps;
    editor->ReindentText();
    EXPECT_EQ(editor->Text(), "a {\n  b\n}");
    EXPECT_EQ(host.beeps - beepsBefore, 1);
    EXPECT_EQ(editor->lines()->getLine(1)->indent(), 1);
}

TEST_F(IndentationTest, TabAndShiftTabOverLines) {
    auto editor = MakeEditor("  a\n\t\t\tb\nc");
    editor->ClearDirtyLines();
    editor->IndentLines(0, 1, false);
    // Spaces stay, yet the line is marked; three tabs lose one.
    EXPECT_EQ(editor->Text(), "  a\n\t\tb\nc");
    EXPECT_TRUE(editor->lines()->getLine(0)->isDirty);
    EXPECT_TRUE(editor->lines()->getLine(1)->isDirty);
    EXPECT_FALSE(editor->lines()->getLine(2)->isDirty);

    editor->IndentLines(1, 2, true);
    EXPECT_EQ(editor->Text(), "  a\n\t\t\tb\n\tc");
    ExpectLinesMatchText(*editor);

    editor->IndentLines(2, 1, true);
    EXPECT_EQ(editor->Text(), "  a\n\t\t\tb\n\tc");
}

TEST_F(IndentationTest, IndentingVisuallyStripsWhiteSpaceAndCountsPixels) {
    auto editor = MakeEditor("a {\n\t\tb\n}");
    editor->SetIndentVisually(true);
    EXPECT_EQ(editor->Text(), "a {\nb\n}");
    EXPECT_EQ(editor->lines()->getLine(1)->indent(), 16);
    editor->Undo();
    EXPECT_EQ(editor->Text(), "a {\n\t\tb\n}");

    // A stripped blank that stood between a lone CR and an LF makes one line end of them, and
    // the undo parts them again.
    auto joined = MakeEditor("\r\t\n/*\n(");
    joined->SetIndentVisually(true);
    EXPECT_EQ(joined->Text(), "\r\n/*\n(");
    ExpectLinesMatchText(*joined);
    joined->Undo();
    EXPECT_EQ(joined->Text(), "\r\t\n/*\n(");
    ExpectLinesMatchText(*joined);

    // Setting the value it has re-indents nothing.
    editor->SetText("a {\n  b\n}");
    editor->SetIndentVisually(true);
    EXPECT_EQ(editor->Text(), "a {\n  b\n}");
}

TEST_F(IndentationTest, KeptIndentationIsRestoredAtTheNextPaint) {
    auto editor = MakeEditor("a {\nb\nc\n}\nd");
    editor->SetKeepEntireTextIndented(true);
    ASSERT_EQ(editor->Text(), "a {\n\tb\n\tc\n}\nd");
    editor->Insert(editor->LineOffset(2), "   ");
    editor->updateIndentation();
    EXPECT_EQ(editor->Text(), "a {\n\tb\n\tc\n}\nd");
    EXPECT_GT(editor->lines()->FirstLineForIndentation(),
              editor->lines()->LastLineForIndentation());
    ExpectLinesMatchText(*editor);
}

}  // namespace
