#include "editor/control/line_set.h"

#include <cstdint>
#include <utility>

namespace {

constexpr std::size_t FirstSlots = 64;

}  // namespace

std::size_t LineSet::home(const TextLine* line) const {
    // Lines lie at least 16 bytes apart; the multiply spreads the rest over the table.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(line) >> 4);
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 32) & (mSlots.size() - 1);
}

std::size_t LineSet::probe(const TextLine* line) const {
    const std::size_t mask = mSlots.size() - 1;
    std::size_t slot = home(line);
    while (mSlots[slot] && mSlots[slot].get() != line) slot = (slot + 1) & mask;
    return slot;
}

bool LineSet::Contains(const TextLine* line) const {
    return line && !mSlots.empty() && mSlots[probe(line)];
}

bool LineSet::Insert(const std::shared_ptr<TextLine>& line) {
    if (!line || Contains(line.get())) return false;
    // At most half the slots in use, so that probes stay short.
    if ((mCount + 1) * 2 > mSlots.size()) grow();
    mSlots[probe(line.get())] = line;
    ++mCount;
    return true;
}

bool LineSet::Erase(const TextLine* line) {
    if (!Contains(line)) return false;
    const std::size_t mask = mSlots.size() - 1;
    std::size_t hole = probe(line);
    mSlots[hole].reset();
    --mCount;
    // Each member after the hole that its probe would not find past the hole moves into it.
    for (std::size_t slot = (hole + 1) & mask; mSlots[slot]; slot = (slot + 1) & mask) {
        const std::size_t wanted = home(mSlots[slot].get());
        const bool reachable = hole <= slot ? (wanted > hole && wanted <= slot)
                                            : (wanted > hole || wanted <= slot);
        if (reachable) continue;
        mSlots[hole] = std::move(mSlots[slot]);
        hole = slot;
    }
    return true;
}

void LineSet::Clear() {
    mSlots.clear();
    mCount = 0;
}

void LineSet::grow() {
    std::vector<std::shared_ptr<TextLine>> old =
        std::exchange(mSlots, std::vector<std::shared_ptr<TextLine>>(
                                  mSlots.empty() ? FirstSlots : mSlots.size() * 2));
    for (std::shared_ptr<TextLine>& line : old)
        if (line) mSlots[probe(line.get())] = std::move(line);
}
