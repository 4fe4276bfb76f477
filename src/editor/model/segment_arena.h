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
    // Room of at least `bytes`, aligned for 4-byte fields.
    void* Allocate(std::size_t bytes);

private:
    std::vector<std::unique_ptr<void, LargeBlockDeleter>> mChunks;
    unsigned char* mNext = nullptr;
    std::size_t mLeft = 0;
};
