/*
 * Exercises the model side of TextLine. ParseLine splits a buffer range into segments, and
 * Highlight, via the fake syntax definition, sets colours, placeholders, context and symbols. Also
 * covered are placeholder lookups, indentation block state, and per-line state such as dirtiness,
 * indent and tab width. shapesOf reduces a line to offset, length and type triples. LineOver
 * builds a line over a whole GapBuffer, so text and expectations sit side by side. The parse cases
 * show the types: 0 text, 1 space, 2 tab, 3 line end.
 */
#include "editor/model/text_line.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "editor/model/char_selection.h"
#include "editor/model/gap_buffer.h"
#include "model_test_doubles.h"

namespace {

using model_test::FakeSyntaxDefinition;
using Shape = std::tuple<std::int64_t, std::int64_t, std::int64_t>;  // offset, length, type

// Offsets come out relative to the line start, as the test reading from buffer offset 3 shows.
std::vector<Shape> shapesOf(const TextLine& line) {
    std::vector<Shape> shapes;
    for (const auto& word : line.words)
        shapes.emplace_back(word->Offset(), word->Length(), word->Type);
    return shapes;
}

// A line over the whole buffer.
struct LineOver {
    // Arguments after the length are delimiter length, tab width 4, indent 0 and -1 for the
    // continued-from line.
    explicit LineOver(const std::string& text, std::int64_t delimiter = 0) {
        buffer.setText(text);
        line = std::make_shared<TextLine>(0, buffer.Length(), delimiter, 4, 0, -1);
    }
    GapBuffer buffer;
    std::shared_ptr<TextLine> line;
};

// Each space, tab and line-end character gets its own one-character segment, except CR LF, which
// forms one two-character line end; "\n\r" stays two. Text runs merge. ParseLine stamps the given
// colour on every segment and clears background and font styles. Empty text gives no segments.
TEST(TextLineParse, SplitsSpacesTabsAndLineEndsIntoSegmentsOfTheirOwn) {
    struct Case {
        std::string text;
        std::vector<Shape> expected;
    };
    const std::vector<Case> cases = {
        {"a b\tc\r\n", {{0, 1, 0}, {1, 1, 1}, {2, 1, 0}, {3, 1, 2}, {4, 1, 0}, {5, 2, 3}}},
        {"  ", {{0, 1, 1}, {1, 1, 1}}},
        {"x\r", {{0, 1, 0}, {1, 1, 3}}},
        {"xy", {{0, 2, 0}}},
        {"\n\r", {{0, 1, 3}, {1, 1, 3}}},
        // Characters are counted, not bytes.
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n", {{0, 3, 0}, {3, 1, 1}, {4, 1, 0}, {5, 1, 3}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        LineOver over(c.text);
        over.line->ParseLine(over.buffer, 0x123456);
        EXPECT_EQ(shapesOf(*over.line), c.expected) << c.text;
        for (const auto& word : over.line->words) {
            EXPECT_EQ(word->TextColor, 0x123456u);
            EXPECT_FALSE(word->HasBackgroundColor);
            EXPECT_FALSE(word->Bold || word->Italic || word->Underline);
        }
    }
}

// A line of 70,000 characters: a run longer than 16 bits and blanks beyond that offset.
TEST(TextLineParse, ALineLongerThanSixteenBitsKeepsItsSegments) {
    // The 66000-character run exceeds 65535, and every later blank starts past that offset. So
    // offsets and lengths must not be cut to 16 bits: 2+66000+3+3995 = 70000 puts the first tab
    // exactly at 70000.
    const std::string text = "  " + std::string(66000, 'x') + "   " + std::string(3995, 'y') +
                             "\t\t" + std::string(3, 'z') + "\n";
    LineOver over(text);
    over.line->ParseLine(over.buffer, 0);
    const std::vector<Shape> expected = {
        {0, 1, 1},        {1, 1, 1},     {2, 66000, 0}, {66002, 1, 1}, {66003, 1, 1}, {66004, 1, 1},
        {66005, 3995, 0}, {70000, 1, 2}, {70001, 1, 2}, {70002, 3, 0}, {70005, 1, 3},
    };
    EXPECT_EQ(shapesOf(*over.line), expected);
}

TEST(TextLineParse, ReadsOnlyItsOwnRangeOfTheBuffer) {
    GapBuffer buffer;
    buffer.setText("ab\ncd e\nf");
    // Offset 3, length 5 covers "cd e\n"; the segments are reported from 0, and neither "ab\n" nor
    // "f" shows up.
    TextLine line(3, 5, 1, 4, 0, -1);
    line.ParseLine(buffer, 0);
    EXPECT_EQ(shapesOf(line), (std::vector<Shape>{{0, 2, 0}, {2, 1, 1}, {3, 1, 0}, {4, 1, 3}}));
}

// The definition receives the line with an extra CR appended, while lastScanned holds the text
// unchanged. The resulting words still end with the two-character CR LF line end. The placeholder
// sits at index 2 of words and also in placeholders with the same range. With no symbols,
// LineSymbols stays null.
TEST(TextLineHighlight, DropsTheAppendedCarriageReturnAndKeepsPlaceholdersInBothLists) {
    LineOver over("x [name] #c\r\n", 2);
    FakeSyntaxDefinition definition;
    const auto open = std::make_shared<HighlightContext>();
    const auto context = over.line->Highlight(&definition, over.buffer, open, 0);

    EXPECT_EQ(definition.lastHighlighted, "x [name] #c\r\n\r");
    EXPECT_EQ(definition.lastOpen, open);
    EXPECT_EQ(definition.lastScanned, "x [name] #c\r\n");
    EXPECT_EQ(context, nullptr);
    EXPECT_TRUE(over.line->highlighted);
    ASSERT_FALSE(over.line->words.empty());
    EXPECT_EQ(over.line->words.back()->Type, TextSegment::TypeLineEnd);
    EXPECT_EQ(over.line->words.back()->Length(), 2);
    ASSERT_EQ(over.line->placeholders.size(), 1u);
    EXPECT_EQ(over.line->words[2]->Type, TextSegment::TypePlaceholder);
    EXPECT_EQ(over.line->words[2]->Offset(), over.line->placeholders[0]->Offset());
    EXPECT_EQ(over.line->words[2]->Length(), over.line->placeholders[0]->Length());
    EXPECT_EQ(over.line->LineSymbols, nullptr);
}

// The unterminated comment leaves the fake definition's comment context open; Highlight returns it
// and also stores it in Context, and the fake reports "abc" as the line's only symbol.
TEST(TextLineHighlight, CarriesTheOpenContextAndTheSymbols) {
    LineOver over("def abc /* open\n", 1);
    FakeSyntaxDefinition definition;
    EXPECT_EQ(over.line->Highlight(&definition, over.buffer, nullptr, 0), definition.comment);
    EXPECT_EQ(over.line->Context, definition.comment);
    ASSERT_NE(over.line->LineSymbols, nullptr);
    EXPECT_EQ(over.line->LineSymbols->names, std::vector<std::string>{"abc"});
}

// An empty line returns null and keeps its stored Context. With a null definition, the line is
// parsed plainly: highlighted turns false, placeholders are cleared, "[b]" becomes an ordinary
// 3-character text run, and Context is kept.
TEST(TextLineHighlight, EmptyLineAndMissingDefinitionKeepTheContext) {
    FakeSyntaxDefinition definition;
    const auto kept = std::make_shared<HighlightContext>();

    LineOver empty("");
    empty.line->Context = kept;
    EXPECT_EQ(empty.line->Highlight(&definition, empty.buffer, nullptr, 0), nullptr);
    EXPECT_TRUE(empty.line->words.empty());
    EXPECT_EQ(empty.line->Context, kept);

    LineOver plain("a [b]\n", 1);
    plain.line->Highlight(&definition, plain.buffer, nullptr, 0);
    plain.line->Context = kept;
    plain.line->placeholders.push_back(
        std::make_shared<TextPlaceholder>(2, 3, 3, 1, 0, 0, false, false, false));
    EXPECT_EQ(plain.line->Highlight(nullptr, plain.buffer, nullptr, 0x111111), nullptr);
    EXPECT_FALSE(plain.line->highlighted);
    EXPECT_TRUE(plain.line->placeholders.empty());
    EXPECT_EQ(plain.line->Context, kept);
    EXPECT_EQ(shapesOf(*plain.line),
              (std::vector<Shape>{{0, 1, 0}, {1, 1, 1}, {2, 3, 0}, {5, 1, 3}}));
}

// "[ab]" spans buffer offsets 10..13. PlaceholderForOffset matches 11..13 but neither its first
// character 10 nor 14. NextPlaceholderFromOffset needs a start strictly after the offset, so from
// 10 it returns the placeholder at 15, and from 15 there is none.
TEST(TextLinePlaceholders, LookupsUseTheStrictRangeAndSkipAnExactStart) {
    GapBuffer buffer;
    buffer.setText("0123456789[ab] [cd]\n");
    // The line starts at 10: "[ab] [cd]\n".
    TextLine line(10, 10, 1, 4, 0, -1);
    FakeSyntaxDefinition definition;
    line.Highlight(&definition, buffer, nullptr, 0);
    ASSERT_EQ(line.placeholders.size(), 2u);
    const auto first = line.placeholders[0];
    const auto second = line.placeholders[1];

    EXPECT_EQ(line.PlaceholderForOffset(10), nullptr);  // its first character
    EXPECT_EQ(line.PlaceholderForOffset(11), first);
    EXPECT_EQ(line.PlaceholderForOffset(13), first);
    EXPECT_EQ(line.PlaceholderForOffset(14), nullptr);  // just after its last one
    EXPECT_EQ(line.NextPlaceholderFromOffset(9), first);
    EXPECT_EQ(line.NextPlaceholderFromOffset(10), second);
    EXPECT_EQ(line.NextPlaceholderFromOffset(15), nullptr);
    EXPECT_TRUE(line.HasPlaceholders());
}

// Per the expectations, the fake definition has "{" start a brace block with indent step 1. "}
// else {" both ends and starts one, "zero{" matches with step 0, and state "outer" with "state"
// yields "inner". ChangedIndentStateAndReset is true once for a new line, then again only after
// the states change.
TEST(TextLineIndentation, BlockStateFollowsTheDefinitionsRules) {
    GapBuffer buffer;
    buffer.setText("x\n");
    FakeSyntaxDefinition definition;
    TextLine line(0, 2, 1, 4, 0, -1);

    // A fresh line reports a changed state once.
    EXPECT_TRUE(line.ChangedIndentStateAndReset());
    EXPECT_FALSE(line.ChangedIndentStateAndReset());

    line.UpdateIndentationState(&definition, "", "{");
    EXPECT_TRUE(line.isBlockStart());
    EXPECT_TRUE(line.isBlockStart(definition.brace));
    EXPECT_FALSE(line.isBlockStart(definition.begin));
    EXPECT_FALSE(line.isBlockEnd());
    EXPECT_EQ(line.blockIndentation(), 1);
    EXPECT_FALSE(line.ChangedIndentStateAndReset());

    line.UpdateIndentationState(&definition, "", "} else {");
    EXPECT_TRUE(line.isBlockStart(definition.brace));
    EXPECT_TRUE(line.isBlockEnd(definition.brace));

    // A start rule with indent step 0 makes no block start, though it hands back its rule.
    line.UpdateIndentationState(&definition, "", "zero{");
    EXPECT_FALSE(line.isBlockStart());
    EXPECT_EQ(line.BlockStartRule(), definition.brace);

    // A changed state marks the line; the outgoing state follows the rules.
    line.UpdateIndentationState(&definition, "outer", "state");
    EXPECT_EQ(line.IndentationStateIn(), "outer");
    EXPECT_EQ(line.IndentationStateOut(), "inner");
    EXPECT_TRUE(line.ChangedIndentStateAndReset());

    // Without a definition a line has no blocks.
    line.UpdateIndentationState(nullptr, "outer", "{");
    EXPECT_FALSE(line.isBlockStart());
    EXPECT_EQ(line.IndentationStateOut(), "outer");
}

// After SetLength(0) the same "{" update gives no block start, no rule and indentation 0.
TEST(TextLineIndentation, AnEmptyLineDropsItsBlockState) {
    GapBuffer buffer;
    FakeSyntaxDefinition definition;
    TextLine line(0, 1, 0, 4, 0, -1);
    line.UpdateIndentationState(&definition, "", "{");
    ASSERT_TRUE(line.isBlockStart());
    line.SetLength(0);
    line.UpdateIndentationState(&definition, "", "{");
    EXPECT_FALSE(line.isBlockStart());
    EXPECT_EQ(line.BlockStartRule(), nullptr);
    EXPECT_EQ(line.blockIndentation(), 0);
}

TEST(TextLineState, DirtyIndentTabWidthAndAttributes) {
    TextLine line(5, 3, 1, 4, 7, 2);
    EXPECT_FALSE(line.isDirty);  // constructing does not mark it
    EXPECT_EQ(line.indent(), 7);
    EXPECT_EQ(line.isContinuedFromLine, 2);
    EXPECT_EQ(line.TABCHAR(), "    ");
    EXPECT_EQ(line.VisualIndent(true), 7);
    EXPECT_EQ(line.VisualIndent(false), 0);

    line.SetLength(4);
    EXPECT_TRUE(line.isDirty);

    line.NeedsIndentation = true;
    line.setIndent(2);
    EXPECT_FALSE(line.NeedsIndentation);

    line.words.push_back(std::make_shared<TextSegment>(0, 1, 0, 0, 0, false, false, false));
    line.words.SetWidth(0, 12);
    // Changing the tab width resets cached segment widths to -1; a tab width of 0 gives an empty
    // tab string.
    line.SetTabWidth(2);
    EXPECT_EQ(line.TABCHAR(), "  ");
    EXPECT_EQ(line.words[0]->Width, -1);
    line.SetTabWidth(0);
    EXPECT_EQ(line.TABCHAR(), "");

    // Attributes are shared, never copied.
    TextLine other(0, 1, 0, 4, 0, -1);
    other.setAttributes(line.getAttributes());
    EXPECT_EQ(other.getAttributes(), line.getAttributes());
}

TEST(TextLineState, AdoptLineTakesStateButKeepsRangeAndFlags) {
    FakeSyntaxDefinition definition;
    TextLine old(0, 4, 1, 4, 3, 5);
    old.UpdateIndentationState(&definition, "s", "{");
    TextLine fresh(0, 9, 1, 4, 0, -1);
    fresh.words.push_back(std::make_shared<TextSegment>(0, 9, 0, 0, 0, false, false, false));
    fresh.folded = true;
    // AdoptLine takes attributes, indentation state and continuation from the old line. It empties
    // words and keeps this line's length 9 and folded flag.
    fresh.AdoptLine(old);
    EXPECT_EQ(fresh.getAttributes(), old.getAttributes());
    EXPECT_TRUE(fresh.isBlockStart(definition.brace));
    EXPECT_EQ(fresh.IndentationStateIn(), "s");
    EXPECT_EQ(fresh.isContinuedFromLine, 5);
    EXPECT_TRUE(fresh.words.empty());
    EXPECT_EQ(fresh.Length(), 9);
    EXPECT_TRUE(fresh.folded);
}

TEST(TextLineHighlightedWords, OneRangePerBackgroundInDocumentOffsets) {
    TextLine line(100, 10, 0, 4, 0, -1);
    line.words.push_back(std::make_shared<TextSegment>(0, 4, 0, 0, 0, false, false, false));
    line.words.push_back(std::make_shared<TextSegment>(4, 3, 0, 0, 0xFFEE00, false, false, false));
    std::vector<std::shared_ptr<CharSelection>> ranges;
    ranges.push_back(std::make_shared<CharSelection>());
    line.AppendHighlightedWords(ranges, 7);
    ASSERT_EQ(ranges.size(), 2u);  // the list is not cleared first
    EXPECT_EQ(ranges[1]->Offset(), 104);
    EXPECT_EQ(ranges[1]->Length(), 3);
    EXPECT_EQ(ranges[1]->StartLine, 7);
    EXPECT_EQ(ranges[1]->EndLine, 7);
    EXPECT_EQ(ranges[1]->SelectionColor, 0xFFEE00u);
    EXPECT_TRUE(ranges[1]->LosesFocus);
}

}  // namespace
