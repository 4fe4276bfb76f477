#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "editor/model/segment_arena.h"
#include "editor/model/text_segment.h"

// How a segment looks. Every segment of one look names the same entry of a process-wide
// table by index, so a stored segment carries no colours of its own.
struct SegmentStyle {
    std::uint32_t textColor = 0;
    std::uint32_t backgroundColor = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const SegmentStyle&) const = default;
};

class SegmentStyles {
public:
    // The index of the look, added on first use; any thread.
    static std::uint16_t Intern(const SegmentStyle& style);
    // A look interned before; reads take no lock.
    static const SegmentStyle& At(std::uint16_t index);
};

// Remembers the table index of one look, so a hot path interns only when the look changed.
// Not for concurrent use; the cooperative threads run one at a time.
class CachedStyle {
public:
    std::uint16_t IndexOf(const SegmentStyle& style) {
        if (!mKnown || !(style == mStyle)) {
            mStyle = style;
            mIndex = SegmentStyles::Intern(style);
            mKnown = true;
        }
        return mIndex;
    }

private:
    SegmentStyle mStyle;
    std::uint16_t mIndex = 0;
    bool mKnown = false;
};

// One segment as a line keeps it: 12 bytes, offsets in characters from the line's start. Its
// measured width is kept apart, since only lines that were painted have one.
struct PackedSegment {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t style = 0;
    std::uint8_t type = 0;
    std::uint8_t reserved = 0;
};

// A stored segment read as a TextSegment value; `->` reaches that value.
class SegmentRef {
public:
    explicit SegmentRef(TextSegment value) : mValue(std::move(value)) {}
    const TextSegment* operator->() const { return &mValue; }
    const TextSegment& operator*() const { return mValue; }

private:
    TextSegment mValue;
};

// A line's segments in text order, held inline as packed values. Reading one gives the light
// TextSegment value it stands for (ID and font key empty; the width as measured).
class SegmentStore {
public:
    SegmentStore() = default;
    SegmentStore(const SegmentStore& other) { *this = other; }
    SegmentStore& operator=(const SegmentStore& other);
    SegmentStore(SegmentStore&& other) noexcept { *this = std::move(other); }
    SegmentStore& operator=(SegmentStore&& other) noexcept;
    ~SegmentStore() { releaseItems(); }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SegmentRef;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = SegmentRef;

        const_iterator(const SegmentStore* store, std::size_t index)
            : mStore(store), mIndex(index) {}
        SegmentRef operator*() const { return (*mStore)[mIndex]; }
        const_iterator& operator++() {
            ++mIndex;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return mIndex == other.mIndex; }

    private:
        const SegmentStore* mStore;
        std::size_t mIndex;
    };

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    // Keeps the room for reuse; the widths go.
    void clear() {
        mSize = 0;
        mWidths.reset();
    }
    void reserve(std::size_t count) {
        if (count > capacity()) grow(count);
    }
    // Drops the segments from `count` on; never grows.
    void resize(std::size_t count) {
        if (count < mSize) mSize = static_cast<std::uint32_t>(count);
    }
    void pop_back() { --mSize; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, mSize}; }

    SegmentRef operator[](std::size_t index) const { return SegmentRef(Segment(index)); }
    SegmentRef front() const { return (*this)[0]; }
    SegmentRef back() const { return (*this)[mSize - 1]; }
    TextSegment Segment(std::size_t index) const;

    void Append(std::int64_t offset, std::int64_t length, std::int64_t type, std::uint16_t style);
    // Stores a whole segment: its range, kind, look and width.
    void push_back(const TextSegment& segment);
    void push_back(const std::shared_ptr<TextSegment>& segment) { push_back(*segment); }

    PackedSegment& Packed(std::size_t index) { return mItems[index]; }
    const PackedSegment& Packed(std::size_t index) const { return mItems[index]; }
    const PackedSegment* data() const { return mItems; }
    // The measured pixel width of a segment; negative means not measured.
    float Width(std::size_t index) const { return mWidths ? mWidths[index] : -1.0F; }
    void SetWidth(std::size_t index, float width);
    // Every segment is to be measured again.
    void ForgetWidths() { mWidths.reset(); }
    // Takes the other store's segments (not their widths) into room of their exact size, from
    // the arena when one is given; the other's buffer stays with it for reuse.
    void AssignFrom(const SegmentStore& other, SegmentArena* arena = nullptr);

private:
    // Set in mCapacity while the room comes from an arena, which frees it.
    static constexpr std::uint32_t Borrowed = 0x80000000U;

    std::size_t capacity() const { return mCapacity & ~Borrowed; }
    void grow(std::size_t capacity);
    void releaseItems();

    PackedSegment* mItems = nullptr;
    // As many as the capacity, or none while no segment was measured.
    std::unique_ptr<float[]> mWidths;
    std::uint32_t mSize = 0;
    std::uint32_t mCapacity = 0;
};
