#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/i_buffer_storage.h"

// Cells of 4 bytes, each one UTF-32 code unit in the machine's byte order.
class MemoryBlockStorageWide : public IBufferStorage {
public:
    explicit MemoryBlockStorageWide(std::int64_t cells);

    void Copy(const IBufferStorage& source, std::int64_t sourceOffset, std::int64_t destOffset,
              std::int64_t count) override;
    std::int64_t Size() const override { return static_cast<std::int64_t>(Storage.size()); }
    void SetSize(std::int64_t cells) override;
    std::string StringValue(std::int64_t offset, std::int64_t count) const override;
    // A text longer than count that starts with a byte-order mark loses the mark first.
    void SetStringValue(std::int64_t offset, std::int64_t count, std::string_view text) override;
    std::u32string CharactersValue(std::int64_t offset, std::int64_t count) const override;
    void SetCharactersValue(std::int64_t offset, std::int64_t count,
                            std::u32string_view characters) override;

    // The block itself: 4 bytes per cell.
    std::vector<char32_t> Storage;
};
