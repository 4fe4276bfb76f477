#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/model/char_selection.h"

// The editor's highlighted ranges, kept free of overlaps: a range of the same colour melts
// into a new one, a range of another colour loses what the new one covers. Main thread only.
class CharSelectionManager {
public:
    virtual ~CharSelectionManager() = default;

    // Merges or cuts the ranges it overlaps, then appends it and returns it; nullptr (and
    // no change) for a range of length 0. The set is not kept sorted: ranges keep their
    // places, cut-off tails and new ranges go to the end.
    virtual std::shared_ptr<CharSelection> AddSelection(std::shared_ptr<CharSelection> range);
    virtual void Clear();
    // The ranges touching that line, in set order.
    virtual std::vector<std::shared_ptr<CharSelection>> SelectionsForLine(std::int64_t line) const;

    std::int64_t SelectionCount() const { return mSelectioncount; }
    const std::vector<std::shared_ptr<CharSelection>>& AllSelections() const { return Selections; }

protected:
    std::vector<std::shared_ptr<CharSelection>> Selections;

private:
    std::int64_t mSelectioncount = 0;
};
