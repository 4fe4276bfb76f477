#include "editor/model/shared_handle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Shared {
    int value = 0;
};

// Handles of one object keep it alive together, whichever way they were made, and let it go
// with the last of them; a handle reads as the shared pointer it was made from.
TEST(SharedHandle, TheObjectLivesAsLongAsItsLastHandle) {
    auto object = std::make_shared<Shared>();
    const std::weak_ptr<Shared> watched = object;
    std::vector<SharedHandle<Shared>> handles;
    handles.emplace_back(object);
    handles.emplace_back(object);
    handles.push_back(handles.front());
    SharedHandle<Shared> assigned;
    assigned = object;
    object.reset();
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(handles[1].get(), watched.lock().get());
    EXPECT_TRUE(handles[2] == handles[0]);
    EXPECT_TRUE(assigned == watched.lock());
    const std::shared_ptr<Shared>& read = assigned;
    EXPECT_EQ(read, watched.lock());
    handles.clear();
    EXPECT_FALSE(watched.expired());
    SharedHandle<Shared> moved = std::move(assigned);
    EXPECT_FALSE(assigned);
    EXPECT_FALSE(watched.expired());
    moved = std::shared_ptr<Shared>();
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(moved == nullptr);
    EXPECT_EQ(moved.shared(), nullptr);
}

// An object made again after its last handle went gets a handle of its own, not the old one.
TEST(SharedHandle, AHandleMadeAfterTheLastWentHoldsTheNewObject) {
    SharedHandle<Shared> first = std::make_shared<Shared>(Shared{1});
    first.reset();
    auto again = std::make_shared<Shared>(Shared{2});
    SharedHandle<Shared> second = again;
    SharedHandle<Shared> third = again;
    EXPECT_EQ(second->value, 2);
    EXPECT_TRUE(second == third);
    third = second;
    EXPECT_TRUE(third == again);
}

}  // namespace
