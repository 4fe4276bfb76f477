#include "editor/syntax/regular_expression.h"

#include <gtest/gtest.h>

namespace {

TEST(RegularExpression, DefaultsIgnoreCaseAndKeepTheDotOffLineEnds) {
    RegexMatch match;
    RegularExpression plain("a.b");
    EXPECT_TRUE(plain.Search(U"xA-B", 0, match));
    EXPECT_EQ(match.Start(), 1u);
    EXPECT_FALSE(plain.Search(U"a\nb", 0, match));
    EXPECT_FALSE(plain.Search(U"a\rb", 0, match));

    RegularExpression strict("a.b", true, true);
    EXPECT_FALSE(strict.Search(U"A-B", 0, match));
    EXPECT_TRUE(strict.Search(U"a\nb", 0, match));

    strict.SetCaseSensitive(false);
    EXPECT_TRUE(strict.Search(U"A-B", 0, match));
}

TEST(RegularExpression, PositionsCountCharactersAndGroupsReportTheirPart) {
    RegularExpression expression("(x)|(y)");
    RegexMatch match;
    // Two-byte, three-byte and four-byte characters before the match.
    ASSERT_TRUE(expression.Search(U"\u00e4\u20ac\U0001D11Ey", 0, match));
    EXPECT_EQ(match.Start(), 3u);
    EXPECT_EQ(match.Length(), 1u);
    EXPECT_EQ(match.Count(), 3);
    EXPECT_FALSE(match.TookPart(1));
    EXPECT_TRUE(match.TookPart(2));
    EXPECT_EQ(match.FirstGroupEqualToMatch(), 2);
    // Non-ASCII letters match regardless of case too.
    EXPECT_TRUE(RegularExpression("\u00c4").Search(U"\u00e4", 0, match));
}

TEST(RegularExpression, SearchesFromAPositionAndCanRefuseAnEmptyMatchThere) {
    RegularExpression expression("b*");
    RegexMatch match;
    ASSERT_TRUE(expression.Search(U"abb", 1, match));
    EXPECT_EQ(match.Start(), 1u);
    EXPECT_EQ(match.End(), 3u);
    ASSERT_TRUE(expression.Search(U"ab", 0, match, true));
    EXPECT_EQ(match.Start(), 1u);
    EXPECT_EQ(match.Length(), 1u);
    EXPECT_FALSE(expression.Search(U"ab", 3, match));
}

TEST(RegularExpression, RejectedPatternsRaiseTheEngineError) {
    RegularExpression bad("(a");
    EXPECT_THROW(bad.Validate32(), RegexError);
    EXPECT_THROW(bad.Validate8(), RegexError);
    RegexMatch match;
    EXPECT_THROW(bad.Search(U"a", 0, match), RegexError);
    EXPECT_THROW(RegularExpression("\xff").Validate32(), RegexError);
}

TEST(RegularExpression, CatastrophicBacktrackingStopsAtTheLimit) {
    RegularExpression expression("(a+)+$");
    std::u32string text(40, U'a');
    text += U'!';
    RegexMatch match;
    // Without the limit this search would not end in any useful time; with it, it gives up.
    EXPECT_THROW(expression.Search(text, 0, match), RegexLimitError);
    EXPECT_THROW(expression.Matches(std::string(40, 'a') + "!"), RegexLimitError);
}

TEST(RegularExpression, RepeatedGroupOnALongLineMatchesInBothWidths) {
    // A block rule sees a long line (minified code, say) as UTF-8, the highlighter as UTF-32;
    // a group repeated once per character must not run out of stack in either.
    RegularExpression expression("^(?:[^\"{]|\"[^\"]*\")*\\{");
    const std::size_t length = 20000;
    EXPECT_TRUE(expression.Matches(std::string(length, 'a') + "{"));
    RegexMatch match;
    EXPECT_TRUE(expression.Search(std::u32string(length, U'a') + U"{", 0, match));
}

// The limits grow with the line: a group repeated once per character matches on a line of a
// megabyte, while a runaway pattern still gives up on a long line instead of running on.
TEST(RegularExpression, LimitsFollowTheLineLength) {
    RegularExpression literal("\"(?:[^\"\\\\\\r\\n]|\\\\.)*\"");
    for (const std::size_t length : {60'000u, 1'000'000u}) {
        SCOPED_TRACE(length);
        std::string text = "x = \"" + std::string(length, 'a') + "\";";
        EXPECT_TRUE(literal.Matches(text));
        RegexMatch match;
        const std::u32string wide(text.begin(), text.end());
        ASSERT_TRUE(literal.Search(wide, 0, match));
        EXPECT_EQ(match.Start(), 4u);
        EXPECT_EQ(match.End(), length + 6);
    }
    RegularExpression runaway("(a+)+$");
    const std::size_t length = 100'000;
    RegexMatch match;
    EXPECT_THROW(runaway.Search(std::u32string(length, U'a') + U"!", 0, match), RegexLimitError);
    EXPECT_THROW(runaway.Matches(std::string(length, 'a') + "!"), RegexLimitError);
}

TEST(RegularExpression, Utf8MatchingForBlockRules) {
    RegularExpression expression("^\\s*begin\\b");
    EXPECT_TRUE(expression.Matches("  BEGIN x"));
    EXPECT_FALSE(expression.Matches("x begin"));
    EXPECT_TRUE(RegularExpression("_\\s*$").Matches("a _\r\n"));
}

}  // namespace
