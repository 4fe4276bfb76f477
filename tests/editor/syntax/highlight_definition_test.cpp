/*
 * Tests HighlightDefinition as a whole-line highlighter. It joins the patterns of its top-level
 * contexts into one combined expression, matches each line with it, and returns the context still
 * open at the line's end. That pointer is passed into the next line's call to continue the
 * occurrence there. Most tests load a definition from XML, call Highlight on a line ending in the
 * carriage return the caller adds, and compare the segments through Describe. Switching contexts
 * off and on by name, placeholders that depend on their place in the document, keyword listing and
 * case sensitivity are checked. Named groups, empty matches and a heavily backtracking expression
 * are covered too.
 */
#include "editor/syntax/highlight_definition.h"

#include <gtest/gtest.h>

#include "editor/syntax/syntax_test_support.h"

namespace {

using syntax_testing::Describe;

// A comment with start and end, and the keywords if and else, read from a file.
const char* const CommentAndKeywords = R"(<highlightDefinition version="1.4">
  <name>Worked</name>
  <contexts defaultColor="#1E1E1E">
    <highlightContext name="Comment" highlightColor="#008000">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
    </highlightContext>
    <highlightContext name="Keyword" highlightColor="#0000FF">
      <keywords><string>if</string><string>else</string></keywords>
    </highlightContext>
  </contexts>
</highlightDefinition>)";

// Placeholders are collected and then discarded. A null open means the line starts outside any
// context, and the return value is the context left open at the line's end, or null.
HighlightContextPtr highlight(HighlightDefinition& definition, std::u32string_view text,
                              SegmentList& segments, const HighlightContextPtr& open = nullptr) {
    PlaceholderList placeholders;
    return definition.Highlight(text, segments, placeholders, open);
}

// The whitespace context is present with no file loaded, so "a b\r" is already split into text,
// blank, text and line-end segments.
TEST(HighlightDefinition, NewDefinitionHoldsOnlyTheWhitespaceContext) {
    HighlightDefinition definition;
    EXPECT_EQ(definition.Name(), "");
    EXPECT_FALSE(definition.CaseSensitive());
    EXPECT_EQ(definition.DefaultColor(), 0u);
    ASSERT_EQ(definition.SubContexts().size(), 1u);
    EXPECT_EQ(definition.SubContexts()[0]->Name(), "fieldwhitespace");
    EXPECT_EQ(definition.PlaceholderContextDef(), nullptr);
    EXPECT_FALSE(definition.SupportsCodeBlocks());
    EXPECT_TRUE(definition.Contexts().empty());

    SegmentList segments;
    EXPECT_EQ(highlight(definition, U"a b\r", segments), nullptr);
    EXPECT_EQ(Describe(segments), "0+1:0#000000 1+1:1#000000 2+1:0#000000 3+1:3#000000");
}

TEST(HighlightDefinition, WorkedExampleCarriesTheOpenCommentIntoTheNextLine) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(CommentAndKeywords));
    // The combined pattern holds one group per top-level context, in order. Whitespace is group 1
    // (with an inner group 2), the comment is group 3, and the keywords are group 4 (with an inner
    // group 5). That gives the index {1,3,4} and a count of 5.
    EXPECT_EQ(definition.CombinedPattern(),
              R"((([ ]|\t|\x0A|(?:\x0D\x0A?)))|(/\*)|(\b(if|else)\b))");
    EXPECT_EQ(definition.SubExpressionIndex(), (std::vector<std::int64_t>{1, 3, 4}));
    EXPECT_EQ(definition.SubExpressionCount(), 5);

    // The line's own carriage return and the one the caller adds.
    SegmentList segments;
    HighlightContextPtr open = highlight(definition, U"if (a) /* note\r\r", segments);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->Name(), "Comment");
    // "(a)" matches nothing and takes defaultColor #1E1E1E. Blanks inside the comment keep the
    // whitespace colour #000000, and the comment stays open past both carriage returns.
    EXPECT_EQ(Describe(segments),
              "0+2:0#0000FF 2+1:1#000000 3+3:0#1E1E1E 6+1:1#000000 7+2:0#008000 9+1:1#000000 "
              "10+4:0#008000 14+1:3#000000 15+1:3#000000");

    segments.clear();
    EXPECT_EQ(highlight(definition, U"end */ x\r", segments, open), nullptr);
    EXPECT_EQ(Describe(segments),
              "0+3:0#008000 3+1:1#000000 4+2:0#008000 6+1:1#000000 7+1:0#1E1E1E 8+1:3#000000");
}

