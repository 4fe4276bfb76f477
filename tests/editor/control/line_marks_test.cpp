/*
 * Checks LineMarks, a set of line numbers filled by adding ranges. Ranges added in any order merge
 * and read back as a sorted list of lines, with size, empty and count agreeing; the second test
 * covers Merge, swap and clear on whole sets.
 */
#include "editor/control/line_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::int64_t>;

TEST(LineMarksTest, RangesMergeInAnyOrderAndReadAsASetOfLines) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::int64_t, std::int64_t>> added;  // first, count
        Lines expected;
    };
    // Line -1 is kept as a line of its own beside 0, and counts of 0 or -2 add nothing.
    const Case cases[] = {
        {"ascending single lines", {{1, 1}, {2, 1}, {3, 1}}, {1, 2, 3}},
        {"a repeated line counts once", {{5, 1}, {5, 1}}, {5}},
        {"adjacent ranges", {{4, 2}, {0, 4}}, {0, 1, 2, 3, 4, 5}},
        {"a gap stays a gap", {{0, 2}, {5, 1}}, {0, 1, 5}},
        {"one range swallows several", {{1, 1}, {3, 1}, {6, 1}, {0, 5}}, {0, 1, 2, 3, 4, 6}},
        {"overlapping from the left", {{4, 3}, {2, 3}}, {2, 3, 4, 5, 6}},
        {"inside an existing range", {{0, 10}, {3, 2}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"all lines beside others", {{-1, 1}, {0, 1}}, {-1, 0}},
        {"an empty range marks nothing", {{3, 0}, {4, -2}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineMarks marks;
        for (const auto& [first, count] : c.added) marks.AddRange(first, count);
        EXPECT_EQ(marks.Lines(), c.expected);
        EXPECT_EQ(marks.size(), c.expected.size());
        EXPECT_EQ(marks.empty(), c.expected.empty());
        // Lines -2 through 11 are probed, so a line outside the expected list must count 0.
        for (std::int64_t line = -2; line < 12; ++line) {
            const bool marked =
                std::find(c.expected.begin(), c.expected.end(), line) != c.expected.end();
            EXPECT_EQ(marks.count(line), marked ? 1u : 0u) << line;
        }
    }
}

TEST(LineMarksTest, MergeKeepsBothSetsAndSwapExchangesThem) {
    LineMarks taken;
    taken.AddRange(2, 3);
    LineMarks added;
    added.Add(9);
    added.AddRange(4, 2);
    added.Merge(taken);
    EXPECT_EQ(added.Lines(), (Lines{2, 3, 4, 5, 9}));
    LineMarks empty;
    // swap moves all five lines into the empty set and leaves the other empty.
    empty.swap(added);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(empty.size(), 5u);
    empty.clear();
    EXPECT_TRUE(empty.empty());
}

}  // namespace
