#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// One segment as a value: offsets in characters from the line's start. A line stores it in
// 8 bytes when its offsets and lengths fit in 16 bits and in these 12 otherwise. Its measured
// width is kept apart, since only lines that were painted have one.
struct PackedSegment {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::uint16_t style = 0;
    std::uint8_t type = 0;
    std::uint8_t reserved = 0;
};

// 8 bytes: how a line whose offsets and lengths fit in 16 bits stores a segment.
struct NarrowSegment {
    std::uint16_t offset;
    std::uint16_t length;
    std::uint16_t style;
    std::uint8_t type;
    // Further segments the entry stands for, each one character after the one before.
    std::uint8_t repeat;
};

// How a line stores its entries. Narrow takes 8 bytes (NarrowSegment) and wide 12
// (PackedSegment). Compact takes 4: an offset, a length and a look of 8 bits each, then the
// kind in the low 3 bits of the last byte and the repeat count in its high 5. A line's
// segments are stored compact when they are assigned and all fit; any change widens them to
// narrow first.
enum class SegmentForm : std::uint8_t { Narrow = 0, Wide = 1, Compact = 2 };

inline constexpr std::size_t SegmentEntryBytes(SegmentForm form) {
    return form == SegmentForm::Wide      ? sizeof(PackedSegment)
           : form == SegmentForm::Compact ? 4
                                          : sizeof(NarrowSegment);
}

// A compact entry's 4 bytes as one word: offset, length and look in bytes 0 to 2, then the
// kind (3 bits) and the repeat count (5 bits). The fields fit; higher bits are dropped.
inline std::uint32_t CompactSegmentEntry(std::uint32_t offset, std::uint32_t length,
                                         std::uint32_t style, std::uint32_t type,
                                         std::uint32_t repeat) {
    return (offset & 0xFF) | (length & 0xFF) << 8 | (style & 0xFF) << 16 | (type & 7) << 24 |
           (repeat & 0x1F) << 27;
}

