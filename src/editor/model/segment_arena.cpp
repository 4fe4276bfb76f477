#include "editor/model/segment_arena.h"

#include <algorithm>

namespace {

constexpr std::size_t FullChunkBytes = std::size_t{4} << 20;
// A chunk for the last few rooms: one the general allocator serves.
constexpr std::size_t SmallestChunkBytes = std::size_t{16} << 10;

}  // namespace

std::size_t SegmentArena::nextChunkBytes(std::size_t bytes) const {
    // The first chunk, or rooms beyond those expected: a full chunk.
    if (mRooms == 0 || mRooms >= mExpectedRooms) return std::max(FullChunkBytes, bytes);
    // A full chunk is backed by large pages, of which the last would be resident whole however
    // little of it the last rooms fill: the rooms still expected, at the size of those so far
    // and a quarter more, get a chunk of their own size when that is less.
    const std::size_t average = mUsedBytes / mRooms + 1;
    const std::size_t wanted = (mExpectedRooms - mRooms) * average / 4 * 5;
    return std::max(bytes, std::clamp(wanted, SmallestChunkBytes, FullChunkBytes));
}

void* SegmentArena::Allocate(std::size_t wanted) {
    const std::size_t bytes = (wanted + 3) & ~std::size_t{3};
    if (bytes > mLeft) {
        const std::size_t size = nextChunkBytes(bytes);
        mChunks.emplace_back(AllocateLargeBlock(size), LargeBlockDeleter{size});
        mNext = static_cast<unsigned char*>(mChunks.back().get());
        mLeft = size;
        mChunkBytes += size;
    }
    void* items = mNext;
    mNext += bytes;
    mLeft -= bytes;
    ++mRooms;
    mUsedBytes += bytes;
    return items;
}
