#include "editor/model/cell_pool.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// Enough cells to fill the first block and two large ones.
constexpr std::size_t Many = 80000;

// Cells are distinct, aligned and keep what is written into them; freed cells are handed out
// again; once none is in use only the first block is kept, and the pool starts over from it.
TEST(CellPool, HandsOutDistinctCellsReusesFreedOnesAndLetsBlocksGo) {
    CellPool pool(100);
    EXPECT_EQ(pool.CellBytes() % alignof(std::max_align_t), 0u);
    EXPECT_GE(pool.CellBytes(), 100u);
    std::vector<unsigned char*> cells;
    for (std::size_t i = 0; i < Many; ++i) {
        auto* cell = static_cast<unsigned char*>(pool.Allocate());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(cell) % alignof(std::max_align_t), 0u);
        std::memset(cell, static_cast<int>(i & 0xFF), pool.CellBytes());
        cells.push_back(cell);
    }
    EXPECT_EQ(std::set<unsigned char*>(cells.begin(), cells.end()).size(), Many);
    EXPECT_GE(pool.BlockCount(), 3u);
    for (std::size_t i = 0; i < Many; ++i)
        ASSERT_EQ(cells[i][pool.CellBytes() - 1], static_cast<unsigned char>(i & 0xFF)) << i;

    // Freed cells come back before new room is cut.
    const std::set<unsigned char*> freed(cells.begin(), cells.begin() + 100);
    for (unsigned char* cell : freed) pool.Free(cell);
    const std::size_t blocks = pool.BlockCount();
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_EQ(freed.count(static_cast<unsigned char*>(pool.Allocate())), 1u);
    EXPECT_EQ(pool.BlockCount(), blocks);
    EXPECT_EQ(pool.LiveCells(), Many);

    // Freeing everything (cells taken again count once) lets the later blocks go.
    for (std::size_t i = 0; i < Many; ++i) pool.Free(cells[i]);
    EXPECT_EQ(pool.LiveCells(), 0u);
    EXPECT_EQ(pool.BlockCount(), 1u);
    void* again = pool.Allocate();
    EXPECT_EQ(again, cells.front()) << "the first block is cut up afresh";
    pool.Free(again);
    pool.Free(nullptr);
    EXPECT_EQ(pool.LiveCells(), 0u);
}

// What std::allocate_shared makes comes from the pool when it fits a cell, and from the heap
// otherwise; either way it goes back when the last pointer does.
TEST(CellPool, SharedObjectsTakeACellWhenTheyFit) {
    CellPool pool(64);
    {
        auto small = std::allocate_shared<std::array<char, 16>>(
            PoolAllocator<std::array<char, 16>>(pool));
        EXPECT_EQ(pool.LiveCells(), 1u);
        auto large = std::allocate_shared<std::array<char, 200>>(
            PoolAllocator<std::array<char, 200>>(pool));
        EXPECT_EQ(pool.LiveCells(), 1u);
        auto copy = small;
        small.reset();
        EXPECT_EQ(pool.LiveCells(), 1u);
    }
    EXPECT_EQ(pool.LiveCells(), 0u);
}

// Threads that make and free cells at once leave nothing behind and never share a cell.
TEST(CellPool, ThreadsMayUseOnePoolAtOnce) {
    CellPool pool(32);
    std::vector<std::thread> threads;
    std::atomic<bool> shared{false};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, &shared, t] {
            std::vector<std::uint64_t*> mine;
            for (int round = 0; round < 20000; ++round) {
                auto* cell = static_cast<std::uint64_t*>(pool.Allocate());
                *cell = static_cast<std::uint64_t>(t);
                mine.push_back(cell);
                if (round % 3 == 2) {
                    for (std::uint64_t* held : mine)
                        if (*held != static_cast<std::uint64_t>(t)) shared = true;
                    pool.Free(mine.front());
                    mine.erase(mine.begin());
                }
            }
            for (std::uint64_t* held : mine) pool.Free(held);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_FALSE(shared);
    EXPECT_EQ(pool.LiveCells(), 0u);
    EXPECT_EQ(pool.BlockCount(), 1u);
}

}  // namespace
