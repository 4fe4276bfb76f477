#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

// Cells of one size, for small objects that highlighting makes by the ten thousand and that live
// as long as their lines do (a line's symbols). Cells are cut from a few growing blocks, the
// largest backed by large pages, so a whole text's worth costs a few allocations and few page
// faults; a freed cell is handed out again first. Every block but
// the first goes back to the system as soon as no cell is in use. Any thread may use a pool; a
// short spin lock guards it, since the cooperative threads seldom meet in it.
class CellPool {
public:
    // Cells of at least `cellBytes`, aligned for any object.
    explicit CellPool(std::size_t cellBytes);
    ~CellPool();
    CellPool(const CellPool&) = delete;
    CellPool& operator=(const CellPool&) = delete;

    // Throws std::bad_alloc when there is no memory.
    void* Allocate();
    void Free(void* cell);
    std::size_t CellBytes() const { return mCellBytes; }
    // For tests and measurements.
    std::size_t LiveCells() const;
    std::size_t BlockCount() const;

private:
    struct Block {
        void* memory;
        std::size_t bytes;
    };
    class Guard;

    void addBlock();
    void releaseLaterBlocks();

    const std::size_t mCellBytes;
    mutable std::atomic<bool> mLocked{false};
    std::vector<Block> mBlocks;
    // Freed cells, each holding the next one's address.
    void* mFree = nullptr;
    unsigned char* mNext = nullptr;
    std::size_t mLeft = 0;
    std::size_t mLive = 0;
};

// An allocator for std::allocate_shared: what fits a cell of the pool comes from the pool, the
// rest from operator new.
template <typename T>
class PoolAllocator {
public:
    using value_type = T;

    explicit PoolAllocator(CellPool& pool) : mPool(&pool) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) : mPool(other.Pool()) {}

    T* allocate(std::size_t count) {
        if (fits(count)) return static_cast<T*>(mPool->Allocate());
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* items, std::size_t count) {
        if (fits(count))
            mPool->Free(items);
        else
            std::allocator<T>().deallocate(items, count);
    }
    CellPool* Pool() const { return mPool; }
    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const {
        return mPool == other.Pool();
    }

private:
    bool fits(std::size_t count) const {
        return count == 1 && sizeof(T) <= mPool->CellBytes() &&
               alignof(T) <= alignof(std::max_align_t);
    }

    CellPool* mPool;
};
