#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// A set of line indexes kept as ranges: a highlighter run marks whole runs of lines, so a
// marked text costs one entry per run instead of one per line. Reads as a set: count(line)
// is 1 for a marked line, size() counts lines.
class LineMarks {
public:
    using Int = std::int64_t;

    void Add(Int line) { AddRange(line, 1); }
    // Marks count lines from first; nothing for count <= 0.
    void AddRange(Int first, Int count);
    // Marks every line the other set marks.
    void Merge(const LineMarks& other);
    std::size_t count(Int line) const;
    std::size_t size() const;
    bool empty() const { return mRanges.empty(); }
    void clear() { mRanges.clear(); }
    void swap(LineMarks& other) noexcept { mRanges.swap(other.mRanges); }
    // The marked lines in ascending order.
    std::vector<Int> Lines() const;

private:
    // First line to one past the last; ranges never touch or overlap.
    std::map<Int, Int> mRanges;
};
