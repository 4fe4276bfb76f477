#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class TextLine;

// Lines by identity. The set holds each line, so that no other line can take a member's place
// in memory while it is a member. A whole text's highlighting adds tens of thousands of lines
// one by one: a member is one shared pointer in an open-addressed table, with no allocation of
// its own.
class LineSet {
public:
    // False when the line was already in the set.
    bool Insert(const std::shared_ptr<TextLine>& line);
    // False when the line was not in the set.
    bool Erase(const TextLine* line);
    bool Contains(const TextLine* line) const;
    void Clear();
    std::size_t Size() const { return mCount; }
    bool Empty() const { return mCount == 0; }

private:
    std::size_t home(const TextLine* line) const;
    // The slot that holds the line, or the first free slot of its probe.
    std::size_t probe(const TextLine* line) const;
    void grow();

    // Linear probing without tombstones: a removal moves the members behind it back.
    std::vector<std::shared_ptr<TextLine>> mSlots;
    std::size_t mCount = 0;
};