TEST(HighlightDefinition, LineEndsGetSegmentsOfTheirOwn) {
    HighlightDefinition definition;
    SegmentList segments;
    // Two different line-end characters side by side become two segments. Below, the \r\n pair is
    // a single segment of length 2, followed by the lone \r.
    highlight(definition, U"\n\r", segments);
    EXPECT_EQ(Describe(segments), "0+1:3#000000 1+1:3#000000");
    segments.clear();
    highlight(definition, U"x\r\n\r", segments);
    EXPECT_EQ(Describe(segments), "0+1:0#000000 1+2:3#000000 3+1:3#000000");
}

// Names are looked up without regard to case, and an unknown name reports disabled. Disabling
// Keyword removes its group from SubExpressionIndex, so "if" falls back to the default colour.
TEST(HighlightDefinition, SwitchingContextsOffAndOn) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(CommentAndKeywords));
    EXPECT_TRUE(definition.ContextEnabled("KEYWORD"));
    EXPECT_FALSE(definition.ContextEnabled("missing"));

    definition.SetContextEnabled("keyword", false);
    EXPECT_FALSE(definition.ContextEnabled("Keyword"));
    EXPECT_EQ(definition.SubExpressionIndex(), (std::vector<std::int64_t>{1, 3}));
    ASSERT_EQ(definition.Contexts().size(), 1u);
    SegmentList segments;
    highlight(definition, U"if /**/\r", segments);
    EXPECT_EQ(Describe(segments), "0+2:0#1E1E1E 2+1:1#000000 3+4:0#008000 7+1:3#000000");

    definition.SetContextEnabled("Keyword", true);
    segments.clear();
    highlight(definition, U"if /**/\r", segments);
    EXPECT_EQ(Describe(segments), "0+2:0#0000FF 2+1:1#000000 3+4:0#008000 7+1:3#000000");
}

TEST(HighlightDefinition, TailOfTheLineKeepsItsSegmentWhenTheLineEndHasNoneOfItsOwn) {
    // Without the whitespace context the added carriage return would end the last gap
    // segment, and dropping that segment would drop the end of the line with it.
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(CommentAndKeywords));
    // The built-in whitespace context is switched off by its name like any other. Gaps, and the
    // line end with them, then take the default colour #1E1E1E instead of #000000.
    definition.SetContextEnabled("fieldwhitespace", false);
    SegmentList segments;
    highlight(definition, U"a b\r", segments);
    EXPECT_EQ(Describe(segments), "0+3:0#1E1E1E 3+1:3#1E1E1E");
    segments.clear();
    highlight(definition, U"x if y\r", segments);
    EXPECT_EQ(Describe(segments), "0+2:0#1E1E1E 2+2:0#0000FF 4+2:0#1E1E1E 6+1:3#1E1E1E");
}

TEST(HighlightDefinition, OpenContextWithoutItsEndOnTheLineColoursItAll) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(CommentAndKeywords));
    SegmentList segments;
    HighlightContextPtr open = highlight(definition, U"/*\r", segments);
    ASSERT_NE(open, nullptr);
    segments.clear();
    // An open comment with no end on the line colours the whole text, so "if" is not a keyword
    // here. The same pointer is returned so that the comment carries on into the next line.
    EXPECT_EQ(highlight(definition, U"if\n\r", segments, open), open);
    EXPECT_EQ(Describe(segments), "0+2:0#008000 2+1:3#000000 3+1:3#000000");
}

