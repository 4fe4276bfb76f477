#include "editor/model/segment_store.h"

#include <gtest/gtest.h>

namespace {

SegmentStore storeOf(int count) {
    SegmentStore store;
    for (int i = 0; i < count; ++i) store.Append(i * 2, 2, TextSegment::TypeText, 0);
    return store;
}

// Widths live beside the segments: a segment appended after a measure is unmeasured, a new
// assignment forgets them, and a copy keeps them.
TEST(SegmentStoreTest, WidthsFollowTheirSegments) {
    SegmentStore store = storeOf(3);
    EXPECT_EQ(store.Width(1), -1.0F);
    store.SetWidth(1, 7.5F);
    for (int i = 3; i < 40; ++i) store.Append(i * 2, 2, TextSegment::TypeText, 0);
    EXPECT_EQ(store.Width(1), 7.5F) << "kept when the room grows";
    EXPECT_EQ(store.Width(39), -1.0F);
    EXPECT_EQ(store[1]->Width, 7.5);

    const SegmentStore copy = store;
    EXPECT_EQ(copy.size(), 40u);
    EXPECT_EQ(copy.Width(1), 7.5F);

    store.AssignFrom(storeOf(2));
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(store.Width(1), -1.0F);
    store.SetWidth(0, 3.0F);
    store.ForgetWidths();
    EXPECT_EQ(store.Width(0), -1.0F);
}

// Room from an arena is never freed by the store; a later, longer assignment takes new room of
// its own and the segments read back the same either way.
TEST(SegmentStoreTest, RoomFromAnArenaIsReplacedWhenItIsTooSmall) {
    SegmentArena arena;
    SegmentStore store;
    store.AssignFrom(storeOf(3), &arena);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(store[2]->Offset(), 4);
    store.AssignFrom(storeOf(2), &arena);
    EXPECT_EQ(store.size(), 2u);
    store.AssignFrom(storeOf(50));
    ASSERT_EQ(store.size(), 50u);
    EXPECT_EQ(store[49]->Offset(), 98);
    EXPECT_EQ(store[49]->Length(), 2);
    store.Append(100, 1, TextSegment::TypeSpace, 0);
    EXPECT_EQ(store.back()->Type, TextSegment::TypeSpace);

    SegmentStore moved = std::move(store);
    EXPECT_EQ(moved.size(), 51u);
    EXPECT_TRUE(store.empty());  // NOLINT: a moved-from store is empty
}

}  // namespace
