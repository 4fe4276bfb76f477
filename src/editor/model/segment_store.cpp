#include "editor/model/segment_store.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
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

namespace {

TextSegment segmentOf(const PackedSegment& packed, float width) {
    const SegmentStyle& style = SegmentStyles::At(packed.style);
    TextSegment segment(packed.offset, packed.length, packed.type, style.textColor,
                        style.backgroundColor, style.bold, style.italic, style.underline);
    segment.Width = width;
    return segment;
}

}  // namespace

void SegmentStore::setCapacity(std::size_t entries) {
    const auto value = static_cast<std::uint32_t>(entries);
    std::memcpy(mRoom, &value, sizeof value);
}

PackedSegment SegmentStore::entry(std::size_t index) const {
    return DecodeSegmentEntry(entryAt(index), mWide != 0);
}

void SegmentStore::setEntry(std::size_t index, const PackedSegment& value) {
    unsigned char* at = entryAt(index);
    if (mWide) {
        std::memcpy(at, &value, sizeof value);
        return;
    }
    const NarrowSegment narrow{static_cast<std::uint16_t>(value.offset),
                               static_cast<std::uint16_t>(value.length), value.style, value.type,
                               value.reserved};
    std::memcpy(at, &narrow, sizeof narrow);
}

std::uint32_t SegmentStore::repeatOf(std::size_t index) const {
    // The repeat count is the last byte in both forms.
    return entryAt(index)[stride() - 1];
}

PackedSegment SegmentStore::memberOf(std::size_t entryIndex, std::uint32_t member) const {
    PackedSegment value = entry(entryIndex);
    value.offset += member * value.length;
    value.reserved = 0;
    return value;
}

void SegmentStore::locate(std::size_t index, std::size_t& entryIndex, std::uint32_t& member) const {
    // Without runs the index is the entry; the last segment ends the last entry.
    if (mEntries == mSize) {
        entryIndex = index;
        member = 0;
        return;
    }
    if (index + 1 == mSize) {
        entryIndex = mEntries - 1;
        member = repeatOf(entryIndex);
        return;
    }
    // The repeat count is the last byte of an entry.
    const std::size_t step = stride();
    const unsigned char* repeat = entryAt(0) + step - 1;
    std::size_t first = 0;
    for (entryIndex = 0;; ++entryIndex, repeat += step) {
        const std::size_t next = first + *repeat + 1;
        if (index < next) break;
        first = next;
    }
    member = static_cast<std::uint32_t>(index - first);
}

PackedSegment SegmentStore::Packed(std::size_t index) const {
    std::size_t entryIndex = 0;
    std::uint32_t member = 0;
    locate(index, entryIndex, member);
    return memberOf(entryIndex, member);
}

TextSegment SegmentStore::Segment(std::size_t index) const {
    return segmentOf(Packed(index), Width(index));
}

void SegmentStore::appendSlow(std::int64_t offset, std::int64_t length, std::int64_t type,
                              std::uint16_t style) {
    PackedSegment packed;
    packed.offset = clamped(offset);
    packed.length = clamped(length);
    packed.type = static_cast<std::uint8_t>(type);
    packed.style = style;
    if (mSize == 0xFFFFFFFFU || mEntries == MaxEntries) return;  // no line comes near
    if (mWidths) {
        if (mSize >= widthCapacity()) {
            const std::size_t count = std::max<std::size_t>(8, std::size_t{mSize} * 2);
            auto widths = std::make_unique_for_overwrite<float[]>(count + 1);
            std::copy_n(mWidths.get() + 1, mSize, widths.get() + 1);
            const auto bits = static_cast<std::uint32_t>(count);
            std::memcpy(widths.get(), &bits, sizeof bits);
            mWidths = std::move(widths);
        }
        mWidths[std::size_t{mSize} + 1] = -1.0F;
    }
    if (joinLastRun(offset, length, type, style)) return;
    const bool fits = packed.offset <= 0xFFFF && packed.length <= 0xFFFF;
    if (!fits && !mWide) {
        grow(std::max<std::size_t>(mEntries + 1, 8), true);
    } else if (mEntries == capacity()) {
        grow(capacity() < 8 ? 8 : capacity() * 2, mWide);
    }
    setEntry(mEntries, packed);
    ++mEntries;
    ++mSize;
}

void SegmentStore::SetBack(const PackedSegment& segment) {
    pop_back();
    Append(segment.offset, segment.length, segment.type, segment.style);
}

void SegmentStore::clear() {
    mSize = 0;
    mEntries = 0;
    mWidths.reset();
    // Room of a wide line serves narrow entries as well.
    if (mWide) {
        const std::size_t bytes = capacity() * sizeof(PackedSegment);
        mWide = 0;
        if (mRoom) setCapacity(bytes / sizeof(NarrowSegment));
    }
}