TEST(HighlightDefinition, PlaceholdersAreMarkedWithTheirLabel) {
    const char* xml = R"(<highlightDefinition>
      <name>P</name>
      <placeholders highlightColor="#FF0000">\$\{(\w+)\}</placeholders>
      <contexts>
        <highlightContext name="String" highlightColor="#00AA00">
          <entryRegEx>"[^"]*"</entryRegEx>
        </highlightContext>
      </contexts>
      <placeholders highlightColor="#0000FF">&lt;&lt;\w+&gt;&gt;</placeholders>
    </highlightDefinition>)";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    // Both placeholder contexts are among the contexts; the second is the definition's.
    EXPECT_EQ(definition.SubContexts().size(), 4u);
    EXPECT_EQ(definition.PlaceholderContextDef()->HighlightColor(), 0x0000FFu);

    SegmentList segments;
    PlaceholderList placeholders;
    definition.Highlight(U"x ${name} <<all>>\r", segments, placeholders, nullptr);
    ASSERT_EQ(placeholders.size(), 2u);
    // "${name}" spans offsets 2 to 9, and its first group "name" gives the label range: offset 4,
    // length 4.
    EXPECT_EQ(placeholders[0]->Offset(), 2);
    EXPECT_EQ(placeholders[0]->Length(), 7);
    EXPECT_EQ(placeholders[0]->textRange.Offset(), 4);
    EXPECT_EQ(placeholders[0]->textRange.Length(), 4);
    EXPECT_EQ(placeholders[0]->TextColor, 0xFF0000u);
    // A pattern without groups labels the whole placeholder.
    EXPECT_EQ(placeholders[1]->Offset(), 10);
    EXPECT_EQ(placeholders[1]->textRange.Offset(), 10);
    EXPECT_EQ(placeholders[1]->textRange.Length(), 7);
    EXPECT_EQ(Describe(segments),
              "0+1:0#000000 1+1:1#000000 2+7:4#FF0000 9+1:1#000000 10+7:4#0000FF 17+1:3#000000");

    // The string context was read after the first placeholder element and received it; a
    // switched-off placeholder context still marks placeholders there.
    definition.SetContextEnabled("Placeholders", false);
    segments.clear();
    placeholders.clear();
    definition.Highlight(U"\"a ${b}\"\r", segments, placeholders, nullptr);
    ASSERT_EQ(placeholders.size(), 1u);
    EXPECT_EQ(placeholders[0]->Offset(), 3);
    EXPECT_EQ(placeholders[0]->textRange.Offset(), 5);
    // Inside a context that received the placeholder context, blanks become text segments.
    EXPECT_EQ(Describe(segments),
              "0+2:0#00AA00 2+1:0#000000 3+4:4#FF0000 7+1:0#00AA00 8+1:3#000000");
}

// Sub-contexts are whitespace, Before, the placeholder context and After, in that order. Only
// After, read after the placeholders element, gets the placeholder context, as its last
// sub-context.
TEST(HighlightDefinition, ContextsReadBeforeThePlaceholderElementDoNotKnowIt) {
    const char* xml = R"(<highlightDefinition>
      <name>P</name>
      <contexts>
        <highlightContext name="Before"><entryRegEx>b</entryRegEx></highlightContext>
      </contexts>
      <placeholders>\$\w+</placeholders>
      <contexts>
        <highlightContext name="After"><entryRegEx>a</entryRegEx></highlightContext>
      </contexts>
    </highlightDefinition>)";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    const auto& contexts = definition.SubContexts();
    ASSERT_EQ(contexts.size(), 4u);
    EXPECT_EQ(contexts[1]->PlaceholderContextDef(), nullptr);
    EXPECT_EQ(contexts[3]->PlaceholderContextDef(), definition.PlaceholderContextDef());
    EXPECT_EQ(contexts[3]->SubContexts().back(), definition.PlaceholderContextDef());
    // Handed down the tree: the whitespace sub-context got it too.
    EXPECT_EQ(contexts[3]->SubContexts().front()->PlaceholderContextDef(),
              definition.PlaceholderContextDef());
}

// Keywords() gathers keywords from nested contexts as well, sorts them, and keeps both copies of
// "if".
TEST(HighlightDefinition, KeywordsOfAllContextsSortedWithRepeats) {
    const char* xml = R"(<highlightDefinition><name>K</name><contexts>
      <highlightContext name="A"><keywords><string>while</string><string>if</string></keywords>
        <highlightContext name="Inner"><keywords><string>Do</string></keywords></highlightContext>
      </highlightContext>
      <highlightContext name="B"><keywords><string>if</string></keywords></highlightContext>
    </contexts></highlightDefinition>)";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    EXPECT_EQ(definition.Keywords(), (std::vector<std::string>{"Do", "if", "if", "while"}));
}

// Without a caseSensitive attribute, matching ignores case, so "IF" is a keyword.
// SetCaseSensitive(true) applies at the next Highlight call without reloading the definition.
TEST(HighlightDefinition, CaseSensitivityReachesTheCombinedExpressionAtOnce) {
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(CommentAndKeywords));
    SegmentList segments;
    highlight(definition, U"IF\r", segments);
    EXPECT_EQ(Describe(segments), "0+2:0#0000FF 2+1:3#000000");
    definition.SetCaseSensitive(true);
    segments.clear();
    highlight(definition, U"IF\r", segments);
    EXPECT_EQ(Describe(segments), "0+2:0#1E1E1E 2+1:3#000000");
}

