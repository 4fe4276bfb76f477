/*
 * Tests ModifiedLineRangeManager as an ordered set of line ranges. AddRange merges overlapping or
 * touching ranges, RemoveLine trims or splits the range holding a line, RemoveNextLine and
 * TakeFirstLines drain from the lowest line up, and Clear empties the set. The last tests have one
 * thread add ranges while another drains, with cooperative and with preemptive threads, and check
 * that every added line comes out.
 */
#include "editor/model/modified_line_range_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "platform/run_baton.h"
#include "platform/thread.h"

namespace {

using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Flattens the set's ranges into (offset, length) pairs in the order Ranges() yields them, so they
// compare directly with a case's expected list.
Ranges rangesOf(const ModifiedLineRangeManager& set) {
    Ranges result;
    for (const DataRange& range : set.Ranges()) result.emplace_back(range.Offset(), range.Length());
    return result;
}

void fill(ModifiedLineRangeManager& set, const Ranges& ranges) {
    for (const auto& [start, count] : ranges) set.AddRange(start, count);
}

TEST(ModifiedLineRangeManagerTest, AddRangeMergesOverlappingAndTouchingRanges) {
    struct Case {
        Ranges before;
        std::int64_t start, count;
        Ranges after;
    };
    const Case cases[] = {
        {{}, 10, 3, {{10, 3}}},
        {{{10, 3}}, 0, 5, {{0, 5}, {10, 3}}},
        {{{0, 5}, {10, 3}}, 5, 5, {{0, 13}}},  // touches both neighbours
        {{{0, 5}, {8, 2}, {12, 3}, {30, 4}}, 2, 20, {{0, 22}, {30, 4}}},
        {{{0, 5}, {6, 10}}, 4, 3, {{0, 16}}},
        {{{0, 5}, {6, 10}, {30, 2}}, 4, 3, {{0, 16}, {30, 2}}},
        {{{0, 5}}, 5, 2, {{0, 7}}},
        {{{5, 5}}, 3, 2, {{3, 7}}},
        {{{5, 5}}, 6, 2, {{5, 5}}},   // already dirty
        {{{5, 5}}, 20, 0, {{5, 5}}},  // nothing to add
        {{{5, 5}, {20, 2}}, 12, 3, {{5, 5}, {12, 3}, {20, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + " + (" + std::to_string(c.start) + "," +
                     std::to_string(c.count) + ")");
        ModifiedLineRangeManager set;
        fill(set, c.before);
        // A case only tests AddRange if fill reproduced its before list unchanged, so every before
        // list is sorted, disjoint and not touching.
        ASSERT_EQ(rangesOf(set), c.before);
        set.AddRange(c.start, c.count);
        EXPECT_EQ(rangesOf(set), c.after);
        EXPECT_EQ(set.RangeCount(), static_cast<std::int64_t>(c.after.size()));
    }
}

TEST(ModifiedLineRangeManagerTest, RemoveLineTrimsOrSplitsItsRange) {
    struct Case {
        Ranges before;
        std::int64_t line;
        bool removed;
        Ranges after;
    };
    const Case cases[] = {
        {{{5, 5}}, 7, true, {{5, 2}, {8, 2}}},
        {{{5, 5}}, 5, true, {{6, 4}}},
        {{{5, 5}}, 9, true, {{5, 4}}},
        {{{5, 1}}, 5, true, {}},
        {{{5, 5}}, 4, false, {{5, 5}}},
        {{{5, 5}}, 10, false, {{5, 5}}},
        {{{0, 2}, {5, 5}}, 3, false, {{0, 2}, {5, 5}}},
        {{}, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.before) + " - " + std::to_string(c.line));
        ModifiedLineRangeManager set;
        fill(set, c.before);
        EXPECT_EQ(set.RemoveLine(c.line), c.removed);
        EXPECT_EQ(rangesOf(set), c.after);
    }
}

TEST(ModifiedLineRangeManagerTest, DrainingGivesLinesInOrderThenNone) {
    ModifiedLineRangeManager set;
    fill(set, {{3, 2}, {9, 1}});
    std::vector<std::int64_t> drained;
    // Lines come out lowest first, one at a time, so (3, 2) then (9, 1) yields 3, 4, 9.
    std::int64_t line = -1;
    while (set.RemoveNextLine(line)) drained.push_back(line);
    EXPECT_EQ(drained, (std::vector<std::int64_t>{3, 4, 9}));
    // A sentinel that shows a failing RemoveNextLine leaves its out-parameter alone.
    line = 42;
    EXPECT_FALSE(set.RemoveNextLine(line));
    EXPECT_EQ(line, 42);  // untouched
    EXPECT_EQ(set.RangeCount(), 0);

    fill(set, {{1, 2}, {7, 3}});
    set.Clear();
    EXPECT_EQ(set.RangeCount(), 0);
    EXPECT_FALSE(set.RemoveNextLine(line));
}

TEST(ModifiedLineRangeManagerTest, TakingFirstLinesTakesFromTheFirstRangeOnly) {
    struct Case {
        Ranges before;
        std::int64_t most;
        std::int64_t taken;
        std::int64_t first;
        Ranges after;
    };
    // Each case is (before, most, taken, first, after). TakeFirstLines takes at most `most` lines
    // from the front of the first range only: with (3, 5) and most 2 it returns 2, sets first to 3
    // and leaves (5, 3). A most of 100 still stops at 5, and taking nothing leaves first at -1.
    const Case cases[] = {
        {{{3, 5}, {10, 2}}, 2, 2, 3, {{5, 3}, {10, 2}}},
        {{{3, 5}, {10, 2}}, 5, 5, 3, {{10, 2}}},
        {{{3, 5}, {10, 2}}, 100, 5, 3, {{10, 2}}},
        {{{3, 1}}, 256, 1, 3, {}},
        {{{3, 5}}, 0, 0, -1, {{3, 5}}},
        {{}, 4, 0, -1, {}},
    };
    for (const Case& c : cases) {
        ModifiedLineRangeManager set;
        fill(set, c.before);
        std::int64_t first = -1;
        EXPECT_EQ(set.TakeFirstLines(c.most, first), c.taken);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(rangesOf(set), c.after);
    }
}

// The editor adds while the highlighter drains: every line added comes out exactly once.
void checkAddingWhileDraining(bool cooperative) {
    // Only the set is shared between the threads: `drained` is written by the drainer alone and
    // `added` by the adder alone, and both are read only after the drainer finishes.
    ModifiedLineRangeManager set;
    std::atomic<bool> addingDone{false};
    std::vector<std::int64_t> drained;
    auto drain = [&] {
        std::int64_t line;
        while (true) {
            if (set.RemoveNextLine(line))
                drained.push_back(line);
            else if (addingDone)
                break;
            if (cooperative)
                platform::Thread::Yield();
            else
                std::this_thread::yield();
        }
    };
    std::set<std::int64_t> added;
    auto add = [&] {
        for (std::int64_t round = 0; round < 300; ++round) {
            // Starts step by 37 modulo 500 and counts cycle through 1..7. Ranges therefore overlap
            // and repeat, and lines that were already drained get added again.
            const std::int64_t start = (round * 37) % 500;
            const std::int64_t count = 1 + round % 7;
            set.AddRange(start, count);
            for (std::int64_t i = start; i < start + count; ++i) added.insert(i);
            if (cooperative)
                platform::Thread::Yield();
            else
                std::this_thread::yield();
        }
        addingDone = true;
    };
    if (cooperative) {
        platform::BatonHold hold;
        platform::Thread highlighter(drain);
        // The drainer starts here. Because add() yields after each round, both sides run in turn.
        highlighter.Run();
        add();
        while (highlighter.IsRunning()) platform::Thread::Yield();
    } else {
        std::thread highlighter(drain);
        add();
        highlighter.join();
    }
    // A line may be added again after it was drained; each drain matches one addition.
    std::set<std::int64_t> drainedSet(drained.begin(), drained.end());
    // Sets are compared because re-added lines can be drained more than once.
    EXPECT_EQ(drainedSet, added);
    EXPECT_EQ(set.RangeCount(), 0);
}

TEST(ModifiedLineRangeManagerTest, CooperativeThreadsShareTheSet) {
    checkAddingWhileDraining(true);
}

TEST(ModifiedLineRangeManagerTest, PreemptiveThreadsShareTheSet) {
    checkAddingWhileDraining(false);
}

}  // namespace
