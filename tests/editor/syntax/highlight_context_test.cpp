/*
 * Tests HighlightContext on its own, without a definition around it. Covered are its built-in
 * whitespace sub-context, how its search pattern is chosen and kept, how a background colour
 * spreads, and how Highlight turns one occurrence into segments. Ending, nesting and handing down
 * a placeholder context are tested too. Each test calls the colour helper, which runs Highlight on
 * one top-level occurrence. It returns whether the context stays open past the text, the position
 * where scanning resumes, and the segments and placeholders made. Describe writes each segment as
 * offset+length:kind#colour with style letters appended. In these cases kind 1 is a blank, 2 a
 * tab, 3 a line end, 4 a placeholder and 0 other text.
 */
#include "editor/syntax/highlight_context.h"

#include <gtest/gtest.h>

#include "editor/syntax/syntax_test_support.h"

namespace {

using syntax_testing::Describe;

// open holds Highlight's return value: true when no end was found inside the text. resume is the
// line position just past what the occurrence consumed.
struct Occurrence {
    bool open = false;
    std::size_t resume = 0;
    SegmentList segments;
    PlaceholderList placeholders;
};

// Colours the occurrence found at [start, start + length) of a top-level line.
Occurrence colour(const HighlightContext& context, std::u32string_view text, std::size_t start,
                  std::size_t length) {
    Occurrence result;
    // The occurrence is given as start and length within text. Highlight writes segments at line
    // positions and sets resume.
    result.open = context.Highlight(text, 0, start, length, false, result.segments,
                                    result.placeholders, result.resume);
    return result;
}

// A context built with true as its second argument gets the whitespace context as its only
// sub-context. Its pattern wraps the whitespace alternatives in one group, which holds a second
// group. So SubExpressionIndex points at group 1, and SubExpressionCount counts both groups.
TEST(HighlightContext, WhitespaceSubContextIsBuiltIn) {
    HighlightContext context(false, true);
    ASSERT_EQ(context.SubContexts().size(), 1u);
    EXPECT_EQ(context.SubContexts()[0]->Name(), "fieldwhitespace");
    EXPECT_EQ(context.SubExpressionIndex(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(context.SubExpressionCount(), 2);
    EXPECT_EQ(context.SearchPattern(), R"((([ ]|\t|\x0A|(?:\x0D\x0A?))))");
    EXPECT_TRUE(context.Enabled());
    EXPECT_TRUE(context.Contexts().empty());

    // With false as the second argument there is no sub-context. The first argument shows up as
    // ScannerCaseSensitive, and with no expressions of any kind the pattern is empty.
    HighlightContext bare(true, false);
    EXPECT_TRUE(bare.SubContexts().empty());
    EXPECT_TRUE(bare.ScannerCaseSensitive());
    EXPECT_EQ(bare.ContextSearchPattern(), "");
}

// The empty keyword is dropped both from the pattern and from Keywords(), which ends with three
// entries: if, else and while. Keywords take precedence over the regExes added earlier.
TEST(HighlightContext, SearchPatternTakesTheFirstRuleThatApplies) {
    HighlightContext keywords(false, true);
    keywords.addKeyword("if");
    keywords.addKeyword("");
    keywords.addKeyword("else");
    keywords.addRegEx("\\d+");
    EXPECT_EQ(keywords.ContextSearchPattern(), "\\b(if|else)\\b");
    keywords.addKeyword("while");  // too late: the pattern is remembered
    EXPECT_EQ(keywords.ContextSearchPattern(), "\\b(if|else)\\b");
    EXPECT_EQ(keywords.Keywords().size(), 3u);

    HighlightContext regexes(false, false);
    regexes.addRegEx("a");
    regexes.addRegEx("b+");
    EXPECT_EQ(regexes.ContextSearchPattern(), "(a|b+)");
    // Unlike addKeyword, SetEntryRegEx and SetStartRegEx replace a pattern that was already read.
    // The start expression is taken as written, blanks included.
    regexes.SetEntryRegEx("e");
    EXPECT_EQ(regexes.ContextSearchPattern(), "e");
    regexes.SetStartRegEx(" s ");
    EXPECT_EQ(regexes.ContextSearchPattern(), " s ");

    // Without expressions of its own a context is found by its sub-contexts' patterns.
    HighlightContext parent(false, false);
    // The child's own group (y) becomes group 2 of the parent. The null sub-context adds no
    // alternative, so the count stays at 2.
    auto child = std::make_shared<HighlightContext>(false, false);
    child->SetEntryRegEx("x(y)");
    parent.addSubContext(child);
    parent.addSubContext(nullptr);
    EXPECT_EQ(parent.ContextSearchPattern(), "(x(y))");
    EXPECT_EQ(parent.SubExpressionIndex(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(parent.SubExpressionCount(), 2);
}

// A background of 0 counts as no background. A non-zero value is also stored on the whitespace
// sub-context.
TEST(HighlightContext, BackgroundColourReachesTheWhitespaceSubContext) {
    HighlightContext context(false, true);
    context.SetBackgroundColor(0);
    EXPECT_FALSE(context.HasBackgroundColor());
    context.SetBackgroundColor(0x112233);
    EXPECT_TRUE(context.HasBackgroundColor());
    EXPECT_EQ(context.SubContexts()[0]->BackgroundColor(), 0x112233u);
    EXPECT_TRUE(context.SubContexts()[0]->HasBackgroundColor());
}

// Without sub-contexts the kind of the single segment depends on the whole span. One blank, one
// tab or one line end (a lone \n or \r, or a \r\n pair) gets its own kind and no bold letter.
// Anything else, even two blanks, is kind 0 with the context's styles.
TEST(HighlightContext, SpanWithoutSubContextsIsOneSegmentByItsContent) {
    HighlightContext context(false, false);
    context.SetHighlightColor(0xAA0000);
    context.SetBold(true);
    struct Case {
        std::u32string text;
        std::string expected;
    };
    const Case cases[] = {
        {U" ", "0+1:1#AA0000"},   {U"\t", "0+1:2#AA0000"},   {U"\n", "0+1:3#AA0000"},
        {U"\r", "0+1:3#AA0000"},  {U"\r\n", "0+2:3#AA0000"}, {U"ab", "0+2:0#AA0000b"},
        {U"  ", "0+2:0#AA0000b"},
    };
    for (const Case& c : cases) {
        Occurrence result = colour(context, c.text, 0, c.text.size());
        EXPECT_EQ(Describe(result.segments), c.expected);
        EXPECT_FALSE(result.open);
        EXPECT_EQ(result.resume, c.text.size());
    }
    // A zero-length occurrence yields no segment at all.
    EXPECT_TRUE(colour(context, U"x", 0, 0).segments.empty());
}

// The occurrence is "a  b\r\n" at offset 2. The two blanks become two segments of the whitespace
// context's colour #000000, not the context's green and italic. The \r\n pair stays one line-end
// segment of length 2.
TEST(HighlightContext, BlanksInsideAContextGetSegmentsOfTheirOwn) {
    HighlightContext context(false, true);
    context.SetHighlightColor(0x00AA00);
    context.SetItalic(true);
    Occurrence result = colour(context, U"x a  b\r\n", 2, 6);
    EXPECT_EQ(Describe(result.segments),
              "2+1:0#00AA00i 3+1:1#000000 4+1:1#000000 5+1:0#00AA00i "
              "6+2:3#000000");
}

// In "a <b>", the end search runs from offset 3 and finds ">" at 4, so the single segment spans
// offsets 2 to 5 and scanning resumes at 5. In "a <b" there is no ">", so the context stays open
// and resume is the text's end, 4.
TEST(HighlightContext, StartAndEndExpressionsFindTheSpan) {
    HighlightContext context(false, true);
    context.SetStartRegEx("<");
    context.SetEndRegEx(">");
    EXPECT_EQ(context.EndRegEx(), ">");

    // The end search starts after the entry match; an end at the text's end closes it.
    Occurrence closed = colour(context, U"a <b>", 2, 1);
    EXPECT_FALSE(closed.open);
    EXPECT_EQ(closed.resume, 5u);
    EXPECT_EQ(Describe(closed.segments), "2+3:0#000000");

    Occurrence open = colour(context, U"a <b", 2, 1);
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.resume, 4u);

    // A blank start never looks for an end; neither does an end without a start.
    HighlightContext blankStart(false, false);
    blankStart.SetStartRegEx("  ");
    blankStart.SetEndRegEx("x");
    // The blank start "  " at offset 1 consumes just its two characters, so resume is 3 although
    // an "x" follows.
    Occurrence entryOnly = colour(blankStart, U"a  bx", 1, 2);
    EXPECT_FALSE(entryOnly.open);
    EXPECT_EQ(entryOnly.resume, 3u);

    HighlightContext endOnly(false, false);
    endOnly.SetEntryRegEx("a");
    endOnly.SetEndRegEx("x");
    // With only an entry expression the end expression is ignored, and scanning resumes right
    // after the "a".
    EXPECT_EQ(colour(endOnly, U"a x", 0, 1).resume, 1u);

    context.SetEndRegEx("");
    EXPECT_EQ(context.EndRegEx(), "");
}

// The inner "<" has no ">" before the string's closing quote at offset 6. The inner segment 4+3
// therefore runs through that quote in the inner colour, and both contexts close at 7.
TEST(HighlightContext, NestedOccurrenceWithoutEndClosesWithItsParent) {
    // A string that holds an unterminated "<...": the inner part ends with the string.
    auto inner = std::make_shared<HighlightContext>(false, true);
    inner->SetStartRegEx("<");
    inner->SetEndRegEx(">");
    inner->SetHighlightColor(0x0000FF);
    HighlightContext outer(false, true);
    outer.SetStartRegEx("\"");
    outer.SetEndRegEx("\"");
    outer.SetHighlightColor(0x00AA00);
    outer.addSubContext(inner);

    Occurrence result = colour(outer, U"x \"a<b\" c", 2, 1);
    EXPECT_FALSE(result.open);
    EXPECT_EQ(result.resume, 7u);
    EXPECT_EQ(Describe(result.segments), "2+2:0#00AA00 4+3:0#0000FF");

    // With the parent starting later in the line, the inner end search and span stay inside
    // the parent's span and the segments at line positions.
    Occurrence closedInner = colour(outer, U"x \"a<b> c\" <d>", 2, 1);
    EXPECT_EQ(closedInner.resume, 10u);
    EXPECT_EQ(Describe(closedInner.segments),
              "2+2:0#00AA00 4+3:0#0000FF 7+1:1#000000 8+2:0#00AA00");
}

// Contexts() lists only enabled sub-contexts and leaves out the built-in whitespace one.
// ListKeywords goes through the context itself and then every sub-context, disabled ones included,
// keeping repeats in that order.
TEST(HighlightContext, ContextsAndKeywordListsWalkTheTree) {
    HighlightContext context(false, true);
    context.addKeyword("a");
    auto enabled = std::make_shared<HighlightContext>(false, true);
    enabled->addKeyword("b");
    auto disabled = std::make_shared<HighlightContext>(false, true);
    disabled->SetEnabled(false);
    disabled->addKeyword("a");
    context.addSubContext(enabled);
    context.addSubContext(disabled);
    ASSERT_EQ(context.Contexts().size(), 1u);
    EXPECT_EQ(context.Contexts()[0], enabled);
    std::vector<std::string> list;
    context.ListKeywords(list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "a"}));
}

// Only the first SetPlaceholderContextDef call takes effect. The placeholder context is appended
// as the last sub-context and handed down to the child and to the child's whitespace sub-context.
TEST(HighlightContext, PlaceholderContextIsHandedDownOnlyOnce) {
    auto first = std::make_shared<HighlightContext>(false, false);
    first->SetEntryRegEx("\\$\\w+");
    first->isPlaceholder = true;
    auto second = std::make_shared<HighlightContext>(false, false);
    second->isPlaceholder = true;

    HighlightContext context(false, true);
    auto child = std::make_shared<HighlightContext>(false, true);
    child->SetEntryRegEx("c");
    context.addSubContext(child);
    context.SetPlaceholderContextDef(first);
    context.SetPlaceholderContextDef(second);
    EXPECT_EQ(context.PlaceholderContextDef(), first);
    EXPECT_EQ(context.SubContexts().back(), first);
    EXPECT_EQ(child->PlaceholderContextDef(), first);
    EXPECT_EQ(child->SubContexts().front()->PlaceholderContextDef(), first);

    // "$x" at offset 2 has no capturing group, so its label range is the whole match: offset 2,
    // length 2.
    Occurrence result = colour(context, U"a $x\tb", 0, 6);
    ASSERT_EQ(result.placeholders.size(), 1u);
    EXPECT_EQ(result.placeholders[0]->Offset(), 2);
    EXPECT_EQ(result.placeholders[0]->textRange.Offset(), 2);
    EXPECT_EQ(result.placeholders[0]->textRange.Length(), 2);
    // The whitespace sub-context now has a sub-context: blanks become plain text.
    EXPECT_EQ(Describe(result.segments),
              "0+1:0#000000 1+1:0#000000 2+2:4#000000 4+1:0#000000 "
              "5+1:0#000000");
}

}  // namespace
