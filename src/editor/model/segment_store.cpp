#include "editor/model/segment_store.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

// Chunks that never move once made, so a reader needs no lock; the count is published after
// the entry is written.
constexpr std::size_t ChunkSize = 256;
constexpr std::size_t ChunkCount = 256;

struct StyleTable {
    std::mutex lock;
    std::map<std::tuple<std::uint32_t, std::uint32_t, int>, std::uint16_t> index;
    std::array<std::unique_ptr<SegmentStyle[]>, ChunkCount> chunks;
    std::atomic<std::size_t> count{0};
};

StyleTable& table() {
    static StyleTable instance;
    return instance;
}

std::uint32_t clamped(std::int64_t value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFFLL));
}

}  // namespace

std::uint16_t SegmentStyles::Intern(const SegmentStyle& style) {
    StyleTable& styles = table();
    const auto key =
        std::make_tuple(style.textColor, style.backgroundColor,
                        (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (style.underline ? 4 : 0));
    std::lock_guard guard(styles.lock);
    if (const auto found = styles.index.find(key); found != styles.index.end())
        return found->second;
    const std::size_t next = styles.count.load();
    // A table full of distinct looks reuses the first; no real text comes near it.
    if (next >= ChunkSize * ChunkCount) return 0;
    auto& chunk = styles.chunks[next / ChunkSize];
    if (!chunk) chunk = std::make_unique<SegmentStyle[]>(ChunkSize);
    chunk[next % ChunkSize] = style;
    styles.count.store(next + 1);
    const auto index = static_cast<std::uint16_t>(next);
    styles.index.emplace(key, index);
    return index;
}

const SegmentStyle& SegmentStyles::At(std::uint16_t index) {
    static const SegmentStyle none;
    StyleTable& styles = table();
    if (index >= styles.count.load()) return none;
    return styles.chunks[index / ChunkSize][index % ChunkSize];
}

TextSegment SegmentStore::Segment(std::size_t index) const {
    const PackedSegment& packed = mItems[index];
    const SegmentStyle& style = SegmentStyles::At(packed.style);
    TextSegment segment(packed.offset, packed.length, packed.type, style.textColor,
                        style.backgroundColor, style.bold, style.italic, style.underline);
    segment.Width = Width(index);
    return segment;
}

void SegmentStore::Append(std::int64_t offset, std::int64_t length, std::int64_t type,
                          std::uint16_t style) {
    PackedSegment packed;
    packed.offset = clamped(offset);
    packed.length = clamped(length);
    packed.type = static_cast<std::uint8_t>(type);
    packed.style = style;
    if (mSize == capacity()) grow(capacity() < 8 ? 8 : capacity() * 2);
    mItems[mSize] = packed;
    if (mWidths) mWidths[mSize] = -1.0F;
    ++mSize;
}

void SegmentStore::releaseItems() {
    if ((mCapacity & Borrowed) == 0) delete[] mItems;
    mItems = nullptr;
    mCapacity = 0;
}

void SegmentStore::grow(std::size_t capacity) {
    auto* items = new PackedSegment[capacity];
    std::copy_n(mItems, mSize, items);
    if (mWidths) {
        auto widths = std::make_unique_for_overwrite<float[]>(capacity);
        std::copy_n(mWidths.get(), mSize, widths.get());
        mWidths = std::move(widths);
    }
    releaseItems();
    mItems = items;
    mCapacity = static_cast<std::uint32_t>(capacity);
}

void SegmentStore::SetWidth(std::size_t index, float width) {
    if (!mWidths) {
        if (width < 0) return;
        mWidths = std::make_unique_for_overwrite<float[]>(capacity());
        std::fill_n(mWidths.get(), capacity(), -1.0F);
    }
    mWidths[index] = width;
}

void SegmentStore::AssignFrom(const SegmentStore& other, SegmentArena* arena) {
    mWidths.reset();
    // A line that had more segments keeps its room: it is highlighted again after every edit.
    if (other.mSize > capacity()) {
        releaseItems();
        if (arena) {
            mItems = arena->Allocate(other.mSize);
            mCapacity = other.mSize | Borrowed;
        } else {
            mItems = new PackedSegment[other.mSize];
            mCapacity = other.mSize;
        }
    }
    std::copy_n(other.mItems, other.mSize, mItems);
    mSize = other.mSize;
}

SegmentStore& SegmentStore::operator=(SegmentStore&& other) noexcept {
    if (this == &other) return *this;
    releaseItems();
    mItems = std::exchange(other.mItems, nullptr);
    mWidths = std::move(other.mWidths);
    mSize = std::exchange(other.mSize, 0);
    mCapacity = std::exchange(other.mCapacity, 0);
    return *this;
}

SegmentStore& SegmentStore::operator=(const SegmentStore& other) {
    if (this == &other) return *this;
    AssignFrom(other);
    if (other.mWidths) {
        for (std::size_t i = 0; i < mSize; ++i) SetWidth(i, other.mWidths[i]);
    }
    return *this;
}

void SegmentStore::push_back(const TextSegment& segment) {
    SegmentStyle style;
    style.textColor = segment.TextColor;
    style.backgroundColor = segment.BackgroundColor;
    style.bold = segment.Bold;
    style.italic = segment.Italic;
    style.underline = segment.Underline;
    Append(segment.Offset(), segment.Length(), segment.Type, SegmentStyles::Intern(style));
    SetWidth(mSize - 1, static_cast<float>(segment.Width));
}
