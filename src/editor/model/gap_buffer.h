#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/i_buffer_storage.h"
#include "editor/model/memory_block_storage_wide.h"

// The editor's whole text, a character per cell and the cells as narrow as the text allows,
// with a movable gap at the place of the last edit, so typing at one place copies nothing
// else. Offsets and lengths count characters; texts go in and come out as UTF-8. No lock of
// its own: callers hold the editor's LinesLock.
class GapBuffer {
public:
    // Gap sizes: a gap under MinimumGap (or too short) grows to GrowthGap; one over
    // GrowthGap shrinks to MinimumGap at the next edit.
    static constexpr std::int64_t GrowthGap = 256;
    static constexpr std::int64_t MinimumGap = 32;

    GapBuffer();
    virtual ~GapBuffer() = default;
    GapBuffer(const GapBuffer&) = delete;
    GapBuffer& operator=(const GapBuffer&) = delete;

    // Number of characters of the text.
    std::int64_t Length() const { return buffer->Size() - GapLength(); }
    std::int64_t GapLength() const { return mgapEnd - gapStart; }

    // One character as text; empty at Length. The caller keeps 0 <= index <= Length.
    std::string getCharAt(std::int64_t index) const;
    // The same as a code point; 0 at Length.
    char32_t getCharacterAt(std::int64_t index) const;
    // Empty for a length of 0 or less or an empty buffer; otherwise the offset must lie in
    // [0, Length] (OutOfBoundsException). A range running past the end stops there.
    std::string getText(std::int64_t offset, std::int64_t length) const;
    // getText without the conversion to UTF-8.
    std::u32string getCharacters(std::int64_t offset, std::int64_t length) const;
    // getCharacters added to the end of target: a caller that reuses target copies the
    // characters once and allocates nothing.
    void appendCharacters(std::int64_t offset, std::int64_t length, std::u32string& target) const;
    void insert(std::int64_t offset, std::string_view text);
    // False, changing nothing, for an offset outside [0, Length] or an empty buffer.
    bool remove(std::int64_t offset, std::int64_t length);
    // Replaces [offset, offset + length) by the text; a range past the end is cut there.
    // OutOfBoundsException for an offset outside [0, Length], before anything changes.
    void replace(std::int64_t offset, std::int64_t length, std::string_view text);
    // Loads a whole new text, leaving an empty gap in its middle. The line ends are found in
    // the same pass (LoadedLineEnds).
    void setText(std::string_view text);

    // A line end: the offset just after it and its length (1 for CR or LF, 2 for CR LF).
    struct LineEnd {
        std::int64_t next;
        std::int64_t length;
    };
    // The line ends of the text the last setText loaded, in order; nullptr once the text has
    // changed since, or after DropLoadedLineEnds.
    const std::vector<LineEnd>* LoadedLineEnds() const {
        return loadedLineEndsValid ? &loadedLineEnds : nullptr;
    }
    void DropLoadedLineEnds();
    // Adds the line ends inside [offset, offset + length) to lineEnds, read in the cells where
    // they lie; a CR last in the range ends a line alone. The range stops at the end of the
    // text; an offset outside [0, Length] throws OutOfBoundsException.
    void FindLineEnds(std::int64_t offset, std::int64_t length,
                      std::vector<LineEnd>& lineEnds) const;

    // Inside view, for tests and diagnostics.
    std::int64_t GapStart() const { return gapStart; }
    std::int64_t GapEnd() const { return mgapEnd; }
    std::int64_t StorageSize() const { return buffer->Size(); }
    // Bytes per cell: 1, 2 or 4.
    int CellWidth() const { return buffer->CellWidth(); }

protected:
    // The temporary storages the buffer joins text in come from here.
    virtual std::unique_ptr<IBufferStorage> getBufferStorage(std::int64_t size) const;

private:
    void checkBounds(std::int64_t index) const;
    void ensureBufferSize(std::int64_t needed);
    void placeGap(std::int64_t offset);
    void replaceCharacters(std::int64_t offset, std::int64_t length, std::u32string_view text);
    // Never beyond the storage's size.
    void setGapEnd(std::int64_t value);
    std::int64_t cellOf(std::int64_t index) const {
        return index < gapStart ? index : index + GapLength();
    }

    std::unique_ptr<MemoryBlockStorageWide> buffer;
    std::vector<LineEnd> loadedLineEnds;
    bool loadedLineEndsValid = false;
    std::int64_t gapStart = 0;
    std::int64_t mgapEnd = 0;
};
