/*
 * Tests LineStarts, a list of line start offsets, by comparing it with a plain std::vector. A
 * randomized test applies single and multiple inserts, range removals, sets and shifts to both,
 * and compares the count and every start after each step. A second test fixes what IndexOf returns
 * for offsets before, at, between and after the starts.
 */
#include "editor/model/line_starts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace {

// Random inserts (one line or several at once), removals, sets and shifts, compared with a plain
// array that applies every shift at once: the pending step must never show. The starts lie in a
// small text, across the limit of 32-bit starts (the array turns wide midway) and beyond it.
TEST(LineStartsTest, AgreesWithAnArrayShiftedAtOnce) {
    // The largest 32-bit value; the three bases put the starts wholly below it, across it, and
    // wholly above it.
    const std::int64_t narrowLimit = std::numeric_limits<std::int32_t>::max();
    // With base narrowLimit - 60000, the first 50 starts stay below the limit (up to base + 490),
    // while random values up to base + 99999 go past it, so the list meets wide values midway.
    for (const std::int64_t base : {std::int64_t{0}, narrowLimit - 60000, narrowLimit * 8})
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE("base " + std::to_string(base) + " seed " + std::to_string(seed));
            // Fixed seeds make a failing run repeatable; the trace names the base and seed that
            // failed.
            std::mt19937 random(seed);
            // pick(n) returns a uniform value in [0, n - 1], so n must be at least 1; every call
            // below passes count + 1 or a constant, or checks count first.
            auto pick = [&](std::int64_t below) {
                return std::uniform_int_distribution<std::int64_t>(0, below - 1)(random);
            };
            LineStarts starts;
            std::vector<std::int64_t> plain;
            for (int i = 0; i < 50; ++i) {
                // Fifty ascending starts, 10 apart, give the random steps something to work on
                // from the first step.
                starts.Insert(i, base + i * 10);
                plain.push_back(base + i * 10);
            }
            for (int step = 0; step < 2000; ++step) {
                const auto count = static_cast<std::int64_t>(plain.size());
                // pick(6) yields 0 to 5, and 3 and 4 both reach the default, so shifts are drawn
                // twice as often as each other operation.
                switch (pick(6)) {
                    case 5: {
                        const std::int64_t at = pick(count + 1);
                        std::vector<std::int64_t> values;
                        // k starts at 0 to 3 and counts down to 0, so each range insert adds one
                        // to four values; they are unordered, so the comparison never relies on
                        // the starts being sorted.
                        for (std::int64_t k = pick(4); k >= 0; --k)
                            values.push_back(base + pick(100000));
                        starts.InsertRange(at, values);
                        plain.insert(plain.begin() + at, values.begin(), values.end());
                        break;
                    }
                    case 0: {
                        const std::int64_t at = pick(count + 1);
                        const std::int64_t value = base + pick(100000);
                        starts.Insert(at, value);
                        plain.insert(plain.begin() + at, value);
                        break;
                    }
                    case 1: {
                        const std::int64_t from = pick(count + 1);
                        // to may pass the end: with count 5, from 4 and to 7, the plain array
                        // erases one entry, so Remove must stop at the end of the list too.
                        const std::int64_t to = from + pick(4);
                        starts.Remove(from, to);
                        plain.erase(plain.begin() + from,
                                    plain.begin() + std::min<std::int64_t>(to, count));
                        break;
                    }
                    case 2:
                        // Set needs an existing index, and pick(count) would be called with 0 on
                        // an empty list.
                        if (count == 0) break;
                        {
                            const std::int64_t at = pick(count);
                            const std::int64_t value = base + pick(100000);
                            starts.Set(at, value);
                            plain[at] = value;
                        }
                        break;
                    default: {
                        const std::int64_t first = pick(count + 1);
                        // delta lies in [-10, 10] and is applied to every start from first on.
                        const std::int64_t delta = pick(21) - 10;
                        starts.Shift(first, delta);
                        // The plain array applies the shift to every later entry at once;
                        // LineStarts must give the same values whatever it defers.
                        for (std::int64_t i = first; i < count; ++i) plain[i] += delta;
                        break;
                    }
                }
                ASSERT_EQ(starts.Count(), static_cast<std::int64_t>(plain.size()));
                for (std::int64_t i = 0; i < starts.Count(); ++i)
                    ASSERT_EQ(starts.StartOf(i), plain[i]) << "step " << step << " line " << i;
            }
        }
}

// IndexOf gives the last index whose start is at or before the offset, -1 before the first start,
// and the last index beyond the end.
TEST(LineStartsTest, IndexOfFindsTheLastLineStartingAtOrBeforeTheOffset) {
    LineStarts starts;
    for (std::int64_t start : {0, 3, 5, 9}) starts.Insert(starts.Count(), start);
    // Adds 10 to the starts at indexes 2 and 3, so the lookups below also check shifted values.
    starts.Shift(2, 10);  // 0, 3, 15, 19
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {-1, -1}, {0, 0}, {2, 0}, {3, 1}, {14, 1}, {15, 2}, {18, 2}, {19, 3}, {500, 3}};
    for (const auto& [offset, index] : cases) EXPECT_EQ(starts.IndexOf(offset), index) << offset;
    // An empty list has no line for any offset, not even 0.
    EXPECT_EQ(LineStarts().IndexOf(0), -1);
}

}  // namespace
