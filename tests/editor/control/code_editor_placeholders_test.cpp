/*
 * Tests that stepping to the next placeholder selects each "${...}" placeholder in text order,
 * wraps past the end, skips folded lines and leaves everything alone when the text has none. The
 * fixture builds an open editor with the block syntax definition and waits for highlighting,
 * optionally reindenting first. It then records each PlaceholderSelected event as "label@line",
 * with " double" added for a double click. Each test can therefore compare both the resulting
 * selection and the sequence of events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/control_test_support.h"
#include "editor/model/text_placeholder.h"

namespace {

using control_test::ControlTest;
using control_test::MakeBlockDefinition;
using control_test::TestEditor;

class PlaceholderTest : public ControlTest {
protected:
    // Reindenting with blocks=true changes the text again, so highlighting is awaited a second
    // time. The handler is installed last, so nothing raised during setup is recorded.
    std::shared_ptr<TestEditor> MakeEditor(const std::string& text, bool blocks = false) {
        auto editor = MakeOpenEditor();
        editor->Resize(600, 400);
        editor->SetSyntaxDefinition(MakeBlockDefinition());
        editor->SetText(text);
        EXPECT_TRUE(WaitForHighlighting(*editor));
        if (blocks) {
            editor->ReindentText();
            EXPECT_TRUE(WaitForHighlighting(*editor));
        }
        editor->events.PlaceholderSelected =
            [this](const std::string& label, std::int64_t line, const std::shared_ptr<TextLine>&,
                   const std::shared_ptr<TextPlaceholder>&, bool byDoubleClick) {
                selected.push_back(label + "@" + std::to_string(line) +
                                   (byDoubleClick ? " double" : ""));
            };
        return editor;
    }

    // Formats the selection as "start+length"; for example, "2+6" is ${one}, starting at offset 2
    // and six characters long.
    std::string Selection(TestEditor& editor) {
        return std::to_string(editor.SelStart()) + "+" + std::to_string(editor.SelLength());
    }

    std::vector<std::string> selected;
};

TEST_F(PlaceholderTest, StepsFromPlaceholderToPlaceholderAndWraps) {
    // ${one} at 2, ${two} at 11, ${three} opens line 1 at 18, ${x} at 31.
    auto editor = MakeEditor("a ${one} b ${two}\n${three} c\nd ${x}");
    // Five steps over four placeholders, so the fifth wraps back to ${one}. Each selection covers
    // the whole placeholder text, so "${three}" gives length 8.
    std::vector<std::string> selections;
    for (int i = 0; i < 5; ++i) {
        editor->SelectNextPlaceholder();
        selections.push_back(Selection(*editor));
    }
    EXPECT_EQ(selections, (std::vector<std::string>{"2+6", "11+6", "18+8", "31+4", "2+6"}));
    EXPECT_EQ(selected, (std::vector<std::string>{"one@0", "two@0", "three@1", "x@2", "one@0"}));
}

TEST_F(PlaceholderTest, APlaceholderAtTheCaretOrOnTheFirstCharacterIsReached) {
    // With the caret at 0 on the placeholder itself, one call is enough to select it and raise one
    // event.
    auto editor = MakeEditor("${first} x");
    // From the caret before it it is passed over; wrapping reaches it.
    editor->SelectNextPlaceholder();
    EXPECT_EQ(Selection(*editor), "0+8");
    EXPECT_EQ(selected, (std::vector<std::string>{"first@0"}));
}

TEST_F(PlaceholderTest, FoldedLinesAreSkipped) {
    auto editor = MakeEditor("a {\n${in}\n}\n${out}", true);
    editor->SetEnableLineFoldings(true);
    editor->ToggleLineFold(0);
    editor->SetCaretPos(0);
    editor->SelectNextPlaceholder();
    EXPECT_EQ(selected, (std::vector<std::string>{"out@3"}));
    editor->SelectNextPlaceholder();
    EXPECT_EQ(selected, (std::vector<std::string>{"out@3", "out@3"}));
}

TEST_F(PlaceholderTest, NoPlaceholderChangesNothing) {
    auto editor = MakeEditor("plain\ntext");
    // Selects offset 2 with length 1. With no placeholder, the call keeps this selection, raises
    // no event and asks the host for no repaint.
    editor->changeSelection(2, 1, false);
    const int invalidations = host.invalidations;
    editor->SelectNextPlaceholder();
    EXPECT_EQ(Selection(*editor), "2+1");
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(host.invalidations, invalidations);
}

}  // namespace
