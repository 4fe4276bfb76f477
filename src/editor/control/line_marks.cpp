/*
 * Keeps marked lines as half-open ranges in a map from first line to end, never touching or
 * overlapping. AddRange merges every range it touches or overlaps, so count, size and Lines read
 * the set by walking those ranges.
 */
#include "editor/control/line_marks.h"

#include <algorithm>
#include <iterator>

void LineMarks::AddRange(Int first, Int count) {
    if (count <= 0) return;
    Int end = first + count;
    // Lines arrive mostly in ascending order: extending the last range is the common case.
    if (!mRanges.empty()) {
        auto last = std::prev(mRanges.end());
        // A start inside the last range, or right at its end, only moves that range's end; nothing
        // lies after it to merge.
        if (last->first <= first && first <= last->second) {
            last->second = std::max(last->second, end);
            return;
        }
    }
    auto at = mRanges.upper_bound(first);
    if (at != mRanges.begin()) {
        const auto before = std::prev(at);
        // The range starting at or before first joins when it reaches first: with [0,5) and [7,9),
        // AddRange(5,2) takes [0,5) in and carries on as [0,7).
        if (before->second >= first) {
            first = before->first;
            end = std::max(end, before->second);
            at = mRanges.erase(before);
        }
    }
    // Every later range starting at or before end is swallowed, so the example leaves one entry,
    // [0,9).
    while (at != mRanges.end() && at->first <= end) {
        end = std::max(end, at->second);
        at = mRanges.erase(at);
    }
    mRanges.emplace_hint(at, first, end);
}

void LineMarks::Merge(const LineMarks& other) {
    for (const auto& [first, end] : other.mRanges) AddRange(first, end - first);
}

std::size_t LineMarks::count(Int line) const {
    auto at = mRanges.upper_bound(line);
    if (at == mRanges.begin()) return 0;
    --at;
    // The last range starting at or before line marks it only when line lies before that range's
    // end.
    return line < at->second ? 1 : 0;
}

std::size_t LineMarks::size() const {
    std::size_t total = 0;
    for (const auto& [first, end] : mRanges) total += static_cast<std::size_t>(end - first);
    return total;
}

std::vector<LineMarks::Int> LineMarks::Lines() const {
    std::vector<Int> lines;
    for (const auto& [first, end] : mRanges)
        for (Int line = first; line < end; ++line) lines.push_back(line);
    return lines;
}
