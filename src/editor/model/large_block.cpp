/*
 * Hands out memory for large blocks: under 4 MiB an ordinary malloc of at least one byte; from 4
 * MiB a size rounded up to whole 2 MiB pages, mapped on Linux at a 2 MiB boundary with huge pages
 * advised, elsewhere aligned_alloc. FreeLargeBlock needs the same byte count to choose the same
 * path.
 */
#include "editor/model/large_block.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t LargePage = std::size_t{2} << 20;

bool isLarge(std::size_t bytes) {
    return bytes >= 2 * LargePage;
}

std::size_t roundedUp(std::size_t bytes) {
    // Rounds up to whole large pages: 5 MiB becomes 6 MiB.
    return (bytes + LargePage - 1) / LargePage * LargePage;
}

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
    if (!isLarge(bytes)) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (!block) throw std::bad_alloc();
        return block;
    }
    const std::size_t size = roundedUp(bytes);
#ifdef __linux__
    // Mapped with a page to spare, then cut to a start on a large-page boundary.
    void* mapped =
        mmap(nullptr, size + LargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto raw = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (raw + LargePage - 1) / LargePage * LargePage;
    if (start > raw) munmap(mapped, start - raw);
    // Head cut plus tail cut equals the spare page: a start 1 MiB past raw leaves a 1 MiB tail.
    const std::uintptr_t tail = raw + size + LargePage - (start + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(start + size), tail);
    auto* block = reinterpret_cast<void*>(start);
    // Only the pages the block fills: the rest of the last one is never touched.
    madvise(block, bytes / LargePage * LargePage, MADV_HUGEPAGE);
    return block;
#else
    void* block = std::aligned_alloc(LargePage, size);
    if (!block) throw std::bad_alloc();
    return block;
#endif
}

void FreeLargeBlock(void* block, std::size_t bytes) {
    if (!block) return;
#ifdef __linux__
    if (isLarge(bytes)) {
        // The rounded size is exactly what stayed mapped after trimming.
        munmap(block, roundedUp(bytes));
        return;
    }
#endif
    std::free(block);
}
