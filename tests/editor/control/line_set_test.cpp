#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "editor/control/line_set.h"
#include "editor/model/text_line.h"

namespace {

std::vector<std::shared_ptr<TextLine>> makeLines(std::size_t count) {
    std::vector<std::shared_ptr<TextLine>> lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(std::make_shared<TextLine>(static_cast<std::int64_t>(i), 1, 1, 4, 0, -1));
    return lines;
}

// Random inserts and removals against std::set, through growth and removals that move members
// back across the end of the table, in a small pool (dense collisions) and a large one.
TEST(LineSet, AgreesWithAnOrderedSetThroughInsertsAndRemovals) {
    for (const std::size_t pool : {std::size_t{40}, std::size_t{3000}}) {
        SCOPED_TRACE(pool);
        const auto lines = makeLines(pool);
        std::mt19937 random(7);
        LineSet set;
        std::set<const TextLine*> reference;
        for (int step = 0; step < 20000; ++step) {
            const TextLine* line = lines[random() % pool].get();
            if (random() % 3 != 0) {
                EXPECT_EQ(set.Insert(lines[static_cast<std::size_t>(line->Offset())]),
                          reference.insert(line).second);
            } else {
                EXPECT_EQ(set.Erase(line), reference.erase(line) == 1);
            }
            ASSERT_EQ(set.Size(), reference.size());
            if (step % 997 == 0) {
                for (const auto& each : lines)
                    ASSERT_EQ(set.Contains(each.get()), reference.count(each.get()) == 1);
            }
        }
        for (const auto& each : lines)
            EXPECT_EQ(set.Contains(each.get()), reference.count(each.get()) == 1);
        set.Clear();
        EXPECT_TRUE(set.Empty());
        EXPECT_FALSE(set.Contains(lines[0].get()));
        EXPECT_TRUE(set.Insert(lines[0]));
    }
}

// A member keeps its line alive: no other line can take its address while it is a member.
TEST(LineSet, HoldsItsMembersAndLetsThemGoOnRemoval) {
    auto lines = makeLines(2);
    const std::weak_ptr<TextLine> watched = lines[0];
    LineSet set;
    EXPECT_FALSE(set.Insert(nullptr));
    EXPECT_FALSE(set.Erase(nullptr));
    EXPECT_TRUE(set.Insert(lines[0]));
    lines.clear();
    EXPECT_FALSE(watched.expired());
    EXPECT_TRUE(set.Erase(watched.lock().get()));
    EXPECT_TRUE(watched.expired());
}

}  // namespace
