/*
 * Keeps the highlighted ranges free of overlaps: each new range is compared with every stored one
 * through CharSelection::OverlapsSelection, and the stored one is merged into it, split, trimmed
 * or erased before the new range is appended; the count field mirrors the vector's size.
 */
#include "editor/model/char_selection_manager.h"

#include <algorithm>

std::shared_ptr<CharSelection> CharSelectionManager::AddSelection(
    std::shared_ptr<CharSelection> range) {
    if (!range || range->Length() == 0) return nullptr;
    std::size_t i = 0;
    // The walk goes by index because entries are erased and tails appended during it: i moves on
    // only when the entry at i stays, and appended tails are still visited.
    while (i < Selections.size()) {
        CharSelection& existing = *Selections[i];
        const std::int64_t code = existing.OverlapsSelection(*range);
        if (code == CharSelection::NoOverlap) {
            ++i;
        } else if (existing.SelectionColor == range->SelectionColor) {
            // Same colour: the new range becomes the union of both, so later ranges are tested
            // against its widened bounds; adjacent ranges give NoOverlap and stay apart.
            const std::int64_t start = std::min(existing.Offset(), range->Offset());
            const std::int64_t end = std::max(existing.EndOffset(), range->EndOffset());
            range->SetOffset(start);
            range->SetLength(end - start);
            range->StartLine = std::min(existing.StartLine, range->StartLine);
            range->EndLine = std::max(existing.EndLine, range->EndLine);
            Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (code == CharSelection::OtherReachesPastEnd ||
                   code == CharSelection::ContainsOther) {
            // Keep the head; the part from the new range's start on goes to the end of the set
            // and is cut or dropped when the walk reaches it.
            auto tail = std::make_shared<CharSelection>(
                range->Offset(), existing.EndOffset() - range->Offset(), range->StartLine,
                existing.EndLine, existing.SelectionColor);
            tail->LosesFocus = existing.LosesFocus;
            tail->Rounded = existing.Rounded;
            // The tail was built from the old end first. Example: existing [0,10) and new [3,6)
            // leave [0,3) here and a tail [3,10), which is later trimmed to [6,10).
            existing.SetLength(range->Offset() - existing.Offset());
            existing.EndLine = range->StartLine;
            Selections.push_back(std::move(tail));
            ++i;
        } else if (code == CharSelection::EndsPastOther) {
            existing.SetLength(existing.EndOffset() - range->EndOffset());
            existing.SetOffset(range->EndOffset());
            existing.StartLine = range->EndLine;
            ++i;
        } else {
            // Every remaining code means the new range covers this one entirely.
            Selections.erase(Selections.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    Selections.push_back(range);
    mSelectioncount = static_cast<std::int64_t>(Selections.size());
    return range;
}

void CharSelectionManager::Clear() {
    Selections.clear();
    mSelectioncount = 0;
}

std::vector<std::shared_ptr<CharSelection>> CharSelectionManager::SelectionsForLine(
    std::int64_t line) const {
    std::vector<std::shared_ptr<CharSelection>> found;
    for (const auto& selection : Selections)
        if (selection->IsLineIndexInRange(line)) found.push_back(selection);
    return found;
}
