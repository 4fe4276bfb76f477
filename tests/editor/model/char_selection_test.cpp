/*
 * Checks character ranges and the manager that keeps them from overlapping: the code a range
 * reports for each arrangement of two ranges, its line span, and how adding a range merges with a
 * same-coloured one or cuts a differently coloured one apart. Each manager test builds a fresh
 * set, adds ranges and compares the members, read in set order through describe, with an expected
 * list.
 */
#include "editor/model/char_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/model/char_selection_manager.h"

namespace {

constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Blue = 0x0000FF;

// Line numbers default to zero, which is enough for the tests that only look at offsets.
std::shared_ptr<CharSelection> range(std::int64_t offset, std::int64_t length, std::uint32_t color,
                                     std::int64_t startLine = 0, std::int64_t endLine = 0) {
    return std::make_shared<CharSelection>(offset, length, startLine, endLine, color);
}

// "red(10,5) blue(15,3)" in set order.
std::string describe(const CharSelectionManager& set) {
    std::string text;
    for (const auto& selection : set.AllSelections()) {
        if (!text.empty()) text += " ";
        // Any colour other than the two constants reads as "other", so an unexpected colour shows
        // up in the failed comparison.
        text += selection->SelectionColor == Red    ? "red"
                : selection->SelectionColor == Blue ? "blue"
                                                    : "other";
        text += "(" + std::to_string(selection->Offset()) + "," +
                std::to_string(selection->Length()) + ")";
    }
    return text;
}

TEST(CharSelectionTest, OverlapCodes) {
    struct Case {
        std::int64_t selfOffset, selfLength, otherOffset, otherLength, code;
    };
    // Each row pairs two half-open ranges with the expected code: 0 for ranges that only touch or
    // lie apart, as [10,15) beside [15,20), and 7 for identical ones, while swapping self and
    // other changes the code, as 5 and 2 for containment.
    const Case cases[] = {
        {10, 5, 15, 5, 0},  {10, 10, 12, 3, 5},  {12, 3, 10, 10, 2},  {10, 3, 10, 10, 6},
        {10, 10, 10, 3, 4}, {15, 5, 10, 10, 3},  {10, 10, 15, 5, 1},  {10, 10, 10, 10, 7},
        {0, 5, 20, 5, 0},   {10, 10, 15, 10, 1}, {15, 10, 10, 10, 4},
    };
    for (const auto& c : cases) {
        CharSelection self(c.selfOffset, c.selfLength, 0, 0, Red);
        CharSelection other(c.otherOffset, c.otherLength, 0, 0, Red);
        EXPECT_EQ(self.OverlapsSelection(other), c.code)
            << self.DebugDescription() << " with " << other.DebugDescription();
    }
}

TEST(CharSelectionTest, ConstructorsAndLineRange) {
    // The five-argument constructor turns LosesFocus on and leaves Rounded off; the line span 3 to
    // 5 counts both ends.
    CharSelection made(1, 2, 3, 5, Blue);
    EXPECT_TRUE(made.LosesFocus);
    EXPECT_FALSE(made.Rounded);
    EXPECT_FALSE(made.IsLineIndexInRange(2));
    EXPECT_TRUE(made.IsLineIndexInRange(3));
    EXPECT_TRUE(made.IsLineIndexInRange(5));
    EXPECT_FALSE(made.IsLineIndexInRange(6));
    CharSelection blank;
    EXPECT_FALSE(blank.LosesFocus);
    EXPECT_EQ(blank.SelectionColor, 0u);
}

TEST(CharSelectionManagerTest, AddingMergesOrCutsSoNothingOverlaps) {
    struct Case {
        std::shared_ptr<CharSelection> added;
        std::string expected;
    };
    // Every case starts from red [10,20); a same-coloured overlap merges into one range, another
    // colour cuts the red one around it and is listed after it, and a zero-length range adds
    // nothing.
    const Case cases[] = {
        {range(20, 5, Red), "red(10,10) red(20,5)"},  // touching ranges stay apart
        {range(15, 10, Red), "red(10,15)"},
        {range(15, 3, Blue), "red(10,5) red(18,2) blue(15,3)"},
        {range(15, 10, Blue), "red(10,5) blue(15,10)"},
        {range(5, 10, Blue), "red(15,5) blue(5,10)"},
        {range(5, 30, Blue), "blue(5,30)"},
        {range(10, 10, Blue), "blue(10,10)"},
        {range(10, 3, Blue), "red(13,7) blue(10,3)"},
        {range(12, 8, Blue), "red(10,2) blue(12,8)"},
        {range(30, 0, Blue), "red(10,10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        CharSelectionManager set;
        set.AddSelection(range(10, 10, Red));
        set.AddSelection(c.added);
        EXPECT_EQ(describe(set), c.expected);
        EXPECT_EQ(set.SelectionCount(), static_cast<std::int64_t>(set.AllSelections().size()));
    }
}

TEST(CharSelectionManagerTest, CutRangesTakeTheirLinesFromTheNewRange) {
    CharSelectionManager set;
    auto red = range(10, 10, Red, 1, 4);
    red->Rounded = true;
    red->LosesFocus = false;
    set.AddSelection(red);
    // Blue [15,18) splits red [10,20) into the original red object shortened to [10,15) and a new
    // red part [18,20) that copies its Rounded and LosesFocus flags.
    auto blue = set.AddSelection(range(15, 3, Blue, 2, 3));
    ASSERT_EQ(set.SelectionCount(), 3);
    const auto& parts = set.AllSelections();
    EXPECT_EQ(parts[0], red);
    EXPECT_EQ(parts[0]->StartLine, 1);
    EXPECT_EQ(parts[0]->EndLine, 2);    // the blue range's start line
    EXPECT_EQ(parts[1]->StartLine, 3);  // the blue range's end line
    EXPECT_EQ(parts[1]->EndLine, 4);
    EXPECT_TRUE(parts[1]->Rounded);
    EXPECT_FALSE(parts[1]->LosesFocus);
    EXPECT_EQ(parts[2], blue);

    // Sorted by offset the set reads red, blue, red.
    std::vector<std::int64_t> offsets;
    for (const auto& part : parts) offsets.push_back(part->Offset());
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<std::int64_t>{10, 15, 18}));
}

