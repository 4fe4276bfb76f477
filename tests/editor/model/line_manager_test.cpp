#include "editor/model/line_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "model_test_doubles.h"

namespace {

using model_test::LineManagerFixture;
using model_test::LineShape;
using Messages = std::vector<model_test::RecordingReceiver::Entry>;
constexpr std::int64_t None = -999;

class LineManagerTest : public ::testing::Test, public LineManagerFixture {};

TEST_F(LineManagerTest, LoadingSplitsAtEveryDelimiterAndTakesTheFirstAsLineEnding) {
    struct Case {
        std::string text;
        std::vector<LineShape> lines;
        std::string lineEnding;
    };
    const std::vector<Case> cases = {
        {"a\r\nb", {{0, 3, 2}, {3, 1, 0}}, "\r\n"},
        {"a\rb\nc", {{0, 2, 1}, {2, 2, 1}, {4, 1, 0}}, "\r"},
        {"a\n\rb", {{0, 2, 1}, {2, 1, 1}, {3, 1, 0}}, "\n"},
        {"ab\n", {{0, 3, 1}, {3, 0, 0}}, "\n"},
        {"abc", {{0, 3, 0}}, "\r"},
        {"", {{0, 0, 0}}, "\r"},
        {"\xC3\xA9\xC3\xA9\r\n\xE2\x82\xAC", {{0, 4, 2}, {4, 1, 0}}, "\r\n"},
    };
    for (const Case& c : cases) {
        load(c.text);
        EXPECT_EQ(shapes(), c.lines) << c.text;
        EXPECT_EQ(lines->lineEnding, c.lineEnding) << c.text;
    }
}

TEST_F(LineManagerTest, LoadingSendsItsMessagesInOrder) {
    load("a\r\nb", true);
    EXPECT_EQ(takeMessages(), (Messages{{3, 0, None}, {2, 0, 2}, {1, 2, None}, {3, 0, None}}));

    load("", true);
    EXPECT_EQ(takeMessages(), (Messages{{2, 0, 1}, {1, 1, None}, {3, -1, None}}));
    EXPECT_EQ(lines->LongestLineIdx(), -1);
    EXPECT_EQ(lines->lineEnding, "\r");
}

TEST_F(LineManagerTest, TypingOneCharacterGrowsTheLineAndMovesTheOthers) {
    load("ab\ncd");
    replace(1, 0, "x");
    EXPECT_EQ(shapes(), (std::vector<LineShape>{{0, 4, 1}, {4, 2, 0}}));
    EXPECT_EQ(takeMessages(), (Messages{{2, 0, 1}, {3, 0, None}}));
    EXPECT_TRUE(lines->getLine(0)->isDirty);
    EXPECT_FALSE(lines->getLine(1)->isDirty);
}

TEST_F(LineManagerTest, InsertingTheDelimiterSplitsTheLine) {
    load("ab\ncd");
    replace(1, 0, "\n");
    EXPECT_EQ(shapes(), (std::vector<LineShape>{{0, 2, 1}, {2, 2, 1}, {4, 2, 0}}));
    EXPECT_EQ(takeMessages(), (Messages{{2, 0, 2}, {3, 0, None}, {1, 3, None}}));
    EXPECT_TRUE(lines->getLine(0)->isDirty);
    EXPECT_FALSE(lines->getLine(1)->isDirty);
}

TEST_F(LineManagerTest, DeletingTheDelimiterJoinsTheLines) {
    load("ab\ncd");
    remove(2, 1);
    EXPECT_EQ(shapes(), (std::vector<LineShape>{{0, 4, 0}}));
    EXPECT_EQ(takeMessages(), (Messages{{2, 0, 1}, {3, 0, None}, {1, 1, None}}));
}

TEST_F(LineManagerTest, EditsLeaveTheLinesAsLoadingTheNewTextWould) {
    load("first line\nsecond\nthird\n\nfifth");
    struct Edit {
        std::int64_t offset, length;
        std::string text;
    };
    const std::vector<Edit> edits = {
        {3, 0, "XY"},      {0, 5, ""},         {4, 9, "\n\n"}, {0, 0, "top\n"},
        {6, 0, "a\nb\nc"}, {2, 3, "\xC3\xA9"}, {0, 1, ""},     {10, 4, "mid"},
        {0, 2, "\n"},      {5, 0, "\n"},       {0, 3, "z"},    {3, 1, ""},
    };
    for (const Edit& edit : edits) {
        ASSERT_LE(edit.offset + edit.length, buffer->Length());
        replace(edit.offset, edit.length, edit.text);
        auto reference = std::make_shared<GapBuffer>();
        reference->setText(buffer->getText(0, buffer->Length()));
        LineManager fresh(reference, 4);
        fresh.setText(reference->Length());
        std::vector<LineShape> expected;
        for (std::int64_t i = 0; i < fresh.Count(); ++i) {
            const auto line = fresh.getLine(i);
            expected.emplace_back(line->Offset(), line->Length(),
                                  std::int64_t{line->delimiterLength});
        }
        ASSERT_EQ(shapes(), expected) << "after replacing at " << edit.offset;
        EXPECT_EQ(lines->getLongestLine()->Length(), fresh.getLongestLine()->Length());
    }
}

// The buffer already holds the new text when the change is reported, so a range whose end
// happens to equal the new text's length must not be read as reaching the end of the text.
TEST_F(LineManagerTest, AChangeLeavesTheLinesAfterItsRangeAlone) {
    struct Case {
        std::string text;
        std::int64_t offset, length;
        std::string inserted;
    };
    const std::vector<Case> cases = {
        {"a\nb\nc\nd", 1, 3, ""},       // "ac\nd": the deleted range ends at 4
        {"ab\ncd\nef", 1, 4, "Z"},      // "aZ\nef": the replaced range ends at 5
        {"a\nb\nc\nd\ne", 0, 5, "\n"},  // "\n\nd\ne": the replaced range ends at 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        load(c.text);
        const auto last = lines->getLine(lines->Count() - 1);
        const auto icon = std::make_shared<TextLineAttributes>();
        last->setAttributes(icon);
        ASSERT_EQ(c.offset + c.length,
                  buffer->Length() - c.length + static_cast<std::int64_t>(c.inserted.size()));
        replace(c.offset, c.length, c.inserted);
        EXPECT_EQ(lines->getLine(lines->Count() - 1), last);
        EXPECT_EQ(last->getAttributes(), icon);
        EXPECT_FALSE(last->isDirty);
    }
}

TEST_F(LineManagerTest, JoiningTwoLinesCanMakeTheLongestLine) {
    load("x\n\nz\nzz");  // lines of 2, 1, 2 and 2 characters; the first is the longest
    ASSERT_EQ(lines->LongestLineIdx(), 0);
    remove(4, 1);  // the LF after z: "zzz" is now the longest
    EXPECT_EQ(shapes(), (std::vector<LineShape>{{0, 2, 1}, {2, 1, 1}, {3, 3, 0}}));
    EXPECT_EQ(lines->LongestLineIdx(), 2);
    EXPECT_EQ(takeMessages(), (Messages{{2, 2, 1}, {3, 2, None}, {1, 3, None}}));
}

TEST_F(LineManagerTest, LineEndingFollowsTheRecreatedLines) {
    load("a\r\nb\r\nc");
    replace(1, 2, "\n");  // the first line now ends in LF
    EXPECT_EQ(lines->lineEnding, "\n");
    EXPECT_EQ(shapes(), (std::vector<LineShape>{{0, 2, 1}, {2, 3, 2}, {5, 1, 0}}));
}

TEST_F(LineManagerTest, AffectedLinesCountTheLineAfterARangeEndingAtALineEnd) {
    load("abc\nde\nfg");
    EXPECT_EQ(lines->getNumberOfAffectedLines(0, 1, 0), 1);
    EXPECT_EQ(lines->getNumberOfAffectedLines(0, 1, 1), 1);  // ends inside the line
    EXPECT_EQ(lines->getNumberOfAffectedLines(0, 1, 3), 2);  // takes the delimiter
    EXPECT_EQ(lines->getNumberOfAffectedLines(0, 1, 6), 3);  // ends exactly at line 2's start
    EXPECT_EQ(lines->getNumberOfAffectedLines(2, 7, 2), 1);  // the last line
}

TEST_F(LineManagerTest, OffsetLookupsFollowTheEndOfTextRule) {
    EXPECT_EQ(lines->findLineNumberForOffset(0), -1);
    EXPECT_EQ(lines->getLineNumberForOffset(0, 0), 0);

    load("ab\ncd");
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {{0, 0}, {2, 0}, {3, 1},
                                                                      {4, 1}, {5, 1}, {-1, -1}};
    for (auto [offset, line] : cases) {
        if (offset >= 0) {
            EXPECT_EQ(lines->getLineNumberForOffset(offset, 0), line) << offset;
        }
        EXPECT_EQ(lines->findLineNumberForOffset(offset), line) << offset;
    }
    EXPECT_EQ(lines->getLine(-1), nullptr);
    EXPECT_EQ(lines->getLine(lines->Count()), nullptr);

    load("ab\n");
    EXPECT_EQ(lines->getLineNumberForOffset(3, 0), 1);  // the empty last line

    load("ab\ncd\nef");
    const auto range = lines->linesInRange(1, 2);  // ends exactly at line 1's start
    ASSERT_EQ(range.size(), 2u);
    EXPECT_EQ(range[1], lines->getLine(1));
}

TEST_F(LineManagerTest, LongestLineIndexFollowsLinesInsertedAndRemovedBeforeIt) {
    load("a\nb\nthe longest\nc");
    ASSERT_EQ(lines->LongestLineIdx(), 2);

    replace(0, 0, "x\n");  // a line inserted before it
    EXPECT_EQ(lines->getLongestLine()->Offset(), buffer->getText(0, 20).find("the longest"));
    EXPECT_EQ(lines->LongestLineIdx(), 3);

    remove(0, 4);  // two lines removed before it
    EXPECT_EQ(lines->LongestLineIdx(), 1);
    EXPECT_EQ(buffer->getText(lines->getLongestLine()->Offset(), 11), "the longest");

    remove(2, 4);  // shortened by more than one character: measured again
    EXPECT_EQ(lines->LongestLineIdx(), 1);
    load("a\nb\nlongest\ncccc");
    remove(4, 6);  // now shorter than "cccc"
    EXPECT_EQ(lines->LongestLineIdx(), 3);

    load("abc\nab\n");
    remove(0, 1);  // one-character deletes on the longest line rescan
    remove(0, 1);
    EXPECT_EQ(lines->LongestLineIdx(), 1);
}

TEST_F(LineManagerTest, RescanPrefersTheFirstOfEqualLines) {
    load("abc\nabcd\nabcd\n");
    lines->rescanLengths();
    EXPECT_EQ(lines->LongestLineIdx(), 1);
    load("\n\n");
    lines->rescanLengths();
    EXPECT_EQ(lines->LongestLineIdx(), 0);
}

TEST_F(LineManagerTest, RemoveLineSliceCountsFromTheEnd) {
    struct Case {
        std::int64_t from, to;
        std::int64_t remaining;
    };
    for (const Case& c :
         std::vector<Case>{{2, 0, 2}, {-1, 0, 4}, {3, 3, 5}, {4, 2, 5}, {1, 3, 3}}) {
        load("0\n1\n2\n3\n4");
        lines->RemoveLineSlice(c.from, c.to);
        EXPECT_EQ(lines->Count(), c.remaining) << c.from << "," << c.to;
    }
}

// The list holds loaded lines by address and the others itself: a line handed out, moved
// within the list or taken out of it stays the same object and lives as long as it is held.
TEST_F(LineManagerTest, LinesHandedOutOutliveTheListAndKeepTheirIdentity) {
    load("loaded\nsecond\nthird");
    const auto loaded = lines->getLine(0);
    replace(7, 0, "x\ny");  // the second line re-created by the edit: two lines of their own
    const auto made = lines->getLine(1);
    ASSERT_EQ(lines->Count(), 4);
    EXPECT_EQ(lines->getLine(0), loaded);
    EXPECT_EQ(lines->getLine(1), made);

    // Taken out and put back elsewhere, each one is the very object again.
    lines->removeLine(0);
    lines->removeLine(0);
    lines->insertLine(1, made);
    lines->insertLine(2, loaded);
    EXPECT_EQ(lines->getLine(1), made);
    EXPECT_EQ(lines->getLine(2), loaded);
    const auto third = lines->getLine(3);

    // A new text drops the list and the block; the lines held still read as they were.
    load("other");
    lines->insertLine(1, loaded);  // a line of the old block is held by the list now
    EXPECT_EQ(lines->getLine(1), loaded);
    load("");
    EXPECT_EQ(loaded->Length(), 7);
    EXPECT_EQ(made->Length(), 2);
    EXPECT_EQ(third->Length(), 5);
}

TEST_F(LineManagerTest, TabWidthReachesExistingAndNewLines) {
    load("a\tb\nc");
    lines->SetTabWidth(2);
    EXPECT_EQ(lines->getLine(0)->TABCHAR(), "  ");
    replace(0, 0, "x\ny");
    for (std::int64_t i = 0; i < lines->Count(); ++i) EXPECT_EQ(lines->getLine(i)->TABCHAR(), "  ");
}

TEST_F(LineManagerTest, UserEditsMarkTheFirstLineForIndentation) {
    load("a\nb\nc");
    replace(2, 0, "x", true);
    EXPECT_TRUE(lines->getLine(1)->NeedsIndentation);
    EXPECT_EQ(lines->FirstLineForIndentation(), 0);
    EXPECT_EQ(lines->LastLineForIndentation(), 1);
    replace(4, 0, "y", false);
    EXPECT_FALSE(lines->getLine(2)->NeedsIndentation);
}

TEST_F(LineManagerTest, MarkAllLinesAsChangedSendsNothingForAnEmptyList) {
    lines->MarkAllLinesAsChanged();
    EXPECT_TRUE(takeMessages().empty());
    load("a\nb");
    lines->MarkAllLinesAsChanged();
    EXPECT_EQ(takeMessages(), (Messages{{2, 0, 2}}));
}

}  // namespace
