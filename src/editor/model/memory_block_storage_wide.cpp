/*
 * Holds text in one allocated block whose cell width follows the widest character stored: store
 * and Copy widen before writing, widen converts every cell into a new block, and only Reset may
 * narrow again. SetSize and Reset reuse the block while the new size lies between half the
 * capacity and the capacity. VisitCells picks the cell type from width, and convert copies between
 * any two cell types in fixed blocks of 16.
 */
#include "editor/model/memory_block_storage_wide.h"

#include <algorithm>
#include <cstring>

#include "editor/model/code_editor_globals.h"

namespace {

// U+FEFF as the first cell, read in either byte order.
constexpr char32_t ByteOrderMark = 0xFEFF;
constexpr char32_t SwappedByteOrderMark = 0xFFFE0000;

// 0xE9 takes 1 byte, 0x20AC takes 2 and 0x1F600 takes 4.
int widthFor(char32_t character) {
    return character <= 0xFF ? 1 : character <= 0xFFFF ? 2 : 4;
}

std::size_t blockBytes(std::int64_t cells, int width) {
    return static_cast<std::size_t>(std::max<std::int64_t>(cells, 0)) *
           static_cast<std::size_t>(width);
}

std::unique_ptr<unsigned char, LargeBlockDeleter> allocate(std::int64_t cells, int width) {
    const std::size_t bytes = blockBytes(cells, width);
    return {static_cast<unsigned char*>(AllocateLargeBlock(bytes)), LargeBlockDeleter{bytes}};
}

// Between cells of any two widths, never overlapping; the target is wide enough for every
// character copied. Blocks of a fixed length let the compiler vectorize the conversion.
template <class To, class From>
void convert(const From* __restrict from, std::size_t count, To* __restrict to) {
    // Full blocks of 16 first, then the tail one by one: for 37 cells, two blocks cover 32 and the
    // last loop copies 5.
    constexpr std::size_t Block = 16;
    std::size_t i = 0;
    for (; i + Block <= count; i += Block)
        for (std::size_t k = 0; k < Block; ++k) to[i + k] = static_cast<To>(from[i + k]);
    for (; i < count; ++i) to[i] = static_cast<To>(from[i]);
}

template <class Cell>
char32_t widestOf(const Cell* cells, std::size_t count) {
    Cell widest = 0;
    for (std::size_t i = 0; i < count; ++i) widest = std::max(widest, cells[i]);
    return widest;
}

}  // namespace

MemoryBlockStorageWide::MemoryBlockStorageWide(std::int64_t size)
    : Storage(allocate(size, 1)), cells(std::max<std::int64_t>(size, 0)), capacity(cells) {}

void MemoryBlockStorageWide::SetSize(std::int64_t size) {
    size = std::max<std::int64_t>(size, 0);
    // With capacity 100, sizes 50 to 100 keep the block and only change cells.
    if (size <= capacity && size >= capacity / 2) {
        cells = size;
        return;
    }
    // Growth takes at least half again: from capacity 100, size 120 gets room 150; a size below
    // half gets exactly its own room, so 30 gets room 30.
    const std::int64_t room = size > capacity ? std::max(size, capacity + capacity / 2) : size;
    // Made and filled before the switch: a failed allocation leaves the block as it was.
    auto resized = allocate(room, width);
    // Only the cells kept by both sizes are copied; cells past the old size stay unwritten.
    std::memcpy(resized.get(), Storage.get(), blockBytes(std::min(size, cells), width));
    Storage = std::move(resized);
    cells = size;
    capacity = room;
}

void MemoryBlockStorageWide::Reset(std::int64_t size, char32_t widestCharacter) {
    size = std::max<std::int64_t>(size, 0);
    const int cellWidth = widthFor(widestCharacter);
    // The text is not kept, so unlike widen this can also narrow the cells.
    if (cellWidth == width && size <= capacity && size >= capacity / 2) {
        cells = size;
        return;
    }
    Storage = allocate(size, cellWidth);
    cells = size;
    capacity = size;
    width = cellWidth;
}

void MemoryBlockStorageWide::Widen(char32_t widestCharacter) {
    widen(widthFor(widestCharacter));
}

