#include "editor/model/segment_arena.h"

#include <algorithm>

#include "editor/model/segment_store.h"

namespace {

constexpr std::size_t ChunkBytes = std::size_t{4} << 20;

}  // namespace

PackedSegment* SegmentArena::Allocate(std::size_t count) {
    const std::size_t bytes = count * sizeof(PackedSegment);
    if (bytes > mLeft) {
        const std::size_t size = std::max(ChunkBytes, bytes);
        mChunks.emplace_back(AllocateLargeBlock(size), LargeBlockDeleter{size});
        mNext = static_cast<unsigned char*>(mChunks.back().get());
        mLeft = size;
    }
    auto* items = reinterpret_cast<PackedSegment*>(mNext);
    mNext += bytes;
    mLeft -= bytes;
    return items;
}