// A stored entry as a value, `reserved` holding its repeat count.
inline PackedSegment DecodeSegmentEntry(const unsigned char* at, SegmentForm form) {
    if (form == SegmentForm::Compact)
        return {at[0], at[1], at[2], static_cast<std::uint8_t>(at[3] & 7U),
                static_cast<std::uint8_t>(at[3] >> 3)};
    if (form == SegmentForm::Wide) {
        PackedSegment value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    NarrowSegment narrow;
    std::memcpy(&narrow, at, sizeof narrow);
    return {narrow.offset, narrow.length, narrow.style, narrow.type, narrow.repeat};
}

// A stored segment read as a TextSegment value; `->` reaches that value.
class SegmentRef {
public:
    explicit SegmentRef(TextSegment value) : mValue(std::move(value)) {}
    const TextSegment* operator->() const { return &mValue; }
    const TextSegment& operator*() const { return mValue; }

private:
    TextSegment mValue;
};

// A line's segments in text order. Reading one gives the light TextSegment value it stands
// for (ID and font key empty; the width as measured).
//
// Most of a line's segments are single blanks, often in runs (indentation): adjacent
// one-character spaces (or tabs) of one look share one entry with a repeat count, and read
// back as the separate segments they stand for. Entries take 8 bytes; a line with an offset
// or a length beyond 16 bits switches to 12-byte entries.
class SegmentStore {
public:
    SegmentStore() = default;
    SegmentStore(const SegmentStore& other) { *this = other; }
    SegmentStore& operator=(const SegmentStore& other);
    SegmentStore(SegmentStore&& other) noexcept { *this = std::move(other); }
    SegmentStore& operator=(SegmentStore&& other) noexcept;
    ~SegmentStore() { releaseRoom(); }

    // Walks the segments front to back, entry by entry, so a step costs no search.
    // Walks the segments front to back, entry by entry, so a step costs no search.
    class Cursor {
    public:
        // At the first segment for index 0, else past the last.
        Cursor(const SegmentStore* store, std::size_t index)
            : mStore(store), mIndex(static_cast<std::uint32_t>(index)) {
            mForm = store->form();
            if (index == 0 && store->mSize > 0) {
                mAt = store->entryAt(0);
                load();
            }
        }
        const PackedSegment& Packed() const { return mCurrent; }
        TextSegment Segment() const {
            const SegmentStyle& style = SegmentStyles::At(mCurrent.style);
            TextSegment segment(mCurrent.offset, mCurrent.length, mCurrent.type, style.textColor,
                                style.backgroundColor, style.bold, style.italic, style.underline);
            segment.Width = mStore->Width(mIndex);
            return segment;
        }
        std::size_t Index() const { return mIndex; }
        void Next() {
            ++mIndex;
            if (mLeft > 0) {
                --mLeft;
                mCurrent.offset += mCurrent.length;
                return;
            }
            mAt += SegmentEntryBytes(mForm);
            if (mIndex < mStore->mSize) load();
        }

    private:
        void load() {
            mCurrent = DecodeSegmentEntry(mAt, mForm);
            mLeft = mCurrent.reserved;
            mCurrent.reserved = 0;
        }

        const SegmentStore* mStore;
        const unsigned char* mAt = nullptr;
        PackedSegment mCurrent;
        // Members of the current entry still to come.
        std::uint32_t mLeft = 0;
        std::uint32_t mIndex;
        SegmentForm mForm = SegmentForm::Narrow;
    };

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SegmentRef;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = SegmentRef;

        const_iterator(const SegmentStore* store, std::size_t index) : mCursor(store, index) {}
        SegmentRef operator*() const { return SegmentRef(mCursor.Segment()); }
        const_iterator& operator++() {
            mCursor.Next();
            return *this;
        }
        bool operator==(const const_iterator& other) const {
            return mCursor.Index() == other.mCursor.Index();
        }

    private:
        Cursor mCursor;
    };

    std::size_t size() const { return mSize; }
    bool empty() const { return mSize == 0; }
    // Keeps the room for reuse; the widths go.
    void clear();
    void reserve(std::size_t count) {
        if (count > capacity() || form() == SegmentForm::Compact)
            grow(std::max(count, capacity()), growingForm());
    }
    // Drops the segments from `count` on; never grows.
    void resize(std::size_t count);
    void pop_back();
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, mSize}; }
    // The first segment, for a walk to the end.
    Cursor First() const { return {this, 0}; }

    SegmentRef operator[](std::size_t index) const { return SegmentRef(Segment(index)); }
    SegmentRef front() const { return (*this)[0]; }
    SegmentRef back() const { return (*this)[mSize - 1]; }
    // By index: a search over the entries; walks take a Cursor.
    TextSegment Segment(std::size_t index) const;
    PackedSegment Packed(std::size_t index) const;
    // The last segment, without a search; the store holds one at least.
    PackedSegment Last() const {
        PackedSegment last = DecodeSegmentEntry(entryAt(mEntries - 1), form());
        last.offset += last.reserved * last.length;
        last.reserved = 0;
        return last;
    }

    // Adds a segment; a single blank that continues a run of its kind and look joins it.
    // The usual case (a narrow line with room and no widths) is inline: the syntax engine
    // appends every segment of every line through it.
    [[gnu::always_inline]] void Append(std::int64_t offset, std::int64_t length, std::int64_t type,
                                       std::uint16_t style) {
        if (!mHasWidths && joinLastRun(offset, length, type, style)) return;
        if (mForm != 0 || mHasWidths || mEntries >= capacity() || mSize == 0xFFFFFFFFU ||
            static_cast<std::uint64_t>(offset) > 0xFFFF ||
            static_cast<std::uint64_t>(length) > 0xFFFF)
            return appendSlow(offset, length, type, style);
        const NarrowSegment added{static_cast<std::uint16_t>(offset),
                                  static_cast<std::uint16_t>(length), style,
                                  static_cast<std::uint8_t>(type), 0};
        std::memcpy(entryAt(mEntries), &added, sizeof added);
        ++mEntries;
        ++mSize;
    }
    // `count` single blanks of one kind and look from `offset`, as that many Appends: a run
    // joins its entry's repeat count in one step.
    void AppendBlanks(std::int64_t offset, std::int64_t count, std::int64_t type,
                      std::uint16_t style) {
        while (count > 0) {
            Append(offset++, 1, type, style);
            if (--count == 0 || mHasWidths || form() == SegmentForm::Compact) continue;
            unsigned char* at = entryAt(mEntries - 1);
            const PackedSegment last = DecodeSegmentEntry(at, form());
            if (last.type != type || last.style != style || last.length != 1 ||
                std::int64_t{last.offset} + last.reserved + 1 != offset)
                continue;
            const auto joined = std::min<std::int64_t>(count, MaxRepeat - last.reserved);
            at[stride() - 1] = static_cast<unsigned char>(last.reserved + joined);
            mSize += static_cast<std::uint32_t>(joined);
            offset += joined;
            count -= joined;
        }
    }
    // Stores a whole segment: its range, kind, look and width.
    void push_back(const TextSegment& segment);
    void push_back(const std::shared_ptr<TextSegment>& segment) { push_back(*segment); }
    // Replaces the last segment (out of its run, if it is in one); its width is forgotten.
    void SetBack(const PackedSegment& segment);

    // The measured pixel width of a segment; negative means not measured.
    float Width(std::size_t index) const {
        return mHasWidths && index < widthCapacity() ? widths()[index + 1] : -1.0F;
    }
    void SetWidth(std::size_t index, float width);
    // Every segment is to be measured again.
    void ForgetWidths();
    // Takes the other store's segments (not their widths) into room of their exact size, from
    // the arena when one is given; the other's buffer stays with it for reuse.
    void AssignFrom(const SegmentStore& other, SegmentArena* arena = nullptr);
    // Entries held, and how they are stored: for tests and measurements.
    std::size_t EntryCount() const { return mEntries; }
    bool IsWide() const { return form() == SegmentForm::Wide; }
    bool IsCompact() const { return form() == SegmentForm::Compact; }
    // The raw room (capacity, then entries).
    const unsigned char* data() const { return mRoom; }

