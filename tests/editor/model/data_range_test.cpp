/*
 * Checks half-open data ranges: which offsets a range contains, when two ranges overlap or merely
 * touch in either order, that the length hook fires only on a real change, and the debug text.
 */
#include "editor/model/data_range.h"

#include <gtest/gtest.h>

namespace {

// Counts calls of the protected LengthChanged hook so the test can see when the base class raises
// it.
class CountingRange : public DataRange {
public:
    using DataRange::DataRange;
    int changes = 0;

protected:
    void LengthChanged() override { ++changes; }
};

TEST(DataRangeTest, InRangeIncludesStartAndExcludesEnd) {
    struct Case {
        std::int64_t offset, length, x;
        bool inside;
    };
    // Range {3,4} covers offsets 3 to 6; an empty range contains no offset, not even its own
    // start.
    const Case cases[] = {
        {3, 4, 2, false}, {3, 4, 3, true},  {3, 4, 6, true},
        {3, 4, 7, false}, {5, 0, 5, false}, {0, 0, 0, false},
    };
    for (const auto& c : cases) {
        DataRange range(c.offset, c.length);
        EXPECT_EQ(range.InRange(c.x), c.inside) << range.DebugDescription() << " at " << c.x;
    }
}

TEST(DataRangeTest, OverlapAndTouchRulesHoldInEitherOrder) {
    struct Case {
        DataRange a, b;
        bool overlaps, touches;
    };
    const Case cases[] = {
        {{0, 5}, {5, 4}, false, true},    // neighbours touch only
        {{0, 5}, {4, 4}, true, true},     // one shared character
        {{5, 0}, {0, 10}, true, true},    // empty range strictly inside
        {{0, 0}, {0, 10}, false, true},   // empty range at the start
        {{10, 0}, {0, 10}, false, true},  // empty range at the end
        {{0, 5}, {6, 2}, false, false},   // a gap between them
        {{2, 3}, {0, 10}, true, true},    // contained
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a.DebugDescription() + " vs " + c.b.DebugDescription());
        EXPECT_EQ(c.a.OverlapsRange(c.b), c.overlaps);
        EXPECT_EQ(c.b.OverlapsRange(c.a), c.overlaps);
        EXPECT_EQ(c.a.OverlapsOrTouchesRange(c.b), c.touches);
        EXPECT_EQ(c.b.OverlapsOrTouchesRange(c.a), c.touches);
    }
}

TEST(DataRangeTest, LengthChangedRaisedOnlyByARealChange) {
    CountingRange range(2, 5);
    EXPECT_EQ(range.changes, 0);  // constructing raises nothing
    range.SetLength(5);
    EXPECT_EQ(range.changes, 0);
    // Moving the offset shifts EndOffset but is not reported as a length change.
    range.SetOffset(9);
    EXPECT_EQ(range.changes, 0);
    range.SetLength(6);
    EXPECT_EQ(range.changes, 1);
    EXPECT_EQ(range.EndOffset(), 15);
}

TEST(DataRangeTest, DebugDescriptionUsesTheSameBracketTwice) {
    // The printed end is offset plus length, 3 + 4 = 7.
    EXPECT_EQ(DataRange(3, 4).DebugDescription(), "[3,7[");
    EXPECT_EQ(DataRange().DebugDescription(), "[0,0[");
}

}  // namespace
