#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "editor/model/large_block.h"
#include "editor/model/segment_arena.h"
#include "editor/model/text_line.h"

// The lines of a loaded text (or of a large inserted one) made side by side in one allocation:
// a line handed out is a shared pointer into the block that shares the block's count, so a
// whole text costs one allocation and no control block per line. A line taken out of the list
// lives on in the block until the block's last line goes; lines made by small edits are
// allocated on their own.
class LineBlock {
public:
    explicit LineBlock(std::size_t capacity)
        : segments(capacity),
          mLines(static_cast<TextLine*>(AllocateLargeBlock(capacity * sizeof(TextLine)))),
          mCapacity(capacity) {}
    ~LineBlock() {
        for (std::size_t i = mCount; i > 0; --i) mLines[i - 1].~TextLine();
        FreeLargeBlock(mLines, mCapacity * sizeof(TextLine));
    }
    LineBlock(const LineBlock&) = delete;
    LineBlock& operator=(const LineBlock&) = delete;

    // A new line at the end of the block; the block has room for it.
    TextLine* Add(std::int64_t offset, std::int64_t length, std::int64_t delimiterLength,
                  std::int64_t tabWidth, std::int64_t indent = 0,
                  std::int64_t continuedFromLine = -1) {
        if (mCount == mCapacity) throw std::bad_alloc();
        TextLine* line = new (mLines + mCount)
            TextLine(offset, length, delimiterLength, tabWidth, indent, continuedFromLine);
        ++mCount;
        return line;
    }

    // The line lies in this block.
    bool Holds(const TextLine* line) const { return line >= mLines && line < mLines + mCount; }

    // Room for the segments of the block's lines; it lives as long as they do.
    SegmentArena segments;
    // How many of the block's lines the line list holds; kept by the list's owner.
    std::size_t listed = 0;

private:
    TextLine* mLines;
    std::size_t mCapacity;
    std::size_t mCount = 0;
};