private:
    // The room starts with its capacity in entries, then the entries. Room of its own also
    // holds the address of the widths, after 4 unused bytes: only a painted line has widths,
    // so a loaded line's room from the arena and the store itself carry no room for them.
    static constexpr std::size_t BorrowedHeaderBytes = 4;
    static constexpr std::size_t OwnedHeaderBytes = 8 + sizeof(float*);
    static constexpr std::size_t WidthsAt = 8;
    static constexpr std::uint32_t MaxRepeat = 255;
    static constexpr std::uint32_t MaxCompactRepeat = 31;
    static constexpr std::uint32_t MaxEntries = (1U << 28) - 1;

    std::size_t headerBytes() const { return mBorrowed ? BorrowedHeaderBytes : OwnedHeaderBytes; }
    // Slot 0 holds the count of the slots after it, one per segment; nullptr while no segment
    // was measured.
    float* widths() const {
        float* measured = nullptr;
        if (mHasWidths) std::memcpy(&measured, mRoom + WidthsAt, sizeof measured);
        return measured;
    }

    SegmentForm form() const { return static_cast<SegmentForm>(mForm); }
    // The form entries take once the line changes: compact ones widen to narrow.
    SegmentForm growingForm() const {
        return form() == SegmentForm::Compact ? SegmentForm::Narrow : form();
    }
    std::size_t stride() const { return SegmentEntryBytes(form()); }
    // Whether every entry fits the compact form.
    bool fitsCompact() const;
    std::size_t capacity() const {
        if (!mRoom) return 0;
        std::uint32_t entries = 0;
        std::memcpy(&entries, mRoom, sizeof entries);
        return entries;
    }
    void setCapacity(std::size_t entries);
    void appendSlow(std::int64_t offset, std::int64_t length, std::int64_t type,
                    std::uint16_t style);
    // A single blank directly after a blank (or a run of them) of its kind and look joins that
    // entry; the repeat count is the last byte of a narrow or a wide entry. Compact entries
    // are widened by the caller first.
    [[gnu::always_inline]] bool joinLastRun(std::int64_t offset, std::int64_t length,
                                            std::int64_t type, std::uint16_t style) {
        if (mEntries == 0 || length != 1 || form() == SegmentForm::Compact ||
            (type != TextSegment::TypeSpace && type != TextSegment::TypeTab))
            return false;
        unsigned char* at = entryAt(mEntries - 1);
        const PackedSegment last = DecodeSegmentEntry(at, form());
        if (last.type != type || last.style != style || last.length != 1 ||
            last.reserved >= MaxRepeat || std::int64_t{last.offset} + last.reserved + 1 != offset)
            return false;
        ++at[stride() - 1];
        ++mSize;
        return true;
    }
    unsigned char* entryAt(std::size_t entry) const {
        return mRoom + headerBytes() + entry * stride();
    }
    // The entry's first segment, with `reserved` holding its repeat count.
    PackedSegment entry(std::size_t index) const;
    void setEntry(std::size_t index, const PackedSegment& value);
    std::uint32_t repeatOf(std::size_t index) const;
    PackedSegment memberOf(std::size_t entry, std::uint32_t member) const;
    // The entry holding segment `index` and its place within it.
    void locate(std::size_t index, std::size_t& entryIndex, std::uint32_t& member) const;
    // New room of its own for `capacity` entries in the given form, the entries converted.
    void grow(std::size_t capacity, SegmentForm form);
    void releaseRoom();
    std::size_t widthCapacity() const;
    // Slots for `count` widths, all unmeasured, the first `kept` of them taken from the
    // present ones; room from the arena is first copied into room of its own.
    void makeWidths(std::size_t count, std::size_t kept);

    unsigned char* mRoom = nullptr;
    std::uint32_t mSize = 0;
    std::uint32_t mEntries : 28 = 0;
    // The owned room holds the address of the widths.
    std::uint32_t mHasWidths : 1 = 0;
    // A SegmentForm.
    std::uint32_t mForm : 2 = 0;
    // The room comes from an arena, which frees it.
    std::uint32_t mBorrowed : 1 = 0;
};
