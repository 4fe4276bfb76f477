#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "editor/model/data_range.h"

// The lines whose highlighting is out of date, as sorted, disjoint, non-touching ranges of
// line indexes. The editor adds lines on the main thread; the highlighter thread takes them
// out. Guarded by a re-entrant lock of its own, always taken after LinesLock.
class ModifiedLineRangeManager {
public:
    ModifiedLineRangeManager() = default;
    ModifiedLineRangeManager(const ModifiedLineRangeManager&) = delete;
    ModifiedLineRangeManager& operator=(const ModifiedLineRangeManager&) = delete;

    // Marks [startLine, startLine + count) dirty, merged with ranges it overlaps or touches.
    void AddRange(std::int64_t startLine, std::int64_t count);
    void Clear();
    // True when the line was dirty; it no longer is.
    bool RemoveLine(std::int64_t line);
    // Takes out the smallest dirty line; false, line untouched, when none is left.
    bool RemoveNextLine(std::int64_t& line);
    // Takes out up to `most` lines from the start of the first range, in one step: the lines
    // first, first + 1, ... Returns how many (0, first untouched, when none is left).
    std::int64_t TakeFirstLines(std::int64_t most, std::int64_t& first);
    std::int64_t RangeCount() const;
    // A copy of the ranges, for tests and diagnostics.
    std::vector<DataRange> Ranges() const;

private:
    // Waits for the lock yielding, so a holder parked at a yield point can go on.
    std::unique_lock<std::recursive_mutex> enter() const;
    // RemoveLine for a caller that holds the lock.
    bool removeLocked(std::int64_t line);

    mutable std::recursive_mutex mLock;
    std::vector<DataRange> mRanges;
};
