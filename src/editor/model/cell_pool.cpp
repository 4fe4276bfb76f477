#include "editor/model/cell_pool.h"

#include <algorithm>
#include <iterator>
#include <thread>

#include "editor/model/large_block.h"

namespace {

// The first block serves a short text; the blocks after it grow step by step up to the size that
// the system backs with large pages. A text's worth of cells rarely fills many large pages, and
// the last one would be resident whole however few cells it holds.
constexpr std::size_t BlockBytes[] = {std::size_t{64} << 10, std::size_t{256} << 10,
                                      std::size_t{1} << 20, std::size_t{2} << 20,
                                      std::size_t{4} << 20};

std::size_t roundedCell(std::size_t bytes) {
    constexpr std::size_t Align = alignof(std::max_align_t);
    const std::size_t atLeast = bytes < sizeof(void*) ? sizeof(void*) : bytes;
    return (atLeast + Align - 1) / Align * Align;
}

}  // namespace

class CellPool::Guard {
public:
    explicit Guard(const CellPool& pool) : mLocked(pool.mLocked) {
        while (mLocked.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
    }
    ~Guard() { mLocked.store(false, std::memory_order_release); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    std::atomic<bool>& mLocked;
};

CellPool::CellPool(std::size_t cellBytes) : mCellBytes(roundedCell(cellBytes)) {}

CellPool::~CellPool() {
    for (const Block& block : mBlocks) FreeLargeBlock(block.memory, block.bytes);
}

void CellPool::addBlock() {
    const std::size_t bytes = BlockBytes[std::min(mBlocks.size(), std::size(BlockBytes) - 1)];
    mBlocks.reserve(mBlocks.size() + 1);
    void* memory = AllocateLargeBlock(bytes);
    mBlocks.push_back({memory, bytes});
    mNext = static_cast<unsigned char*>(memory);
    mLeft = bytes;
}

void* CellPool::Allocate() {
    Guard guard(*this);
    if (mFree) {
        void* cell = mFree;
        mFree = *static_cast<void**>(cell);
        ++mLive;
        return cell;
    }
    if (mLeft < mCellBytes) addBlock();
    void* cell = mNext;
    mNext += mCellBytes;
    mLeft -= mCellBytes;
    ++mLive;
    return cell;
}

void CellPool::Free(void* cell) {
    if (!cell) return;
    Guard guard(*this);
    *static_cast<void**>(cell) = mFree;
    mFree = cell;
    if (--mLive == 0 && mBlocks.size() > 1) releaseLaterBlocks();
}

void CellPool::releaseLaterBlocks() {
    // Every cell is free: the later blocks go, and the first is cut up afresh.
    for (std::size_t i = 1; i < mBlocks.size(); ++i)
        FreeLargeBlock(mBlocks[i].memory, mBlocks[i].bytes);
    mBlocks.resize(1);
    mFree = nullptr;
    mNext = static_cast<unsigned char*>(mBlocks.front().memory);
    mLeft = mBlocks.front().bytes;
}

std::size_t CellPool::LiveCells() const {
    Guard guard(*this);
    return mLive;
}

std::size_t CellPool::BlockCount() const {
    Guard guard(*this);
    return mBlocks.size();
}
