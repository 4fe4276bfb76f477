#include "editor/model/segment_arena.h"

#include <algorithm>

namespace {

constexpr std::size_t ChunkBytes = std::size_t{4} << 20;

}  // namespace

void* SegmentArena::Allocate(std::size_t wanted) {
    const std::size_t bytes = (wanted + 3) & ~std::size_t{3};
    if (bytes > mLeft) {
        const std::size_t size = std::max(ChunkBytes, bytes);
        mChunks.emplace_back(AllocateLargeBlock(size), LargeBlockDeleter{size});
        mNext = static_cast<unsigned char*>(mChunks.back().get());
        mLeft = size;
    }
    void* items = mNext;
    mNext += bytes;
    mLeft -= bytes;
    return items;
}
