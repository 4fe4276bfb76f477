#include "editor/syntax/capturing_groups.h"

#include <gtest/gtest.h>

namespace {

struct GroupCase {
    const char* pattern;
    std::int64_t count;
};

TEST(CapturingGroups, CountsOnlyUnescapedOpeningParenthesesOutsideClasses) {
    const GroupCase cases[] = {
        {"(?:a)(b)", 1},
        {"[(]", 0},
        {"[]()]", 0},
        {"\\((a)", 1},
        {"\\\\(a)", 1},
        {"[\\]](a)", 1},
        {"", 0},
        {"a(", 1},
        {"([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))", 1},
        {"\\b(if|else)\\b", 1},
        {"(?=x)(?<!y)", 0},
        {"((a)(b))", 3},
    };
    for (const GroupCase& c : cases)
        EXPECT_EQ(CountCapturingGroups(c.pattern), c.count) << c.pattern;
}

TEST(CapturingGroups, EngineCountAgreesWithTheTableAndKnowsNamedGroups) {
    for (const char* pattern : {"(?:a)(b)", "[(]", "[]()]", "\\((a)", "\\\\(a)", "[\\]](a)"})
        EXPECT_EQ(CountPatternGroups(pattern), CountCapturingGroups(pattern)) << pattern;
    // A named group is a capturing group even though it opens with "(?".
    EXPECT_EQ(CountPatternGroups("(?<name>a)(b)"), 2);
    EXPECT_EQ(CountPatternGroups("\\Q(\\E(a)"), 1);
    // A pattern the engine rejects falls back to the plain count.
    EXPECT_EQ(CountPatternGroups("(a"), 1);
}

}  // namespace
