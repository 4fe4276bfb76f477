/*
 * Tests HighlightDefinition's block-start, block-end and line-continuation queries on definitions
 * loaded from small XML snippets. Start and end rules are grouped by their condition state in file
 * order. Within the current state, the first rule that matches decides. The helpers wrap the
 * snippet in the root element, then call IsBlockStart with an output state preset to "unset". A
 * test can therefore see what the query writes.
 */
#include <gtest/gtest.h>

#include "editor/syntax/highlight_definition.h"

namespace {

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function that
// returns a value. A failed load is still reported.
std::unique_ptr<HighlightDefinition> load(const std::string& children) {
    auto definition = std::make_unique<HighlightDefinition>();
    EXPECT_TRUE(
        definition->LoadFromXml("<highlightDefinition>" + children + "</highlightDefinition>"));
    return definition;
}

struct BlockResult {
    std::int64_t indent;
    std::string state;
    RuleExpression rule;
};

// The rule passed in is preloaded into the result, so a test can check whether IsBlockStart
// replaced it.
BlockResult start(const HighlightDefinition& definition, const std::string& text,
                  const std::string& state, RuleExpression rule = nullptr) {
    BlockResult result{0, "unset", std::move(rule)};
    result.indent = definition.IsBlockStart(text, state, result.state, result.rule);
    return result;
}

// "{{" matches both unconditional rules. The first, with indent 1, wins over the later indent 2
// rule. A state that has no rules of its own, such as "string", gets 0.
TEST(BlockRules, FirstMatchingRuleOfTheStateCounts) {
    auto definition = load(
        "<blockStartMarker indent=\"1\">\\{</blockStartMarker><blockEndMarker>\\}</blockEndMarker>"
        "<blockStartMarker indent=\"2\">\\{\\{</blockStartMarker><blockEndMarker>x</blockEndMarker>"
        "<blockStartMarker condition=\"comment\" indent=\"3\">\\{</blockStartMarker>"
        "<blockEndMarker condition=\"comment\">\\}</blockEndMarker>");
    const auto& starts = definition->BlockStartDef();

    BlockResult both = start(*definition, "{{", "");
    EXPECT_EQ(both.indent, 1);
    EXPECT_EQ(both.rule, starts[0].second[0].expression);
    EXPECT_EQ(both.state, "");

    // A rule without a condition applies only in the empty state.
    BlockResult inComment = start(*definition, "{", "comment");
    EXPECT_EQ(inComment.indent, 3);
    EXPECT_EQ(inComment.rule, starts[1].second[0].expression);
    EXPECT_EQ(start(*definition, "{", "string").indent, 0);

    // No match leaves the rule as passed and the state as it was.
    auto previous = std::make_shared<RegularExpression>("p");
    BlockResult none = start(*definition, "plain", "comment", previous);
    EXPECT_EQ(none.indent, 0);
    EXPECT_EQ(none.rule, previous);
    EXPECT_EQ(none.state, "comment");

    std::string state;
    RuleExpression rule;
    // A matched end rule hands back the start expression it was paired with. In the empty state
    // that is the first start rule, and in "comment" it is the conditional one.
    EXPECT_TRUE(definition->IsBlockEnd("}", "", state, rule));
    EXPECT_EQ(rule, starts[0].second[0].expression);
    EXPECT_FALSE(definition->IsBlockEnd("{", "", state, rule));
    EXPECT_TRUE(definition->IsBlockEnd("}", "comment", state, rule));
    EXPECT_EQ(rule, starts[1].second[0].expression);
}

TEST(BlockRules, IndentStepsAndStateSwitches) {
    auto definition = load(
        "<blockStartMarker newstate=\"comment\">/\\*</blockStartMarker>"
        "<blockEndMarker condition=\"comment\" newstate=\"\">\\*/</blockEndMarker>"
        "<blockStartMarker indent=\"-1\">^end</blockStartMarker><blockEndMarker>z</blockEndMarker>"
        "<blockStartMarker indent=\"1.5\">^half</blockStartMarker>");
    // A pure state switch: indent 0, but the state changes and the rule is handed back.
    BlockResult opening = start(*definition, "a /* b", "");
    EXPECT_EQ(opening.indent, 0);
    EXPECT_EQ(opening.state, "comment");
    EXPECT_NE(opening.rule, nullptr);

    EXPECT_EQ(start(*definition, "end", "").indent, -1);
    EXPECT_EQ(start(*definition, "half", "").indent, 2);

    // A line that opens and closes: the end rules of the state entered are tried next.
    std::string state;
    RuleExpression rule;
    EXPECT_TRUE(definition->IsBlockEnd("a /* b */", opening.state, state, rule));
    EXPECT_EQ(state, "");
}

// Only the first continuation rule is tried. "x = a _\n" matches only the second rule, so it
// yields 0.
TEST(BlockRules, OnlyTheFirstContinuationRuleIsTested) {
    auto definition = load(
        "<lineContinuationMarker indent=\"2\">,\\s*$</lineContinuationMarker>"
        "<lineContinuationMarker indent=\"4\">_\\s*$</lineContinuationMarker>");
    EXPECT_EQ(definition->IsLineContinuation("call(a,\r\n"), 2);
    EXPECT_EQ(definition->IsLineContinuation("x = a _\n"), 0);
    EXPECT_EQ(definition->IsLineContinuation("x"), 0);

    // With no block or continuation rules, every query gives 0 or false, and the output state is
    // set to the input state "s".
    auto none = load("<name>n</name>");
    EXPECT_EQ(none->IsLineContinuation("a,"), 0);
    EXPECT_EQ(none->LineContinuationIndent(), 0);
    std::string state;
    RuleExpression rule;
    EXPECT_EQ(none->IsBlockStart("{", "s", state, rule), 0);
    EXPECT_EQ(state, "s");
    EXPECT_FALSE(none->IsBlockEnd("}", "s", state, rule));
}

// A conditional start rule does not count, so the first definition gives 0. With two unconditional
// rules, the first one's 4 wins over 2.
TEST(BlockRules, LineContinuationIndentIsTheFirstUnconditionalStartStep) {
    auto conditional = load(
        "<blockStartMarker condition=\"c\" indent=\"3\">a</blockStartMarker>"
        "<blockEndMarker>b</blockEndMarker>");
    EXPECT_EQ(conditional->LineContinuationIndent(), 0);
    auto two = load(
        "<blockStartMarker indent=\"4\">a</blockStartMarker><blockEndMarker>b</blockEndMarker>"
        "<blockStartMarker indent=\"2\">c</blockStartMarker><blockEndMarker>d</blockEndMarker>");
    EXPECT_EQ(two->LineContinuationIndent(), 4);
}

// Nested quantifiers over 40 letters followed by a mismatch make the engine give up. Such a rule
// counts as not matching, so the later start rule "a" with indent 2 decides, and the end and
// continuation queries fail.
TEST(BlockRules, RuleThatHitsTheEngineLimitDoesNotMatch) {
    auto definition = load(
        "<blockStartMarker indent=\"1\">(a+)+$</blockStartMarker><blockEndMarker>(b+)+$"
        "</blockEndMarker><blockStartMarker indent=\"2\">a</blockStartMarker>"
        "<lineContinuationMarker indent=\"1\">(a+)+$</lineContinuationMarker>");
    const std::string text = std::string(40, 'a') + "!";
    std::string state;
    RuleExpression rule;
    EXPECT_EQ(definition->IsBlockStart(text, "", state, rule), 2);
    EXPECT_FALSE(definition->IsBlockEnd(std::string(40, 'b') + "!", "", state, rule));
    EXPECT_EQ(definition->IsLineContinuation(text), 0);
}

}  // namespace
