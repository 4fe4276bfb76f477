/*
 * Keeps a line's highlighted segments in one packed buffer and interns their looks in a
 * process-wide style table. An entry holds offset, length, look index, kind and a repeat count in
 * one of three forms: narrow (8 bytes, 16-bit offset and length), wide (a whole PackedSegment) or
 * compact (4 bytes). An entry with repeat count r stands for r + 1 segments of the same length
 * laid end to end, so locate maps a segment index to an entry and a member and memberOf rebuilds
 * that segment. Appends widen the form as values need it, AssignFrom copies a line into the
 * compact form when every entry fits, and measured widths live in a separate float array whose
 * pointer sits in the buffer's header.
 */
#include "editor/model/segment_store.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace {

// Chunks that never move once made, so a reader needs no lock; the count is published after
// the entry is written.
constexpr std::size_t ChunkSize = 256;
// ChunkSize * ChunkCount is 65536 looks, so every index fits the uint16_t that Intern returns.
constexpr std::size_t ChunkCount = 256;

// index finds a look already interned; chunks hold the looks by index; count says how many entries
// readers may see.
struct StyleTable {
    std::mutex lock;
    std::map<std::tuple<std::uint32_t, std::uint32_t, int>, std::uint16_t> index;
    std::array<std::unique_ptr<SegmentStyle[]>, ChunkCount> chunks;
    std::atomic<std::size_t> count{0};
};

StyleTable& table() {
    // A function-local static is constructed once, on first use, even when threads race to it.
    static StyleTable instance;
    return instance;
}

std::uint32_t clamped(std::int64_t value) {
    // Negative values become 0 and values above 32 bits become 0xFFFFFFFF.
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 0xFFFFFFFFLL));
}

}  // namespace

// Looks with equal colours and flags share one index; the flags pack into one number, so bold with
// underline is 1 | 4 = 5.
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
    // A chunk is made on first use and never replaced or freed, so a reference returned by At
    // stays valid.
    if (!chunk) chunk = std::make_unique<SegmentStyle[]>(ChunkSize);
    chunk[next % ChunkSize] = style;
    // The count is stored only after the entry is written, so a reader in At that sees the new
    // count also sees the look.
    styles.count.store(next + 1);
    const auto index = static_cast<std::uint16_t>(next);
    styles.index.emplace(key, index);
    return index;
}

const SegmentStyle& SegmentStyles::At(std::uint16_t index) {
    static const SegmentStyle none;
    StyleTable& styles = table();
    // An index not yet published gives a default-constructed look instead of reading an unwritten
    // slot.
    if (index >= styles.count.load()) return none;
    return styles.chunks[index / ChunkSize][index % ChunkSize];
}

