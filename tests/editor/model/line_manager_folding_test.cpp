/*
 * Exercises the line manager's folding, visible-line mapping, block matching, indentation range,
 * symbol removal, attribute transfer and dirty marks. The fixture loads a text into the buffer and
 * line list, then runs the indentation pass line by line, so each line knows which blocks it
 * starts or ends. Folding calls rely on that block state, so tests call loadBlocks, or indentAll
 * after an edit, before they fold. Messages from loading are drained first, so each test sees only
 * those its own calls send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/model/line_manager.h"
#include "model_test_doubles.h"
#include "platform/run_baton.h"

namespace {

using model_test::FakeSyntaxDefinition;
using model_test::LineManagerFixture;
using Messages = std::vector<model_test::RecordingReceiver::Entry>;
// Fills the third field of every expected message entry below.
constexpr std::int64_t None = -999;

// Lines loaded from text and given their block state, as the editor's indentation pass does.
class FoldingTest : public ::testing::Test, public LineManagerFixture {
protected:
    // Takes the messages from loading and indenting away, so later checks count only the messages
    // that folding sends.
    void loadBlocks(const std::string& text) {
        load(text);
        indentAll();
        takeMessages();
    }
    void indentAll() {
        std::string state;
        for (std::int64_t i = 0; i < lines->Count(); ++i) {
            const auto line = lines->getLine(i);
            // The text is cut from the buffer and stripped of its CR and LF, so the definition
            // sees only the line's own characters.
            std::string text = buffer->getText(line->Offset(), line->Length());
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            line->UpdateIndentationState(&definition, state, text);
            state = line->IndentationStateOut();
        }
    }
    // Index i holds line i's visible flag, which lets a whole fold pattern be compared at once.
    std::vector<bool> visibility() const {
        std::vector<bool> shown;
        for (std::int64_t i = 0; i < lines->Count(); ++i)
            shown.push_back(lines->getLine(i)->visible);
        return shown;
    }

    // Gives the indentation pass its block rules and gives the highlighting test its symbols.
    FakeSyntaxDefinition definition;
};

// Line 2 starts a block that line 5 ends.
const std::string TenLines = "0\n1\n{\n3\n4\n}\n6\n7\n8\n9";

TEST_F(FoldingTest, FoldingHidesTheBlockAndMapsVisiblePositions) {
    loadBlocks(TenLines);
    EXPECT_EQ(lines->invisibleLines(), 0);
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(42), 42);  // nothing hidden: unchanged

    EXPECT_EQ(lines->toggleLineFolding(2), 2);
    // The fold sends exactly one message.
    EXPECT_EQ(takeMessages(), (Messages{{1, 10, None}}));
    EXPECT_TRUE(lines->getLine(2)->folded);
    EXPECT_EQ(visibility(),
              (std::vector<bool>{true, true, true, false, false, false, true, true, true, true}));
    EXPECT_EQ(lines->invisibleLines(), 3);
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(3), 6);
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(3), 6);  // from the cache
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(42), 9);
    EXPECT_EQ(lines->getNumberOfVisibleLinesUpToLine(6), 3);
    EXPECT_EQ(lines->getNumberOfVisibleLinesUpToLine(4), 2);
    EXPECT_EQ(lines->nextVisibleLine(3), 6);
    EXPECT_EQ(lines->previousVisibleLine(5), 2);

    // The end line toggles the same block.
    EXPECT_EQ(lines->toggleLineFolding(5), 2);
    EXPECT_FALSE(lines->getLine(2)->folded);
    EXPECT_EQ(lines->invisibleLines(), 0);
}

// Each case returns -1 and leaves every line and the receiver as they were.
TEST_F(FoldingTest, LinesWithoutAPartnerToggleNothing) {
    loadBlocks("a\n{\nb\nc");
    EXPECT_EQ(lines->toggleLineFolding(0), -1);  // no block
    EXPECT_EQ(lines->toggleLineFolding(1), -1);  // no end
    EXPECT_EQ(lines->toggleLineFolding(9), -1);  // no line
    EXPECT_FALSE(lines->getLine(1)->folded);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(FoldingTest, UnfoldingKeepsAFoldedNestedBlockCollapsed) {
    // Block 1..8 holds block 3..5.
    loadBlocks("0\n{\n2\n{\n4\n}\n6\n7\n}\n9");
    ASSERT_EQ(lines->toggleLineFolding(3), 3);
    ASSERT_EQ(lines->toggleLineFolding(1), 1);
    EXPECT_EQ(lines->invisibleLines(), 7);
    ASSERT_EQ(lines->toggleLineFolding(1), 1);
    EXPECT_EQ(visibility(),
              (std::vector<bool>{true, true, true, true, false, false, true, true, true, true}));
    EXPECT_TRUE(lines->getLine(3)->folded);
    EXPECT_EQ(lines->invisibleLines(), 2);
}

TEST_F(FoldingTest, BlockMatchingCountsNestingOfOneRuleOnly) {
    loadBlocks("{\nbegin\n{\n}\nend\n} else {\nx\n}");
    // The brace at 0 skips the nested pair at 2 and 3 and meets "} else {" at 5; begin and end
    // form a separate rule at 1 and 4.
    EXPECT_EQ(lines->nextBlockEndLine(0, false), 5);
    EXPECT_EQ(lines->nextBlockEndLine(1, false), 4);
    EXPECT_EQ(lines->nextBlockEndLine(5, false), 7);  // ends one block and opens the next
    EXPECT_EQ(lines->previousBlockStartLine(7, false), 5);
    EXPECT_EQ(lines->previousBlockStartLine(5, false), 0);
    EXPECT_EQ(lines->previousBlockStartLine(6, false), -1);  // not a block end
    EXPECT_EQ(lines->previousBlockStartLine(6, true), 5);    // any rule from any line
    EXPECT_EQ(lines->nextBlockEndLine(6, false), -1);
}

TEST_F(FoldingTest, FoldAllUnfoldAllAndRevealLine) {
    // The blocks are 0-1, 2-6, 3-5 and 7-8, which gives four folds.
    loadBlocks("{\n}\n{\n{\nx\n}\n}\n{\n}");
    lines->foldAll();
    // One message per fold, outermost first (the inner block at 3 lies hidden in block 2).
    EXPECT_EQ(takeMessages().size(), 4u);
    EXPECT_TRUE(lines->getLine(3)->folded);

    // Unfolds both enclosing blocks, 2 and 3, and leaves block 0 folded.
    lines->revealLine(4);  // inside two folded blocks
    EXPECT_TRUE(lines->getLine(4)->visible);
    EXPECT_FALSE(lines->getLine(2)->folded);
    EXPECT_FALSE(lines->getLine(3)->folded);
    EXPECT_TRUE(lines->getLine(0)->folded);

    lines->revealLine(0);  // a visible folded start line unfolds its block
    EXPECT_TRUE(lines->getLine(1)->visible);

    takeMessages();
    // Block 7 is still folded here, so one message follows; the second call finds nothing folded
    // and sends nothing.
    lines->unfoldAll();
    EXPECT_EQ(takeMessages(), (Messages{{1, 9, None}}));
    lines->unfoldAll();
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(FoldingTest, NextVisibleLineFromABlockReachingTheEndGoesBack) {
    loadBlocks("a\n{\nb\n}");
    lines->toggleLineFolding(1);
    EXPECT_EQ(lines->nextVisibleLine(2), 1);
    EXPECT_EQ(lines->getNumberOfVisibleLinesUpToLine(3), 1);
}

TEST_F(FoldingTest, AFoldedLineReplacedByAnEditKeepsItsFold) {
    loadBlocks(TenLines);
    lines->toggleLineFolding(2);
    // Typing pasted text in front of the brace re-creates the line.
    replace(4, 0, "ab");
    ASSERT_EQ(buffer->getText(4, 4), "ab{\n");
    indentAll();
    EXPECT_TRUE(lines->getLine(2)->folded);
    EXPECT_FALSE(lines->getLine(3)->visible);
    EXPECT_EQ(lines->invisibleLines(), 3);
    // And it can be unfolded again, so no line stays hidden for good.
    EXPECT_EQ(lines->toggleLineFolding(2), 2);
    EXPECT_EQ(lines->invisibleLines(), 0);
}

TEST_F(FoldingTest, AFoldedLineSplitByAnEditIsUnfoldedFirst) {
    loadBlocks(TenLines);
    lines->toggleLineFolding(2);
    // Inserting a line break at the start of the folded line splits it, which clears every fold.
    replace(4, 0, "x\ny");
    EXPECT_EQ(lines->invisibleLines(), 0);
    for (std::int64_t i = 0; i < lines->Count(); ++i) EXPECT_FALSE(lines->getLine(i)->folded);

    // A single character typed at the end of a folded line leaves the fold closed; a new line
    // there unfolds it.
    loadBlocks(TenLines);
    lines->toggleLineFolding(2);
    // Offset 5 lies after the brace and before the line end.
    replace(5, 0, " ");
    EXPECT_TRUE(lines->getLine(2)->folded);
    // Offset 6 is now the line end of "{ "; a break there splits the folded line.
    replace(6, 0, "\n");
    EXPECT_EQ(lines->invisibleLines(), 0);
}

TEST_F(FoldingTest, AFoldedLineJoinedToTheLineAboveShowsItsBlock) {
    struct Case {
        std::int64_t offset, length;
        std::string text;
    };
    // Backspace at the start of the folded line 2, and a change from line 1 into it.
    for (const Case& c : std::vector<Case>{{3, 1, ""}, {2, 3, ""}, {3, 2, "x"}}) {
        SCOPED_TRACE(c.offset);
        loadBlocks(TenLines);
        lines->toggleLineFolding(2);
        replace(c.offset, c.length, c.text);
        EXPECT_EQ(lines->Count(), 9);
        EXPECT_EQ(lines->invisibleLines(), 0);
        for (std::int64_t i = 0; i < lines->Count(); ++i) {
            EXPECT_TRUE(lines->getLine(i)->visible) << i;
            EXPECT_FALSE(lines->getLine(i)->folded) << i;
        }
    }

    // A folded line hidden inside the folded block of the line it joins stays collapsed there.
    loadBlocks("0\n{\n{\n3\n}\n}\n6");
    lines->toggleLineFolding(2);
    lines->toggleLineFolding(1);
    remove(3, 1);
    EXPECT_TRUE(lines->getLine(1)->folded);
    EXPECT_EQ(visibility(), (std::vector<bool>{true, true, false, false, false, true}));
}

TEST_F(FoldingTest, LinesRecreatedInsideAFoldedBlockStayHidden) {
    loadBlocks(TenLines);
    lines->toggleLineFolding(2);
    replace(6, 1, "x\ny");  // line 3, hidden
    EXPECT_EQ(lines->Count(), 11);
    EXPECT_FALSE(lines->getLine(3)->visible);
    EXPECT_FALSE(lines->getLine(4)->visible);
    EXPECT_EQ(lines->invisibleLines(), 4);
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(3), 7);
}

TEST_F(FoldingTest, VisibilityMappingsFollowLinesInsertedWhileHidden) {
    loadBlocks(TenLines);
    lines->toggleLineFolding(2);
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(3), 6);
    EXPECT_EQ(lines->getNumberOfVisibleLinesUpToLine(7), 4);
    replace(0, 0, "new\n");  // shifts every line down by one
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(3), 3);
    EXPECT_EQ(lines->getNumberOfLinesNeededToView(4), 7);
    EXPECT_EQ(lines->getNumberOfVisibleLinesUpToLine(7), 4);
}

TEST_F(FoldingTest, IndentationRangeWidensAndShrinksFromItsFront) {
    load("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    lines->IndentationFinished();
    // A finished pass leaves an empty range: the first line is Count, here 10, and the last is -1.
    EXPECT_EQ(lines->FirstLineForIndentation(), 10);
    EXPECT_EQ(lines->LastLineForIndentation(), -1);
    lines->LineNeedsIndentation(7);
    lines->LineNeedsIndentation(4);
    EXPECT_EQ(lines->FirstLineForIndentation(), 4);
    EXPECT_EQ(lines->LastLineForIndentation(), 7);
    EXPECT_TRUE(lines->getLine(4)->NeedsIndentation);
    lines->LineIsIndented(4);
    EXPECT_EQ(lines->FirstLineForIndentation(), 5);
    lines->LineIsIndented(6);
    EXPECT_EQ(lines->FirstLineForIndentation(), 5);
    lines->LineNeedsIndentation(42);
    EXPECT_EQ(lines->LastLineForIndentation(), 7);

    load("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
    lines->LineNeedsIndentation(7);
    // After a fresh load the range already starts at 0, so only the end moves.
    EXPECT_EQ(lines->FirstLineForIndentation(), 0);
    EXPECT_EQ(lines->LastLineForIndentation(), 7);
}

TEST_F(FoldingTest, RemovedSymbolsAreSentAtOnceForFewLinesAndQueuedForMore) {
    load("def one\nx\ny\nz\nw");
    // The fake definition gives symbols to "def one" only.
    lines->getLine(1)->Highlight(&definition, *buffer, nullptr, 0);
    ASSERT_EQ(lines->getLine(1)->LineSymbols, nullptr);
    lines->getLine(0)->Highlight(&definition, *buffer, nullptr, 0);
    ASSERT_NE(lines->getLine(0)->LineSymbols, nullptr);

    lines->RemoveLineSymbols(1, 4);
    EXPECT_TRUE(takeMessages().empty());  // no symbols there

    lines->RemoveLineSymbols(0, 2);
    EXPECT_EQ(takeMessages(), (Messages{{4, 1, None}}));
    auto removed =
        receiver.messages.back()->Info(Message::FirstArgumentKey).ToObject<RemovedSymbolLines>();
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->front(), lines->getLine(0));

    // Three lines are queued and sent once the run loop is idle.
    lines->RemoveLineSymbols(0, 3);
    EXPECT_TRUE(takeMessages().empty());  // queued
    loop.RunUntilIdle();
    EXPECT_EQ(takeMessages(), (Messages{{4, 1, None}}));
}

TEST_F(FoldingTest, AttributesGoBackToTheLinesOfARange) {
    load("a\nb\nc");
    // The range from 0 to 3 yields two entries, one for each of the first two lines.
    const auto taken = lines->getAttributesOfLinesInRange(0, 3);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0], lines->getLine(0)->getAttributes());

    load("a\nb\nc");
    lines->setAttributesOfLinesInRange(0, 3, taken);
    EXPECT_EQ(lines->getLine(0)->getAttributes(), taken[0]);
    EXPECT_EQ(lines->getLine(1)->getAttributes(), taken[1]);

    // Fewer entries than lines (a whole-text replacement records none): the rest keep theirs.
    const auto own = lines->getLine(2)->getAttributes();
    lines->setAttributesOfLinesInRange(0, 5, {});
    lines->setAttributesOfLinesInRange(0, 5, {taken[1]});
    EXPECT_EQ(lines->getLine(0)->getAttributes(), taken[1]);
    EXPECT_EQ(lines->getLine(2)->getAttributes(), own);
}

TEST_F(FoldingTest, ClearDirtyLinesClearsEveryMark) {
    load("a\nb");
    replace(0, 0, "x");
    ASSERT_TRUE(lines->getLine(0)->isDirty);
    lines->clearDirtyLines();
    EXPECT_FALSE(lines->getLine(0)->isDirty);
}

}  // namespace
