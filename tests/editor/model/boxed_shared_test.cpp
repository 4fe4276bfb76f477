#include "editor/model/boxed_shared.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Held {
    int value = 0;
};

// The holder keeps its object alive until it is reassigned, reset, moved from or gone, and
// an empty one reads as null; it takes no more room than a pointer.
TEST(BoxedShared, HoldsItsObjectUntilReassignedMovedOrGone) {
    static_assert(sizeof(BoxedShared<Held>) == sizeof(void*));
    auto first = std::make_shared<Held>(Held{1});
    const std::weak_ptr<Held> firstWatched = first;
    BoxedShared<Held> holder;
    EXPECT_TRUE(holder == nullptr);
    EXPECT_FALSE(holder);
    holder = std::move(first);
    EXPECT_EQ(holder->value, 1);
    EXPECT_EQ((*holder).value, 1);

    auto second = std::make_shared<Held>(Held{2});
    const std::weak_ptr<Held> secondWatched = second;
    holder = second;
    EXPECT_TRUE(firstWatched.expired());
    EXPECT_EQ(holder.get(), second.get());
    second.reset();
    EXPECT_FALSE(secondWatched.expired());

    BoxedShared<Held> moved = std::move(holder);
    EXPECT_TRUE(holder == nullptr);
    EXPECT_EQ(moved->value, 2);
    moved = std::shared_ptr<Held>();
    EXPECT_TRUE(secondWatched.expired());
    EXPECT_TRUE(moved == nullptr);

    {
        BoxedShared<Held> scoped;
        auto third = std::make_shared<Held>(Held{3});
        const std::weak_ptr<Held> thirdWatched = third;
        scoped = std::move(third);
        moved = std::move(scoped);
        EXPECT_FALSE(thirdWatched.expired());
        moved.reset();
        EXPECT_TRUE(thirdWatched.expired());
    }
}

}  // namespace
