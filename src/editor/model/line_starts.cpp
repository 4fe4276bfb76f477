/*
 * Keeps line starts as stored values plus one pending shift: StartOf adds stepShift to each index
 * from stepFrom on, Shift only moves that step, and moveStep rewrites just the entries it passes
 * over. Every write calls makeRoomFor first, so a value outside 32 bits makes the array wide
 * before any narrowing cast. Insert, InsertRange, Remove and Set convert between true and stored
 * values against the current step.
 */
#include "editor/model/line_starts.h"

#include <algorithm>
#include <limits>

// Binary search that stops on an exact match; otherwise low ends beside the answer and the final
// check steps back one. With starts 0, 10, 20 and offset 15, mid 1 holds 10, so low becomes 2;
// StartOf(2) is 20, above 15, so 1 is returned. Offset -3 ends at low 0 and returns -1.
std::int64_t LineStarts::IndexOf(std::int64_t offset) const {
    if (Count() == 0) return -1;
    std::int64_t low = 0;
    std::int64_t high = Count() - 1;
    while (low < high) {
        const std::int64_t mid = (low + high) / 2;
        const std::int64_t start = StartOf(mid);
        if (offset < start) {
            high = mid - 1;
        } else if (start < offset) {
            low = mid + 1;
        } else {
            low = mid;
            break;
        }
    }
    if (offset < StartOf(low)) return low - 1;
    return low;
}

void LineStarts::Clear() {
    narrow.clear();
    std::vector<std::int64_t>().swap(wide);
    isWide = false;
    stepFrom = 0;
    stepShift = 0;
}

void LineStarts::Insert(std::int64_t index, std::int64_t start) {
    index = std::clamp<std::int64_t>(index, 0, Count());
    // A line landing before the step is stored as is; at or after it, the pending shift is taken
    // off so that StartOf adds it back. With stepFrom 5 and stepShift 3, a start of 100 inserted
    // at 7 is stored as 97.
    const std::int64_t value = index < stepFrom ? start : start - stepShift;
    // The lines behind the step all move up one index, so the step moves with them.
    if (index < stepFrom) ++stepFrom;
    makeRoomFor(value);
    if (isWide)
        wide.insert(wide.begin() + index, value);
    else
        narrow.insert(narrow.begin() + index, static_cast<std::int32_t>(value));
}

void LineStarts::InsertRange(std::int64_t index, const std::vector<std::int64_t>& starts) {
    if (starts.empty()) return;
    index = std::clamp<std::int64_t>(index, 0, Count());
    const std::int64_t shift = index < stepFrom ? 0 : stepShift;
    if (index < stepFrom) stepFrom += static_cast<std::int64_t>(starts.size());
    const auto [lowest, highest] = std::minmax_element(starts.begin(), starts.end());
    makeRoomFor(*lowest - shift);
    makeRoomFor(*highest - shift);
    if (isWide) {
        const auto at = wide.insert(wide.begin() + index, starts.begin(), starts.end());
        if (shift != 0)
            std::for_each(at, at + static_cast<std::ptrdiff_t>(starts.size()),
                          [shift](std::int64_t& start) { start -= shift; });
    } else {
        const auto at = narrow.insert(narrow.begin() + index, starts.size(), 0);
        for (std::size_t k = 0; k < starts.size(); ++k)
            at[static_cast<std::ptrdiff_t>(k)] = static_cast<std::int32_t>(starts[k] - shift);
    }
}

void LineStarts::Remove(std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, Count());
    if (!(from < to)) return;
    if (isWide)
        wide.erase(wide.begin() + from, wide.begin() + to);
    else
        narrow.erase(narrow.begin() + from, narrow.begin() + to);
    // A step after the removed lines moves down by their number, and one inside them moves to
    // from: with stepFrom 8, removing 2 to 5 gives 5; with stepFrom 3 it gives 2.
    if (stepFrom >= to)
        stepFrom -= to - from;
    else if (stepFrom > from)
        stepFrom = from;
    // No line is left behind the step, so the pending shift is dropped.
    if (stepFrom >= Count()) {
        stepFrom = Count();
        stepShift = 0;
    }
}

void LineStarts::Set(std::int64_t index, std::int64_t start) {
    store(index, index >= stepFrom ? start - stepShift : start);
}

void LineStarts::Shift(std::int64_t first, std::int64_t delta) {
    first = std::max<std::int64_t>(first, 0);
    if (first >= Count() || delta == 0) return;
    if (stepShift == 0) {
        stepFrom = first;
        stepShift = delta;
        return;
    }
    moveStep(first);
    stepShift += delta;
    if (stepShift == 0) stepFrom = Count();
}

void LineStarts::moveStep(std::int64_t index) {
    // Walks only the lines between the old and the new step.
    if (index > stepFrom) {
        for (std::int64_t i = stepFrom; i < index; ++i) store(i, stored(i) + stepShift);
    } else {
        for (std::int64_t i = index; i < stepFrom; ++i) store(i, stored(i) - stepShift);
    }
    stepFrom = index;
}

void LineStarts::Reserve(std::int64_t count) {
    if (isWide)
        wide.reserve(static_cast<std::size_t>(count));
    else
        narrow.reserve(static_cast<std::size_t>(count));
}

void LineStarts::store(std::int64_t index, std::int64_t value) {
    makeRoomFor(value);
    const auto i = static_cast<std::size_t>(index);
    if (isWide)
        wide[i] = value;
    else
        narrow[i] = static_cast<std::int32_t>(value);
}

void LineStarts::makeRoomFor(std::int64_t value) {
    if (isWide || (value >= std::numeric_limits<std::int32_t>::min() &&
                   value <= std::numeric_limits<std::int32_t>::max()))
        return;
    wide.assign(narrow.begin(), narrow.end());
    std::vector<std::int32_t>().swap(narrow);
    isWide = true;
}
