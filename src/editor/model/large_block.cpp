#include "editor/model/large_block.h"

#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    void* block = nullptr;
    if (bytes < 2 * LargePage) {
        block = std::malloc(bytes == 0 ? 1 : bytes);
    } else {
        const std::size_t rounded = (bytes + LargePage - 1) / LargePage * LargePage;
        block = std::aligned_alloc(LargePage, rounded);
#ifdef __linux__
        // Only the pages the block fills: the rest of the last one is never touched.
        if (block) madvise(block, bytes / LargePage * LargePage, MADV_HUGEPAGE);
#endif
    }
    if (!block) throw std::bad_alloc();
    return block;
}

void FreeLargeBlock(void* block) {
    std::free(block);
}