TEST(CharSelectionManagerTest, MergedRangeWidensItsLinesAndReplacesTheOld) {
    CharSelectionManager set;
    auto first = set.AddSelection(range(10, 10, Red, 2, 3));
    // Red [15,25) overlaps red [10,20), so the new object absorbs the old one and widens its line
    // span to the smaller start 2 and the larger end 6.
    auto second = range(15, 10, Red, 3, 6);
    EXPECT_EQ(set.AddSelection(second), second);
    ASSERT_EQ(set.SelectionCount(), 1);
    EXPECT_EQ(set.AllSelections()[0], second);
    EXPECT_EQ(second->StartLine, 2);
    EXPECT_EQ(second->EndLine, 6);

    // A range covering exactly the merged one still replaces it: the member becomes the newly
    // added object.
    auto same = range(10, 15, Red);
    set.AddSelection(same);
    ASSERT_EQ(set.SelectionCount(), 1);
    EXPECT_EQ(set.AllSelections()[0], same);
    EXPECT_NE(first, same);

    // A zero-length range is not stored and AddSelection returns null.
    EXPECT_EQ(set.AddSelection(range(40, 0, Red)), nullptr);
    EXPECT_EQ(set.SelectionCount(), 1);
}

TEST(CharSelectionManagerTest, SelectionsForLineKeepSetOrder) {
    CharSelectionManager set;
    auto a = set.AddSelection(range(50, 5, Red, 5, 5));
    auto b = set.AddSelection(range(0, 40, Blue, 0, 4));
    auto c = set.AddSelection(range(41, 2, Blue, 4, 4));
    EXPECT_EQ(set.SelectionsForLine(4), (std::vector<std::shared_ptr<CharSelection>>{b, c}));
    EXPECT_EQ(set.SelectionsForLine(5), (std::vector<std::shared_ptr<CharSelection>>{a}));
    EXPECT_TRUE(set.SelectionsForLine(6).empty());
    set.Clear();
    EXPECT_EQ(set.SelectionCount(), 0);
    EXPECT_TRUE(set.SelectionsForLine(4).empty());
}

}  // namespace
