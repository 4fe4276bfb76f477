#include <gtest/gtest.h>

#include <string>

#include "editor/control/character_classes.h"
#include "editor/control/input_test_support.h"
#include "editor/model/code_editor_globals.h"
#include "editor/syntax/regular_expression.h"

namespace {

using input_test::InputEditor;
using input_test::InputTest;

class WordsTest : public InputTest {};

// The classes are plain tests, but they must give what the engine's "\w" and "\s" give on
// the editor's text, ASCII and beyond.
TEST(CharacterClasses, AgreeWithTheRegularExpressionEngine) {
    const RegularExpression word("\\w", true);
    const RegularExpression space("\\s", true);
    for (char32_t c = 1; c < 0x3000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string text = CodeEditorGlobals::FromUtf32(std::u32string(1, c));
        ASSERT_EQ(CharacterClasses::IsWordCharacter(c), word.Matches(text)) << unsigned(c);
        ASSERT_EQ(CharacterClasses::IsWhitespaceCharacter(c), space.Matches(text)) << unsigned(c);
    }
}

TEST_F(WordsTest, ClassesOfOneCharacterStrings) {
    auto editor = MakeInputEditor("");
    EXPECT_TRUE(editor->IsAlpha("_"));
    EXPECT_TRUE(editor->IsAlpha("Z"));
    EXPECT_TRUE(editor->IsAlpha("7"));
    EXPECT_FALSE(editor->IsAlpha("."));
    EXPECT_FALSE(editor->IsAlpha(""));
    EXPECT_TRUE(editor->IsWhitespace("\t"));
    EXPECT_TRUE(editor->IsWhitespace("\r"));
    EXPECT_FALSE(editor->IsWhitespace("x"));
    EXPECT_FALSE(editor->IsWhitespace(""));
}

TEST_F(WordsTest, ScansFromAnOffset) {
    struct Case {
        const char* text;
        const char* scan;
        std::int64_t offset;
        std::int64_t expected;
    };
    const Case cases[] = {
        // Two words and a blank: the character next to the offset is skipped.
        {"abc def", "previousNonAlpha", 7, 4},
        {"abc def", "previousNonAlpha", 4, 0},
        {"abc def", "nextNonAlpha", 0, 3},
        {"abc def", "nextNonAlpha", 3, 7},
        {"abc def", "nextAlpha", 2, 4},
        {"ab  cd", "previousAlpha", 5, 2},
        {"a  .  b", "nextNonWhitespace", 1, 3},
        {"a  .  b", "previousNonWhitespace", 6, 4},
        // Scans that start at or past the end, or at 1 or less, read nothing.
        {"abc def", "nextNonAlpha", 6, 7},
        {"abc def", "nextNonAlpha", 40, 7},
        {"abc def", "previousNonAlpha", 1, 0},
        {"abc def", "previousNonAlpha", 40, 4},
        {"abc def", "nextNonAlpha", -5, 3},
        {"", "nextAlpha", 0, 0},
        {"", "previousAlpha", 0, 0},
        {"", "nextNonWhitespace", 0, 0},
        // Nothing of the kind: the end of the text, or its start.
        {"   ", "nextNonWhitespace", 0, 3},
        {"abc", "previousNonAlpha", 3, 0},
        // A run of non-word characters: one step at a time.
        {"a+-*b", "nextNonAlpha", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scan) + " of " + std::to_string(c.offset) + " in \"" + c.text +
                     "\"");
        auto editor = MakeInputEditor(c.text);
        const std::string scan = c.scan;
        std::int64_t result = -99;
        if (scan == "nextAlpha") result = editor->nextAlpha(c.offset);
        if (scan == "nextNonAlpha") result = editor->nextNonAlpha(c.offset);
        if (scan == "nextNonWhitespace") result = editor->nextNonWhitespace(c.offset, -1);
        if (scan == "previousAlpha") result = editor->previousAlpha(c.offset);
        if (scan == "previousNonAlpha") result = editor->previousNonAlpha(c.offset);
        if (scan == "previousNonWhitespace") result = editor->previousNonWhitespace(c.offset);
        EXPECT_EQ(result, c.expected);
    }
}

// Words longer than the scans read at a time.
TEST_F(WordsTest, ScansCrossLongWords) {
    auto editor = MakeInputEditor(std::string(600, 'w') + " " + std::string(700, 'v'));
    EXPECT_EQ(editor->nextNonAlpha(0), 600);
    EXPECT_EQ(editor->nextNonAlpha(600), 1301);
    EXPECT_EQ(editor->previousNonAlpha(1301), 601);
    EXPECT_EQ(editor->previousNonAlpha(601), 0);
    EXPECT_EQ(editor->nextAlpha(599), 601);
    EXPECT_EQ(editor->previousAlpha(1000), 999);
    EXPECT_EQ(editor->previousNonWhitespace(602), 600);
}

TEST_F(WordsTest, NextNonWhitespaceStopsAtItsLimit) {
    auto editor = MakeInputEditor("a     b");
    EXPECT_EQ(editor->nextNonWhitespace(0, 4), 4);
    EXPECT_EQ(editor->nextNonWhitespace(3, 4), 4) << "a limit of offset + 1 reads nothing";
    EXPECT_EQ(editor->nextNonWhitespace(0, 0), 0);
    EXPECT_EQ(editor->nextNonWhitespace(0, 100), 6);
    EXPECT_EQ(editor->nextNonWhitespace(6, 100), 100) << "past the text the limit is given";
}

TEST_F(WordsTest, CharacterSetsTakeAPattern) {
    auto editor = MakeInputEditor("a.b");
    // The word under a caret at the end of a dotted name is the whole name.
    EXPECT_EQ(editor->previousCharInSet(4, "[^\\w\\.]"), 0);
    EXPECT_EQ(editor->nextCharInSet(2, "[^\\w\\.]"), 3);
    EXPECT_EQ(editor->nextCharInSet(-1, "\\."), 1);
    EXPECT_TRUE(editor->matchesRegex("b$", "ab"));
}

// The line delimiter is found whole, also when it has two characters; the delimiter just
// before the offset is skipped like every backward scan's first character.
TEST_F(WordsTest, PreviousLineDelimiterFindsTheWholeDelimiter) {
    struct Case {
        const char* text;
        std::int64_t offset;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"ab\r\n  cd", 6, 4}, {"ab\n  cd", 5, 3}, {"ab\r  cd", 5, 3},
        {"  ab", 2, 0},       {"ab\r\ncd", 4, 0}, {"x\r\ny\r\n z", 7, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.offset));
        auto editor = MakeInputEditor(c.text);
        EXPECT_EQ(editor->previousLineDelimiter(c.offset), c.expected);
    }
}

}  // namespace
