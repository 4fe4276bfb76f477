#include "editor/model/memory_block_storage_wide.h"

#include <algorithm>
#include <cstring>

#include "editor/model/code_editor_globals.h"

namespace {

// U+FEFF as the first cell, read in either byte order.
constexpr char32_t ByteOrderMark = 0xFEFF;
constexpr char32_t SwappedByteOrderMark = 0xFFFE0000;

std::size_t cellBytes(std::int64_t cells) {
    return static_cast<std::size_t>(std::max<std::int64_t>(cells, 0)) * sizeof(char32_t);
}

}  // namespace

MemoryBlockStorageWide::MemoryBlockStorageWide(std::int64_t size)
    : Storage(static_cast<char32_t*>(AllocateLargeBlock(cellBytes(size))),
              LargeBlockDeleter{cellBytes(size)}),
      cells(std::max<std::int64_t>(size, 0)),
      capacity(cells) {}

void MemoryBlockStorageWide::SetSize(std::int64_t size) {
    size = std::max<std::int64_t>(size, 0);
    if (size <= capacity && size >= capacity / 2) {
        cells = size;
        return;
    }
    const std::int64_t room = size > capacity ? std::max(size, capacity + capacity / 2) : size;
    // Made and filled before the switch: a failed allocation leaves the block as it was.
    std::unique_ptr<char32_t, LargeBlockDeleter> resized(
        static_cast<char32_t*>(AllocateLargeBlock(cellBytes(room))),
        LargeBlockDeleter{cellBytes(room)});
    std::copy(Storage.get(), Storage.get() + std::min(size, cells), resized.get());
    Storage = std::move(resized);
    cells = size;
    capacity = room;
}

void MemoryBlockStorageWide::Copy(const IBufferStorage& source, std::int64_t sourceOffset,
                                  std::int64_t destOffset, std::int64_t count) {
    const std::int64_t sourceSize = source.Size();
    if (sourceSize == 0 || count <= 0 || sourceOffset < 0 || destOffset < 0) return;
    const std::int64_t n = std::min({count, sourceSize - sourceOffset, Size() - destOffset});
    if (n <= 0) return;
    if (auto* wide = dynamic_cast<const MemoryBlockStorageWide*>(&source)) {
        // memmove: the source may be this very block, overlapping the destination.
        std::memmove(Storage.get() + destOffset, wide->Storage.get() + sourceOffset,
                     static_cast<std::size_t>(n) * sizeof(char32_t));
    } else {
        const std::u32string copied = source.CharactersValue(sourceOffset, n);
        std::copy(copied.begin(), copied.end(), Storage.get() + destOffset);
    }
}

std::u32string MemoryBlockStorageWide::CharactersValue(std::int64_t offset,
                                                       std::int64_t count) const {
    if (count <= 0 || offset < 0 || offset >= Size()) return {};
    const std::int64_t n = std::min(count, Size() - offset);
    return std::u32string(Storage.get() + offset, static_cast<std::size_t>(n));
}

void MemoryBlockStorageWide::AppendCharacters(std::int64_t offset, std::int64_t count,
                                              std::u32string& target) const {
    if (count <= 0 || offset < 0 || offset >= Size()) return;
    const std::int64_t n = std::min(count, Size() - offset);
    target.append(Storage.get() + offset, static_cast<std::size_t>(n));
}

std::string MemoryBlockStorageWide::StringValue(std::int64_t offset, std::int64_t count) const {
    return CodeEditorGlobals::FromUtf32(CharactersValue(offset, count));
}

void MemoryBlockStorageWide::SetCharactersValue(std::int64_t offset, std::int64_t count,
                                                std::u32string_view characters) {
    if (count <= 0 || offset < 0 || offset >= Size()) return;
    if (static_cast<std::int64_t>(characters.size()) != count && !characters.empty() &&
        (characters.front() == ByteOrderMark || characters.front() == SwappedByteOrderMark))
        characters.remove_prefix(1);
    const std::int64_t n =
        std::min({count, static_cast<std::int64_t>(characters.size()), Size() - offset});
    std::copy(characters.begin(), characters.begin() + n, Storage.get() + offset);
}

void MemoryBlockStorageWide::SetStringValue(std::int64_t offset, std::int64_t count,
                                            std::string_view text) {
    if (count == 0) return;
    SetCharactersValue(offset, count, CodeEditorGlobals::ToUtf32(text));
}