// The named group is one group of the combined expression. The Number context after it must still
// be found at its own group, so "12" gets #222222 rather than another colour.
TEST(HighlightDefinition, NamedGroupsDoNotShiftTheContextsAfterThem) {
    const char* xml = R"(<highlightDefinition><name>N</name><contexts>
      <highlightContext name="Tag" highlightColor="#111111">
        <entryRegEx>(?&lt;tag&gt;@\w+)</entryRegEx>
      </highlightContext>
      <highlightContext name="Number" highlightColor="#222222">
        <entryRegEx>\d+</entryRegEx>
      </highlightContext>
    </contexts></highlightDefinition>)";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    SegmentList segments;
    highlight(definition, U"@a 12\r", segments);
    EXPECT_EQ(Describe(segments), "0+2:0#111111 2+1:1#000000 3+2:0#222222 5+1:3#000000");
}

// "x*" matches the empty string at every position. The loop checks that the segments still follow
// each other without gaps and reach offset 5, the end of "ab 1\r".
TEST(HighlightDefinition, EmptyMatchesDoNotStopTheLine) {
    const char* xml = R"(<highlightDefinition><name>E</name><contexts>
      <highlightContext name="Empty" highlightColor="#111111">
        <entryRegEx>x*</entryRegEx>
      </highlightContext>
      <highlightContext name="Digit" highlightColor="#222222">
        <entryRegEx>\d</entryRegEx>
      </highlightContext>
    </contexts></highlightDefinition>)";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    SegmentList segments;
    highlight(definition, U"ab 1\r", segments);
    std::int64_t covered = 0;
    for (const auto& segment : segments) {
        EXPECT_EQ(segment->Offset(), covered);
        covered = segment->EndOffset();
    }
    EXPECT_EQ(covered, 5);
}

// A placeholder pattern that also matches empty text must produce placeholders only for non-empty
// runs, here "xx" at offset 3, both outside and inside the string. It must never produce a
// zero-length segment.
TEST(HighlightDefinition, PlaceholderPatternsThatMatchEmptyMarkOnlyRealText) {
    // Outside any context and inside one that received the placeholder context.
    const char* xml = R"(<highlightDefinition><name>E</name>
      <placeholders highlightColor="#FF0000">x*</placeholders>
      <contexts>
        <highlightContext name="String" highlightColor="#00AA00">
          <entryRegEx>"[^"]*"</entryRegEx>
        </highlightContext>
      </contexts></highlightDefinition>)";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    const struct {
        std::u32string text;
        std::vector<std::pair<std::int64_t, std::int64_t>> marked;
    } cases[] = {
        {U"ab xx c\r", {{3, 2}}},
        {U"\"a xx\" b\r", {{3, 2}}},
        {U"q\r", {}},
    };
    for (const auto& c : cases) {
        SegmentList segments;
        PlaceholderList placeholders;
        definition.Highlight(c.text, segments, placeholders, nullptr);
        std::vector<std::pair<std::int64_t, std::int64_t>> marked;
        for (const auto& placeholder : placeholders)
            marked.emplace_back(placeholder->Offset(), placeholder->Length());
        EXPECT_EQ(marked, c.marked) << Describe(segments);
        std::int64_t covered = 0;
        for (const auto& segment : segments) {
            EXPECT_EQ(segment->Offset(), covered) << Describe(segments);
            EXPECT_GT(segment->Length(), 0) << Describe(segments);
            covered = segment->EndOffset();
        }
        EXPECT_EQ(covered, static_cast<std::int64_t>(c.text.size()));
    }
}

// Matching (a+)+$ against forty "a" characters followed by "!" needs a very large amount of
// backtracking. The expected segments show the text from offset 2 through the "!" as one
// default-coloured segment. The line end also keeps #123456 instead of the whitespace colour, and
// no context is left open.
TEST(HighlightDefinition, PathologicalExpressionLeavesTheRestOfTheLineUncoloured) {
    const char* xml = R"(<highlightDefinition><name>Slow</name><contexts defaultColor="#123456">
      <highlightContext name="Bad" highlightColor="#FF0000">
        <entryRegEx>(a+)+$</entryRegEx>
      </highlightContext>
    </contexts></highlightDefinition>)";
    HighlightDefinition definition;
    ASSERT_TRUE(definition.LoadFromXml(xml));
    // The line is "x ", then forty "a" characters, a "!" that defeats the final $, and the added
    // carriage return: 44 characters in all.
    std::u32string line = U"x " + std::u32string(40, U'a') + U"!\r";
    SegmentList segments;
    EXPECT_EQ(highlight(definition, line, segments), nullptr);
    EXPECT_EQ(Describe(segments), "0+1:0#123456 1+1:1#000000 2+41:0#123456 43+1:3#123456");
}

}  // namespace
