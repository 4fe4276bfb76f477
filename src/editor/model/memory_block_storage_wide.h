#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "editor/model/i_buffer_storage.h"
#include "editor/model/large_block.h"

// Cells of 1, 2 or 4 bytes in the machine's byte order, always the narrowest width that holds
// every character stored so far: a text of Latin-1 costs a byte per character, one within the
// basic plane two. Storing a wider character widens every cell once; the storage then stays
// wide until Reset loads a new text.
class MemoryBlockStorageWide : public IBufferStorage {
public:
    explicit MemoryBlockStorageWide(std::int64_t cells);

    // Widens this storage first when the copied characters need it.
    void Copy(const IBufferStorage& source, std::int64_t sourceOffset, std::int64_t destOffset,
              std::int64_t count) override;
    std::int64_t Size() const override { return cells; }
    // Keeps the first cells; grows the room by half again when it runs out and gives room
    // back when the size falls under half of it.
    void SetSize(std::int64_t cells) override;
    std::string StringValue(std::int64_t offset, std::int64_t count) const override;
    // A text longer than count that starts with a byte-order mark loses the mark first.
    void SetStringValue(std::int64_t offset, std::int64_t count, std::string_view text) override;
    std::u32string CharactersValue(std::int64_t offset, std::int64_t count) const override;
    void SetCharactersValue(std::int64_t offset, std::int64_t count,
                            std::u32string_view characters) override;
    void AppendCharacters(std::int64_t offset, std::int64_t count,
                          std::u32string& target) const override;

    // Bytes per cell: 1, 2 or 4.
    int CellWidth() const { return width; }
    // Makes the cells wide enough for the character, keeping the text.
    void Widen(char32_t widestCharacter);
    // Drops the text for cells new ones, as narrow as widest allows, which the loader then
    // writes straight through VisitCells. A failed allocation leaves the storage as it was.
    void Reset(std::int64_t cells, char32_t widest);
    // Calls visit with the cells as an array of their own type (std::uint8_t, char16_t or
    // char32_t); valid until the size or the width changes.
    template <class Visit>
    decltype(auto) VisitCells(Visit&& visit) {
        return WithCells(Storage.get(), width, std::forward<Visit>(visit));
    }
    // The same for reading: visit takes them as pointers to const.
    template <class Visit>
    decltype(auto) VisitCells(Visit&& visit) const {
        return WithCells(Storage.get(), width,
                         [&visit](const auto* cells) { return visit(cells); });
    }
    // The same for any block of cells of the given width.
    template <class Visit>
    static decltype(auto) WithCells(unsigned char* block, int cellWidth, Visit&& visit) {
        switch (cellWidth) {
            case 1:
                return visit(reinterpret_cast<std::uint8_t*>(block));
            case 2:
                return visit(reinterpret_cast<char16_t*>(block));
            default:
                return visit(reinterpret_cast<char32_t*>(block));
        }
    }

private:
    // Makes every cell at least cellWidth bytes wide, keeping the characters.
    void widen(int cellWidth);
    // The widest character among count cells from offset.
    char32_t widest(std::int64_t offset, std::int64_t count) const;
    // Writes characters into the cells from offset, widening first when they need it.
    void store(std::int64_t offset, std::u32string_view characters);

    // The block itself with room to grow, so that repeated small growths do not copy the
    // whole text each time. Cells are not cleared when made: the buffer writes every cell
    // before it reads it.
    std::unique_ptr<unsigned char, LargeBlockDeleter> Storage;
    std::int64_t cells = 0;
    std::int64_t capacity = 0;
    int width = 1;
};
