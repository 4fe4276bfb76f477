#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "editor/model/large_block.h"

// Room for the segments of a loaded text's lines, handed out in exact sizes from large chunks
// and given back only all together: highlighting a whole text then costs a few allocations
// instead of one per line. Not for concurrent use; callers hold the lines' lock.
class SegmentArena {
public:
    // An arena for about `expectedRooms` rooms (a line each), or for any number.
    explicit SegmentArena(std::size_t expectedRooms = 0) : mExpectedRooms(expectedRooms) {}

    // Room of at least `bytes`, aligned for 4-byte fields.
    void* Allocate(std::size_t bytes);
    // The bytes of the chunks made so far, for tests and measurements.
    std::size_t ChunkBytes() const { return mChunkBytes; }

private:
    // The size of the next chunk, which must hold `bytes` at least.
    std::size_t nextChunkBytes(std::size_t bytes) const;

    std::vector<std::unique_ptr<void, LargeBlockDeleter>> mChunks;
    unsigned char* mNext = nullptr;
    std::size_t mLeft = 0;
    std::size_t mExpectedRooms;
    std::size_t mRooms = 0;
    std::size_t mUsedBytes = 0;
    std::size_t mChunkBytes = 0;
};
