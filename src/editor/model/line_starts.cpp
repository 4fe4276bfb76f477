#include "editor/model/line_starts.h"

#include <algorithm>

std::int64_t LineStarts::IndexOf(std::int64_t offset) const {
    if (starts.empty()) return -1;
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
    starts.clear();
    stepFrom = 0;
    stepShift = 0;
}

void LineStarts::Insert(std::int64_t index, std::int64_t start) {
    index = std::clamp<std::int64_t>(index, 0, Count());
    if (index < stepFrom) {
        starts.insert(starts.begin() + index, start);
        ++stepFrom;
    } else {
        starts.insert(starts.begin() + index, start - stepShift);
    }
}

void LineStarts::Remove(std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, Count());
    if (!(from < to)) return;
    starts.erase(starts.begin() + from, starts.begin() + to);
    if (stepFrom >= to)
        stepFrom -= to - from;
    else if (stepFrom > from)
        stepFrom = from;
    if (stepFrom >= Count()) {
        stepFrom = Count();
        stepShift = 0;
    }
}

void LineStarts::Set(std::int64_t index, std::int64_t start) {
    starts[static_cast<std::size_t>(index)] = index >= stepFrom ? start - stepShift : start;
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
        for (std::int64_t i = stepFrom; i < index; ++i)
            starts[static_cast<std::size_t>(i)] += stepShift;
    } else {
        for (std::int64_t i = index; i < stepFrom; ++i)
            starts[static_cast<std::size_t>(i)] -= stepShift;
    }
    stepFrom = index;
}