void MemoryBlockStorageWide::widen(int cellWidth) {
    if (cellWidth <= width) return;
    // The new block keeps the capacity, but only the cells in use are converted.
    auto widened = allocate(capacity, cellWidth);
    VisitCells([&](const auto* from) {
        WithCells(widened.get(), cellWidth,
                  [&](auto* to) { convert(from, static_cast<std::size_t>(cells), to); });
    });
    Storage = std::move(widened);
    width = cellWidth;
}

char32_t MemoryBlockStorageWide::widest(std::int64_t offset, std::int64_t count) const {
    return VisitCells([&](const auto* block) {
        return widestOf(block + offset, static_cast<std::size_t>(count));
    });
}

void MemoryBlockStorageWide::store(std::int64_t offset, std::u32string_view characters) {
    // Widening first means convert never casts a character into a cell too narrow for it.
    widen(widthFor(widestOf(characters.data(), characters.size())));
    VisitCells([&](auto* block) { convert(characters.data(), characters.size(), block + offset); });
}

void MemoryBlockStorageWide::Copy(const IBufferStorage& source, std::int64_t sourceOffset,
                                  std::int64_t destOffset, std::int64_t count) {
    const std::int64_t sourceSize = source.Size();
    if (sourceSize == 0 || count <= 0 || sourceOffset < 0 || destOffset < 0) return;
    // Clamped to what both sides hold: count 10 with 6 cells left in the source and 8 in this
    // storage copies 6.
    const std::int64_t n = std::min({count, sourceSize - sourceOffset, Size() - destOffset});
    if (n <= 0) return;
    const auto* block = dynamic_cast<const MemoryBlockStorageWide*>(&source);
    if (!block) {
        store(destOffset, source.CharactersValue(sourceOffset, n));
        return;
    }
    // Only a wider source can hold characters this storage has no room for.
    if (block->width > width) widen(widthFor(block->widest(sourceOffset, n)));
    if (block->width == width) {
        // memmove: the source may be this very block, overlapping the destination.
        std::memmove(Storage.get() + blockBytes(destOffset, width),
                     block->Storage.get() + blockBytes(sourceOffset, width), blockBytes(n, width));
        return;
    }
    WithCells(block->Storage.get(), block->width, [&](const auto* from) {
        VisitCells([&](auto* to) {
            convert(from + sourceOffset, static_cast<std::size_t>(n), to + destOffset);
        });
    });
}

std::u32string MemoryBlockStorageWide::CharactersValue(std::int64_t offset,
                                                       std::int64_t count) const {
    std::u32string characters;
    AppendCharacters(offset, count, characters);
    return characters;
}

void MemoryBlockStorageWide::AppendCharacters(std::int64_t offset, std::int64_t count,
                                              std::u32string& target) const {
    if (count <= 0 || offset < 0 || offset >= Size()) return;
    const auto n = static_cast<std::size_t>(std::min(count, Size() - offset));
    // Cells of 4 bytes already have the char32_t layout and are appended as they are.
    if (width == 4) {
        target.append(reinterpret_cast<const char32_t*>(Storage.get()) + offset, n);
        return;
    }
    const std::size_t start = target.size();
    target.resize(start + n);
    VisitCells([&](const auto* block) { convert(block + offset, n, target.data() + start); });
}

std::string MemoryBlockStorageWide::StringValue(std::int64_t offset, std::int64_t count) const {
    return CodeEditorGlobals::FromUtf32(CharactersValue(offset, count));
}

void MemoryBlockStorageWide::SetCharactersValue(std::int64_t offset, std::int64_t count,
                                                std::u32string_view characters) {
    if (count <= 0 || offset < 0 || offset >= Size()) return;
    // A leading mark is dropped only when the length differs from count, so a text exactly count
    // long keeps it as a character; count 5 with 6 characters starting with a mark leaves 5.
    if (static_cast<std::int64_t>(characters.size()) != count && !characters.empty() &&
        (characters.front() == ByteOrderMark || characters.front() == SwappedByteOrderMark))
        characters.remove_prefix(1);
    const std::int64_t n =
        std::min({count, static_cast<std::int64_t>(characters.size()), Size() - offset});
    store(offset, characters.substr(0, static_cast<std::size_t>(n)));
}

void MemoryBlockStorageWide::SetStringValue(std::int64_t offset, std::int64_t count,
                                            std::string_view text) {
    // A zero count returns before the conversion; the other bounds are checked by
    // SetCharactersValue.
    if (count == 0) return;
    SetCharactersValue(offset, count, CodeEditorGlobals::ToUtf32(text));
}
