#pragma once

#include <cstddef>

// Memory for one large block of a loaded text (its characters, its lines). A block of several
// megabytes asks for large pages where the system has them, so filling it costs a page fault
// per 2 MiB instead of one per 4 KiB; a small one is an ordinary allocation. Throws
// std::bad_alloc when there is no memory.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block);

// Owns a block made by AllocateLargeBlock.
struct LargeBlockDeleter {
    void operator()(void* block) const { FreeLargeBlock(block); }
};
