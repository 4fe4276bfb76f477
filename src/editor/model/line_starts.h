#pragma once

#include <cstdint>
#include <vector>

// The start offsets of the lines, in one array. An edit moves the starts of every line after
// it; that shift is kept pending for the lines from one index on (the step) and applied only
// as far as a later edit elsewhere needs, so typing in one place costs the same in a short
// and in a long text. The starts are stored in 32 bits while they fit, as they do in any text
// under 2^31 characters; the first one that does not makes the array wide for good.
class LineStarts {
public:
    std::int64_t Count() const {
        return static_cast<std::int64_t>(isWide ? wide.size() : narrow.size());
    }
    // The caller keeps 0 <= index < Count.
    std::int64_t StartOf(std::int64_t index) const {
        const std::int64_t value = stored(index);
        return index >= stepFrom ? value + stepShift : value;
    }
    // The last index whose start is at most the offset: -1 before the first line or without
    // lines. A start equal to the offset wins, as does the lowest of equal starts.
    std::int64_t IndexOf(std::int64_t offset) const;

    void Clear();
    void Reserve(std::int64_t count);
    // Puts a line starting at start in front of the line at index (at Count: at the end).
    void Insert(std::int64_t index, std::int64_t start);
    // Puts lines with the given starts, in order, in front of the line at index.
    void InsertRange(std::int64_t index, const std::vector<std::int64_t>& starts);
    // Takes out the lines from index from up to, not including, index to.
    void Remove(std::int64_t from, std::int64_t to);
    void Set(std::int64_t index, std::int64_t start);
    // Moves the starts of the lines from index first to the end by delta.
    void Shift(std::int64_t first, std::int64_t delta);

private:
    // Applies the pending shift to the lines before index, or takes it back from the lines
    // from index on, so that the step starts at index.
    void moveStep(std::int64_t index);

    std::int64_t stored(std::int64_t index) const {
        const auto i = static_cast<std::size_t>(index);
        return isWide ? wide[i] : narrow[i];
    }
    // Writes the stored value of an existing entry.
    void store(std::int64_t index, std::int64_t value);
    // Makes the array wide unless the value fits the narrow one.
    void makeRoomFor(std::int64_t value);

    // The stored starts: narrow while isWide is false, wide after.
    std::vector<std::int32_t> narrow;
    std::vector<std::int64_t> wide;
    bool isWide = false;
    // Lines from this index on lack stepShift in their stored start.
    std::int64_t stepFrom = 0;
    std::int64_t stepShift = 0;
};