namespace {

// Writes one entry in the given form through memcpy, so the bytes need no alignment.
void encodeEntry(unsigned char* at, const PackedSegment& value, SegmentForm form) {
    if (form == SegmentForm::Compact) {
        const std::uint32_t compact = CompactSegmentEntry(value.offset, value.length, value.style,
                                                          value.type, value.reserved);
        std::memcpy(at, &compact, sizeof compact);
        return;
    }
    if (form == SegmentForm::Wide) {
        std::memcpy(at, &value, sizeof value);
        return;
    }
    // The casts keep only 16 bits; appendSlow uses the narrow form only when offset and length are
    // at most 0xFFFF.
    const NarrowSegment narrow{static_cast<std::uint16_t>(value.offset),
                               static_cast<std::uint16_t>(value.length), value.style, value.type,
                               value.reserved};
    std::memcpy(at, &narrow, sizeof narrow);
}

// A narrow entry read as one word: offset, length and look in bytes 0-1, 2-3 and 4-5, the
// kind in byte 6 and the repeat count in byte 7. The bits that must be clear for the compact
// form: the high byte of each 16-bit field, kinds above 7 and repeat counts above 31.
static_assert(sizeof(NarrowSegment) == 8 && std::endian::native == std::endian::little);
constexpr std::uint64_t BeyondCompact = 0xE0F8FF00FF00FF00ULL;

std::uint64_t narrowWord(const unsigned char* at) {
    std::uint64_t word = 0;
    // memcpy reads the 8 bytes as one word whatever their alignment.
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Entries from one form into another, one by one.
void convertEntries(const unsigned char* from, SegmentForm fromForm, unsigned char* to,
                    SegmentForm toForm, std::size_t count) {
    if (fromForm == SegmentForm::Narrow && toForm == SegmentForm::Compact) {
        // Every line that is kept goes this way: one word in, one out.
        for (std::size_t i = 0; i < count; ++i) {
            // Each narrow entry is read as one word, and the word, shifted to each field's byte
            // position, is handed to CompactSegmentEntry.
            const std::uint64_t word = narrowWord(from + i * 8);
            const std::uint32_t compact = CompactSegmentEntry(
                static_cast<std::uint32_t>(word), static_cast<std::uint32_t>(word >> 16),
                static_cast<std::uint32_t>(word >> 32), static_cast<std::uint32_t>(word >> 48),
                static_cast<std::uint32_t>(word >> 56));
            std::memcpy(to + i * 4, &compact, sizeof compact);
        }
        return;
    }
    // Any other pair of forms decodes each entry fully and encodes it again.
    const std::size_t fromBytes = SegmentEntryBytes(fromForm);
    const std::size_t toBytes = SegmentEntryBytes(toForm);
    for (std::size_t i = 0; i < count; ++i)
        encodeEntry(to + i * toBytes, DecodeSegmentEntry(from + i * fromBytes, fromForm), toForm);
}

// Expands the look index into colours and flags, and attaches the width.
TextSegment segmentOf(const PackedSegment& packed, float width) {
    const SegmentStyle& style = SegmentStyles::At(packed.style);
    TextSegment segment(packed.offset, packed.length, packed.type, style.textColor,
                        style.backgroundColor, style.bold, style.italic, style.underline);
    segment.Width = width;
    return segment;
}

}  // namespace

// The capacity, counted in entries of the current form, is kept as 32 bits at the start of the
// room, so mRoom must exist.
void SegmentStore::setCapacity(std::size_t entries) {
    const auto value = static_cast<std::uint32_t>(entries);
    std::memcpy(mRoom, &value, sizeof value);
}

PackedSegment SegmentStore::entry(std::size_t index) const {
    return DecodeSegmentEntry(entryAt(index), form());
}

// In a compact store only cuts write (pop_back, resize): they lower a repeat count, so the
// entry still fits.
void SegmentStore::setEntry(std::size_t index, const PackedSegment& value) {
    encodeEntry(entryAt(index), value, form());
}

std::uint32_t SegmentStore::repeatOf(std::size_t index) const {
    // The repeat count is (the high bits of) the last byte in every form.
    const unsigned char last = entryAt(index)[stride() - 1];
    // Shifting by 3 keeps 5 bits, so a compact entry repeats at most 31 times; a narrow entry uses
    // the whole byte.
    return form() == SegmentForm::Compact ? last >> 3 : last;
}

bool SegmentStore::fitsCompact() const {
    static_assert(MaxCompactRepeat == 31, "BeyondCompact holds the limit");
    // Only a narrow store is tested; a wide store never becomes compact.
    if (form() != SegmentForm::Narrow) return false;
    std::uint64_t all = 0;
    // OR-ing every entry into one word lets a single mask test check all of them; an empty store
    // gives 0 and fits.
    for (std::size_t i = 0; i < mEntries; ++i) all |= narrowWord(entryAt(i));
    return (all & BeyondCompact) == 0;
}

PackedSegment SegmentStore::memberOf(std::size_t entryIndex, std::uint32_t member) const {
    PackedSegment value = entry(entryIndex);
    // Member k of a run starts k lengths after the entry: offset 10, length 4 and member 2 give
    // offset 18. The repeat count is cleared because the member stands alone.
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
    // The last segment is always the last member of the last entry, so the scan is skipped.
    if (index + 1 == mSize) {
        entryIndex = mEntries - 1;
        member = repeatOf(entryIndex);
        return;
    }
    // The repeat count is (the high bits of) the last byte of an entry.
    const std::size_t step = stride();
    const unsigned shift = form() == SegmentForm::Compact ? 3 : 0;
    const unsigned char* repeat = entryAt(0) + step - 1;
    std::size_t first = 0;
    for (entryIndex = 0;; ++entryIndex, repeat += step) {
        // Each entry covers its repeat count plus one segments. With repeats 0, 2, 0, index 2
        // passes entry 0 (next 1), stops in entry 1 (next 4), and is member 2 - 1 = 1. index must
        // be below mSize, as the loop has no other bound.
        const std::size_t next = first + (*repeat >> shift) + 1;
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
    // At these limits the segment is dropped without notice.
    if (mSize == 0xFFFFFFFFU || mEntries == MaxEntries) return;  // no line comes near
    if (mHasWidths) {
        // The width array doubles, to at least 8 slots. Slot 0 holds its capacity, so segment n's
        // width lives at n + 1.
        if (mSize >= widthCapacity())
            makeWidths(std::max<std::size_t>(8, std::size_t{mSize} * 2), mSize);
        // The slot may still hold the width of a segment cut off before.
        widths()[std::size_t{mSize} + 1] = -1.0F;
    }
    // A compact store goes back to narrow before any append, because only cuts may rewrite a
    // compact entry.
    if (form() == SegmentForm::Compact)
        grow(std::max<std::size_t>(mEntries + 1, 8), SegmentForm::Narrow);
    // When joinLastRun returns true, it has already recorded the segment and nothing more is
    // written.
    if (joinLastRun(offset, length, type, style)) return;
    const bool fits = packed.offset <= 0xFFFF && packed.length <= 0xFFFF;
    // One offset or length above 0xFFFF turns the whole store wide, for example an offset of
    // 70000; a wide store stays wide.
    if (!fits && form() != SegmentForm::Wide) {
        grow(std::max<std::size_t>(mEntries + 1, 8), SegmentForm::Wide);
    } else if (mEntries == capacity()) {
        grow(capacity() < 8 ? 8 : capacity() * 2, form());
    }
    setEntry(mEntries, packed);
    ++mEntries;
    ++mSize;
}

void SegmentStore::SetBack(const PackedSegment& segment) {
    // Removing and appending again lets the run and form rules apply to the new segment; on an
    // empty store it is a plain append.
    pop_back();
    Append(segment.offset, segment.length, segment.type, segment.style);
}

void SegmentStore::clear() {
    mSize = 0;
    mEntries = 0;
    ForgetWidths();
    // Room of a wide or compact line serves narrow entries as well.
    if (form() != SegmentForm::Narrow) {
        // The room's size in bytes is taken before the form changes, and the capacity is then
        // counted in 8-byte narrow entries: 16 compact entries of 4 bytes become 8 narrow ones.
        const std::size_t bytes = capacity() * stride();
        mForm = 0;
        if (mRoom) setCapacity(bytes / sizeof(NarrowSegment));
    }
}

void SegmentStore::resize(std::size_t count) {
    // Only a cut shrinks the store; a larger count does nothing.
    if (count >= mSize) return;
    std::size_t entryIndex = 0;
    std::uint32_t member = 0;
    locate(count, entryIndex, member);
    if (member == 0) {
        mEntries = static_cast<std::uint32_t>(entryIndex);
    } else {
        PackedSegment kept = entry(entryIndex);
        // Keeping members 0 to member - 1 leaves a repeat count of member - 1: cutting at member 2
        // of a run leaves repeat 1.
        kept.reserved = static_cast<std::uint8_t>(member - 1);
        setEntry(entryIndex, kept);
        mEntries = static_cast<std::uint32_t>(entryIndex + 1);
    }
    mSize = static_cast<std::uint32_t>(count);
}

void SegmentStore::pop_back() {
    if (mSize == 0) return;
    PackedSegment last = entry(mEntries - 1);
    // A run only loses its last member; an entry that stands alone is dropped.
    if (last.reserved > 0) {
        --last.reserved;
        setEntry(mEntries - 1, last);
    } else {
        --mEntries;
    }
    --mSize;
}

void SegmentStore::ForgetWidths() {
    if (!mHasWidths) return;
    // The flag is cleared with the array, so no width is read from the freed block.
    delete[] widths();
    mHasWidths = 0;
}

void SegmentStore::releaseRoom() {
    ForgetWidths();
    // Borrowed room belongs to the arena, which gives it back only all together.
    if (!mBorrowed) delete[] mRoom;
    mRoom = nullptr;
    mBorrowed = 0;
}

void SegmentStore::grow(std::size_t capacity, SegmentForm form) {
    const SegmentForm was = this->form();
    unsigned char* old = mRoom;
    const bool oldBorrowed = mBorrowed != 0;
    // The old header size is read while mRoom and mBorrowed still describe the old room.
    const std::size_t oldHeader = headerBytes();
    float* const measured = widths();
    const std::size_t entryBytes = SegmentEntryBytes(form);
    // The new room is always owned, with a full header, even when the old one was borrowed from an
    // arena. capacity must hold mEntries.
    auto* room = new unsigned char[OwnedHeaderBytes + capacity * entryBytes];
    mRoom = room;
    mBorrowed = 0;
    setCapacity(capacity);
    // The widths, if any, move along with the header.
    std::memcpy(room + WidthsAt, &measured, sizeof measured);
    if (old) {
        if (form == was)
            std::memcpy(room + OwnedHeaderBytes, old + oldHeader, mEntries * entryBytes);
        else
            convertEntries(old + oldHeader, was, room + OwnedHeaderBytes, form, mEntries);
    }
    mForm = static_cast<std::uint32_t>(form);
    // The old room is freed only after its entries have been copied or converted.
    if (!oldBorrowed) delete[] old;
}

std::size_t SegmentStore::widthCapacity() const {
    std::uint32_t count = 0;
    // The width array's capacity is the 32-bit value in its slot 0.
    std::memcpy(&count, widths(), sizeof count);
    return count;
}

void SegmentStore::makeWidths(std::size_t count, std::size_t kept) {
    // A missing or borrowed room is first moved into an owned one, where grow has placed the
    // widths pointer.
    if (!mRoom || mBorrowed) grow(capacity(), form());
    float* const old = widths();
    auto* measured = new float[count + 1];
    if (kept > 0) std::copy_n(old + 1, kept, measured + 1);
    // Slots with no kept width are filled with -1.
    std::fill_n(measured + 1 + kept, count - kept, -1.0F);
    const auto bits = static_cast<std::uint32_t>(count);
    std::memcpy(measured, &bits, sizeof bits);
    delete[] old;
    std::memcpy(mRoom + WidthsAt, &measured, sizeof measured);
    mHasWidths = 1;
}

void SegmentStore::SetWidth(std::size_t index, float width) {
    if (!mHasWidths) {
        // A negative width on a store without widths allocates nothing.
        if (width < 0) return;
        makeWidths(std::max<std::size_t>(mSize, index + 1), 0);
    }
    // An index beyond the array's capacity is ignored.
    if (index < widthCapacity()) widths()[index + 1] = width;
}

void SegmentStore::AssignFrom(const SegmentStore& other, SegmentArena* arena) {
    if (this == &other) return;
    // Widths are dropped here; only copy assignment copies them back.
    ForgetWidths();
    // Kept lines take the compact form where they fit: most lines are short and use few looks.
    const SegmentForm kept = other.fitsCompact() ? SegmentForm::Compact : other.form();
    const std::size_t entryBytes = SegmentEntryBytes(kept);
    const std::size_t bytes = other.mEntries * entryBytes;
    // A line that had more segments keeps its room: it is highlighted again after every edit.
    if (bytes > capacity() * stride()) {
        releaseRoom();
        if (arena) {
            mRoom = static_cast<unsigned char*>(arena->Allocate(BorrowedHeaderBytes + bytes));
            mBorrowed = 1;
        } else {
            mRoom = new unsigned char[OwnedHeaderBytes + bytes];
        }
        // A new room starts at capacity 0, so the recount below is based on the bytes needed
        // alone.
        setCapacity(0);
    }
    if (mRoom) {
        const std::size_t roomBytes = capacity() * stride();
        mForm = static_cast<std::uint32_t>(kept);
        // The capacity is recounted in entries of the new form: a 32-byte room of 4 narrow entries
        // holds 8 compact ones.
        setCapacity(std::max(roomBytes, bytes) / entryBytes);
        if (kept == other.form()) {
            if (bytes > 0)
                std::memcpy(mRoom + headerBytes(), other.mRoom + other.headerBytes(), bytes);
        } else {
            convertEntries(other.mRoom + other.headerBytes(), other.form(), mRoom + headerBytes(),
                           kept, other.mEntries);
        }
    }
    mEntries = other.mEntries;
    mSize = other.mSize;
}

SegmentStore& SegmentStore::operator=(SegmentStore&& other) noexcept {
    if (this == &other) return *this;
    // The store's own room and widths are freed before the source's room is taken; the source is
    // left empty, with no room.
    releaseRoom();
    mRoom = std::exchange(other.mRoom, nullptr);
    mSize = std::exchange(other.mSize, 0);
    mEntries = other.mEntries;
    mForm = other.mForm;
    mBorrowed = other.mBorrowed;
    mHasWidths = other.mHasWidths;
    other.mEntries = 0;
    other.mHasWidths = 0;
    other.mForm = 0;
    other.mBorrowed = 0;
    return *this;
}

SegmentStore& SegmentStore::operator=(const SegmentStore& other) {
    if (this == &other) return *this;
    // AssignFrom gets no arena here, so a new room is owned.
    AssignFrom(other);
    if (other.mHasWidths) {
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
    // The look is interned so the entry stores only its index; the width goes to the slot of the
    // segment just appended.
    Append(segment.Offset(), segment.Length(), segment.Type, SegmentStyles::Intern(style));
    SetWidth(mSize - 1, static_cast<float>(segment.Width));
}
