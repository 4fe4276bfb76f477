#include "editor/model/segment_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t FullChunk = std::size_t{4} << 20;

// Rooms of one size, each written whole and read back after all were handed out.
std::size_t fill(SegmentArena& arena, std::size_t rooms, std::size_t bytes) {
    std::vector<unsigned char*> handed;
    for (std::size_t i = 0; i < rooms; ++i) {
        auto* room = static_cast<unsigned char*>(arena.Allocate(bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room) % 4, 0u);
        std::memset(room, static_cast<int>(i & 0xFF), bytes);
        handed.push_back(room);
    }
    std::size_t intact = 0;
    for (std::size_t i = 0; i < rooms; ++i)
        intact += handed[i][0] == (i & 0xFF) && handed[i][bytes - 1] == (i & 0xFF);
    return intact;
}

// The rooms of a text a little larger than a chunk: the last ones get a chunk of about their
// own size, not a whole one, whose last large page would be resident whole.
TEST(SegmentArena, TheLastRoomsOfTheExpectedOnesTakeAChunkOfTheirSize) {
    const struct {
        const char* name;
        std::size_t expected;
        std::size_t rooms;
        std::size_t bytes;
        std::size_t atMost;
    } cases[] = {
        {"a few rooms past a full chunk", 110000, 110000, 40, FullChunk + (512 << 10)},
        {"all in the first chunk", 1000, 1000, 40, FullChunk},
        {"more rooms than expected", 10, 200000, 40, 2 * FullChunk + (1 << 20)},
        {"none expected", 0, 110000, 40, 2 * FullChunk},
        {"a room larger than a chunk", 2, 2, FullChunk + 8, 2 * FullChunk + 16},
    };
    for (const auto& c : cases) {
        SegmentArena arena(c.expected);
        EXPECT_EQ(fill(arena, c.rooms, c.bytes), c.rooms) << c.name;
        EXPECT_GE(arena.ChunkBytes(), c.rooms * c.bytes) << c.name;
        EXPECT_LE(arena.ChunkBytes(), c.atMost) << c.name;
    }
}

}  // namespace
