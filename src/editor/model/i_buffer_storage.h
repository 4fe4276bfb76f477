#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The cells of a gap buffer, one character per cell.
class IBufferStorage {
public:
    virtual ~IBufferStorage() = default;

    // Copies up to count cells of source, from sourceOffset, into this storage at destOffset,
    // never past the end of either. The source may be this storage; the ranges may overlap.
    virtual void Copy(const IBufferStorage& source, std::int64_t sourceOffset,
                      std::int64_t destOffset, std::int64_t count) = 0;
    virtual std::int64_t Size() const = 0;
    virtual void SetSize(std::int64_t cells) = 0;
    // Up to count cells from offset as UTF-8; empty when count is 0 or offset is outside.
    virtual std::string StringValue(std::int64_t offset, std::int64_t count) const = 0;
    // Writes a UTF-8 text into count cells at offset.
    virtual void SetStringValue(std::int64_t offset, std::int64_t count, std::string_view text) = 0;
    // The same two without a conversion, for the buffer's own moves and reads.
    virtual std::u32string CharactersValue(std::int64_t offset, std::int64_t count) const = 0;
    virtual void SetCharactersValue(std::int64_t offset, std::int64_t count,
                                    std::u32string_view characters) = 0;
    // CharactersValue added to the end of target, so that a reused target needs no new room.
    virtual void AppendCharacters(std::int64_t offset, std::int64_t count,
                                  std::u32string& target) const {
        target += CharactersValue(offset, count);
    }
};
