#pragma once

#include <cstddef>

// Memory for one large block of a loaded text (its characters, its lines, their segments). A
// block of several megabytes is mapped on its own, asking for large pages where the system has
// them, so filling it costs a page fault per 2 MiB instead of one per 4 KiB and freeing it
// gives it straight back; a small one is an ordinary allocation. Throws std::bad_alloc when
// there is no memory.
void* AllocateLargeBlock(std::size_t bytes);
// Takes the size the block was made with.
void FreeLargeBlock(void* block, std::size_t bytes);

// Owns a block made by AllocateLargeBlock.
struct LargeBlockDeleter {
    std::size_t bytes = 0;
    void operator()(void* block) const { FreeLargeBlock(block, bytes); }
};
