/*
 * Tests bracket matching in the code editor. NextBlockChar and PreviousBlockChar return the
 * partner's offset and set the partner string, or return -1 with an empty partner. Inserting a
 * bracket triggers matching: a found pair is reported through events.BlockCharsMatched, and a
 * closer without partner beeps. In display mode 1 the partner is also marked with a
 * MatchingBlockHighlight selection, while in mode 0 only its position is stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/control/control_test_support.h"
#include "editor/model/char_selection.h"

namespace {

using control_test::ControlTest;
using control_test::TestEditor;

class BracketTest : public ControlTest {
protected:
    std::shared_ptr<TestEditor> MakeEditor(const std::string& text) {
        auto editor = MakeOpenEditor();
        editor->SetText(text);
        // Each match is logged as one string, opener, offset, closer, offset, such as "(1)7".
        editor->events.BlockCharsMatched = [this](const std::string& open, std::int64_t at,
                                                  const std::string& close, std::int64_t to) {
            matched.push_back(open + std::to_string(at) + close + std::to_string(to));
        };
        return editor;
    }

    std::vector<std::string> matched;
};

TEST_F(BracketTest, PartnersCountNestingOfTheirOwnKindOnly) {
    auto editor = MakeEditor("a(b(c)d)e");
    std::string partner;
    // In "a(b(c)d)e", the "(" at 1 skips the inner pair at 3 and 5 and pairs with the ")" at 7.
    EXPECT_EQ(editor->NextBlockChar("(", 1, partner), 7);
    EXPECT_EQ(partner, ")");
    EXPECT_EQ(editor->PreviousBlockChar(")", 7, partner), 1);
    EXPECT_EQ(partner, "(");
    EXPECT_EQ(editor->PreviousBlockChar(")", 5, partner), 3);
    EXPECT_EQ(editor->NextBlockChar("x", 1, partner), -1);
    EXPECT_EQ(partner, "");

    auto other = MakeEditor("(]");
    // Brackets of different kinds never pair, so "(" finds no partner in "(]".
    EXPECT_EQ(other->NextBlockChar("(", 0, partner), -1);
    // At the ends of the text there is nothing to search.
    EXPECT_EQ(other->NextBlockChar("(", 1, partner), -1);
    EXPECT_EQ(other->PreviousBlockChar(")", 0, partner), -1);
}

TEST_F(BracketTest, PartnersFarAwayAcrossManyWindowsOfText) {
    // Nested pairs spread over far more text than one read takes in.
    std::string text = "{";
    // Each chunk is 5 characters, so chunk k starts at offset 1 + 5k. The outer braces enclose all
    // 3000 chunks plus a multi-byte character.
    for (int i = 0; i < 3000; ++i) text += "x{y}\n";
    text += "é}";
    auto editor = MakeEditor(text);
    const std::int64_t last = editor->TextLength() - 1;
    std::string partner;
    EXPECT_EQ(editor->NextBlockChar("{", 0, partner), last);
    EXPECT_EQ(editor->PreviousBlockChar("}", last, partner), 0);
    // The edit moved the gap into the middle; the searches read across it.
    editor->Insert(7000, "{");
    EXPECT_EQ(editor->NextBlockChar("{", 0, partner), -1);
    EXPECT_EQ(editor->PreviousBlockChar("}", last + 1, partner), 7000);
}

TEST_F(BracketTest, TypedBracketsShowTheirPartnerOpenerFirst) {
    auto editor = MakeEditor("a(b(c)d");
    // The closer at 7 pairs with the "(" at 1, which gives "(1)7".
    editor->Insert(7, ")");
    // A closing bracket without partner beeps; an opening one is silent.
    editor->Insert(8, "}");
    // The "{" inserted at 0 moves the "}" to 9 and is reported as "{0}9". The "[" after it finds
    // nothing and makes no sound, so the direct call with ")" at offset 0 gives the second beep.
    editor->Insert(0, "{");
    editor->Insert(0, "[");
    editor->HighlightOpeningBlock(")", 0);
    EXPECT_EQ(matched, (std::vector<std::string>{"(1)7", "{0}9"}));
    EXPECT_EQ(host.beeps, 2);
}

TEST_F(BracketTest, DisplayModeOneHighlightsThePartnerCharacter) {
    auto editor = MakeEditor("x\n(ab");
    editor->HighlightMatchingBracketsMode = 1;
    editor->BracketHighlightColor = 0x00FF00;
    editor->SetInvalidLines(nullptr);
    editor->Insert(5, ")");
    ASSERT_TRUE(editor->MatchingBlockHighlight);
    EXPECT_EQ(editor->MatchingBlockHighlight->Offset(), 2);
    EXPECT_EQ(editor->MatchingBlockHighlight->Length(), 1);
    EXPECT_EQ(editor->MatchingBlockHighlight->SelectionColor, 0x00FF00u);
    EXPECT_TRUE(editor->invalidLines().count(1));

    // Mode 0 keeps the partner's position for the outline instead.
    editor->MatchingBlockHighlight.reset();
    editor->HighlightMatchingBracketsMode = 0;
    // The -1 sentinel shows that HighlightClosingBlock really wrote the partner's position.
    editor->blockBeginPosX = -1;
    editor->HighlightClosingBlock("(", 2);
    EXPECT_GE(editor->blockBeginPosX, 0);
    EXPECT_FALSE(editor->MatchingBlockHighlight);
}

TEST_F(BracketTest, NothingIsShownWithMatchingOff) {
    auto editor = MakeEditor("(ab");
    editor->HighlightMatchingBracketsMode = 1;
    // With matching off, even the second ")", which has no partner, neither beeps nor reports.
    editor->HighlightMatchingBrackets = false;
    editor->Insert(3, ")");
    editor->Insert(4, ")");
    EXPECT_FALSE(editor->MatchingBlockHighlight);
    EXPECT_TRUE(matched.empty());
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(BracketTest, IsBlockCharAndReverse) {
    auto editor = MakeEditor("");
    // Only the last character decides, so "a]" counts as a bracket.
    EXPECT_TRUE(editor->IsBlockChar("a]"));
    EXPECT_FALSE(editor->IsBlockChar(""));
    EXPECT_FALSE(editor->IsBlockChar("a"));
    EXPECT_EQ(CodeEditor::Reverse(""), "");
    EXPECT_EQ(CodeEditor::Reverse("a"), "a");
    EXPECT_EQ(CodeEditor::Reverse("abc"), "cba");
    // Reversal works on whole UTF-8 characters, not on bytes.
    EXPECT_EQ(CodeEditor::Reverse("aé€"), "€éa");
}

}  // namespace