void SegmentStore::resize(std::size_t count) {
    if (count >= mSize) return;
    std::size_t entryIndex = 0;
    std::uint32_t member = 0;
    locate(count, entryIndex, member);
    if (member == 0) {
        mEntries = static_cast<std::uint32_t>(entryIndex);
    } else {
        PackedSegment kept = entry(entryIndex);
        kept.reserved = static_cast<std::uint8_t>(member - 1);
        setEntry(entryIndex, kept);
        mEntries = static_cast<std::uint32_t>(entryIndex + 1);
    }
    mSize = static_cast<std::uint32_t>(count);
}

void SegmentStore::pop_back() {
    if (mSize == 0) return;
    PackedSegment last = entry(mEntries - 1);
    if (last.reserved > 0) {
        --last.reserved;
        setEntry(mEntries - 1, last);
    } else {
        --mEntries;
    }
    --mSize;
}

void SegmentStore::releaseRoom() {
    if (!mBorrowed) delete[] mRoom;
    mRoom = nullptr;
    mBorrowed = 0;
}

void SegmentStore::grow(std::size_t capacity, bool wide) {
    const bool wasWide = mWide != 0;
    unsigned char* old = mRoom;
    const bool oldBorrowed = mBorrowed != 0;
    const std::size_t entryBytes = wide ? sizeof(PackedSegment) : sizeof(NarrowSegment);
    auto* room = new unsigned char[HeaderBytes + capacity * entryBytes];
    mRoom = room;
    mBorrowed = 0;
    setCapacity(capacity);
    if (wide == wasWide) {
        if (old) std::memcpy(room + HeaderBytes, old + HeaderBytes, mEntries * entryBytes);
    } else {
        // Narrow entries widened one by one.
        for (std::size_t i = 0; i < mEntries; ++i) {
            NarrowSegment narrow;
            std::memcpy(&narrow, old + HeaderBytes + i * sizeof narrow, sizeof narrow);
            const PackedSegment value{narrow.offset, narrow.length, narrow.style, narrow.type,
                                      narrow.repeat};
            std::memcpy(room + HeaderBytes + i * sizeof value, &value, sizeof value);
        }
        mWide = 1;
    }
    if (!oldBorrowed) delete[] old;
}

std::size_t SegmentStore::widthCapacity() const {
    std::uint32_t count = 0;
    std::memcpy(&count, mWidths.get(), sizeof count);
    return count;
}

void SegmentStore::SetWidth(std::size_t index, float width) {
    if (!mWidths) {
        if (width < 0) return;
        const std::size_t count = std::max<std::size_t>(mSize, index + 1);
        mWidths = std::make_unique_for_overwrite<float[]>(count + 1);
        std::fill_n(mWidths.get() + 1, count, -1.0F);
        const auto bits = static_cast<std::uint32_t>(count);
        std::memcpy(mWidths.get(), &bits, sizeof bits);
    }
    if (index < widthCapacity()) mWidths[index + 1] = width;
}

void SegmentStore::AssignFrom(const SegmentStore& other, SegmentArena* arena) {
    if (this == &other) return;
    mWidths.reset();
    const std::size_t entryBytes = other.stride();
    const std::size_t bytes = other.mEntries * entryBytes;
    // A line that had more segments keeps its room: it is highlighted again after every edit.
    if (bytes > capacity() * stride()) {
        releaseRoom();
        if (arena) {
            mRoom = static_cast<unsigned char*>(arena->Allocate(HeaderBytes + bytes));
            mBorrowed = 1;
        } else {
            mRoom = new unsigned char[HeaderBytes + bytes];
        }
        setCapacity(0);
    }
    if (mRoom) {
        const std::size_t roomBytes = capacity() * stride();
        mWide = other.mWide;
        setCapacity(std::max(roomBytes, bytes) / entryBytes);
        if (bytes > 0) std::memcpy(mRoom + HeaderBytes, other.mRoom + HeaderBytes, bytes);
    }
    mEntries = other.mEntries;
    mSize = other.mSize;
}

SegmentStore& SegmentStore::operator=(SegmentStore&& other) noexcept {
    if (this == &other) return *this;
    releaseRoom();
    mRoom = std::exchange(other.mRoom, nullptr);
    mWidths = std::move(other.mWidths);
    mSize = std::exchange(other.mSize, 0);
    mEntries = other.mEntries;
    mWide = other.mWide;
    mBorrowed = other.mBorrowed;
    other.mEntries = 0;
    other.mWide = 0;
    other.mBorrowed = 0;
    return *this;
}

SegmentStore& SegmentStore::operator=(const SegmentStore& other) {
    if (this == &other) return *this;
    AssignFrom(other);
    if (other.mWidths) {
        for (std::size_t i = 0; i < mSize; ++i) SetWidth(i, other.Width(i));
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
