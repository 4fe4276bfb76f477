#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/model/i_buffer_storage.h"
#include "editor/model/large_block.h"

// Cells of 4 bytes, each one UTF-32 code unit in the machine's byte order.
class MemoryBlockStorageWide : public IBufferStorage {
public:
    explicit MemoryBlockStorageWide(std::int64_t cells);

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

private:
    // The block itself, 4 bytes per cell, with room to grow so that repeated small growths
    // do not copy the whole text each time. Cells are not cleared when made: the buffer
    // writes every cell before it reads it.
    std::unique_ptr<char32_t, LargeBlockDeleter> Storage;
    std::int64_t cells = 0;
    std::int64_t capacity = 0;
};
