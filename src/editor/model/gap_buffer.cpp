#include "editor/model/gap_buffer.h"

#include <utf8.h>

#include <algorithm>
#include <cstring>

#include "editor/model/code_editor_globals.h"
#include "editor/model/memory_block_storage_wide.h"
#include "editor/model/out_of_bounds_exception.h"
#include "platform/files.h"

namespace {

constexpr std::uint64_t EveryByte = 0x0101010101010101;

// Whether any cell of the word, Cell wide, holds a CR or an LF.
template <class Cell>
bool hasLineBreak(std::uint64_t word) {
    constexpr std::uint64_t ones = sizeof(Cell) == 1   ? EveryByte
                                   : sizeof(Cell) == 2 ? 0x0001000100010001
                                                       : 0x0000000100000001;
    constexpr std::uint64_t highs = ones << (8 * sizeof(Cell) - 1);
    const auto has = [&](std::uint64_t value) {
        const std::uint64_t x = word ^ (ones * value);
        return ((x - ones) & ~x & highs) != 0;
    };
    return has('\n') || has('\r');
}

bool isAscii(std::uint64_t word) {
    return (word & (EveryByte << 7)) == 0;
}

// One pass converts the text straight into the cells, each wide enough for every character of
// the text, and notes where its lines end. Runs of eight ASCII bytes without a line end, most
// of a source text, are copied whole.
template <class Cell>
void decodeLines(const char* p, const char* const end, Cell* const cells,
                 std::vector<GapBuffer::LineEnd>& lineEnds) {
    Cell* out = cells;
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (isAscii(word) && !hasLineBreak<char>(word)) {
                for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(p[i]);
                out += 8;
                p += 8;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x80) {
            *out++ = static_cast<Cell>(utf8::unchecked::next(p));
            continue;
        }
        ++p;
        *out++ = byte;
        if (byte == '\n') {
            lineEnds.push_back({out - cells, 1});
        } else if (byte == '\r') {
            if (p < end && *p == '\n') {
                ++p;
                *out++ = U'\n';
                lineEnds.push_back({out - cells, 2});
            } else {
                lineEnds.push_back({out - cells, 1});
            }
        }
    }
}

// The characters of a valid UTF-8 text into cells wide enough for each of them.
template <class Cell>
void decode(const char* p, const char* const end, Cell* out) {
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (isAscii(word)) {
                for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(p[i]);
                out += 8;
                p += 8;
                continue;
            }
        }
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x80) {
            *out++ = static_cast<Cell>(utf8::unchecked::next(p));
        } else {
            *out++ = byte;
            ++p;
        }
    }
}

// The number of characters of a valid UTF-8 text and the widest of them, told by the highest
// byte: C2 and C3 start U+0080..U+00FF, F0 and above start characters beyond U+FFFF.
struct Measure {
    std::int64_t characters = 0;
    std::int64_t lineBreaks = 0;
    char32_t widest = 0xFF;
};

Measure measure(std::string_view text) {
    Measure result;
    unsigned char highest = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        result.characters += (byte & 0xC0) != 0x80;
        result.lineBreaks += byte == '\n' || byte == '\r';
        highest = std::max(highest, byte);
    }
    result.widest = highest < 0xC4 ? 0xFF : highest < 0xF0 ? 0xFFFF : 0x10FFFF;
    return result;
}

// Adds the line ends among count cells whose first lies at offset in the text; a CR at the
// end of one run is held in pendingCR until the next run shows whether an LF follows.
template <class Cell>
void scanLineEnds(const Cell* cells, std::int64_t count, std::int64_t offset, bool& pendingCR,
                  std::vector<GapBuffer::LineEnd>& lineEnds) {
    std::int64_t i = 0;
    if (pendingCR && count > 0) {
        pendingCR = false;
        if (cells[0] == U'\n') {
            lineEnds.push_back({offset + 1, 2});
            i = 1;
        } else {
            lineEnds.push_back({offset, 1});
        }
    }
    for (; i < count; ++i) {
        // Whole words without a CR or an LF, most of a text, are passed over at once.
        constexpr std::int64_t perWord = 8 / sizeof(Cell);
        while (count - i >= perWord) {
            std::uint64_t word;
            std::memcpy(&word, cells + i, sizeof word);
            if (hasLineBreak<Cell>(word)) break;
            i += perWord;
        }
        if (i >= count) break;
        const char32_t c = cells[i];
        if (c == U'\n') {
            lineEnds.push_back({offset + i + 1, 1});
        } else if (c == U'\r') {
            if (i + 1 >= count) {
                pendingCR = true;
            } else if (cells[i + 1] == U'\n') {
                lineEnds.push_back({offset + i + 2, 2});
                ++i;
            } else {
                lineEnds.push_back({offset + i + 1, 1});
            }
        }
    }
}

// Appends count cells as UTF-8; a value that is no Unicode scalar becomes U+FFFD, as in
// CodeEditorGlobals::FromUtf32.
template <class Cell>
void encode(const Cell* cells, std::int64_t count, std::string& out) {
    if constexpr (sizeof(Cell) == 1) {
        // Cells of one byte: an ASCII text, most of them, is their bytes as they are.
        std::int64_t high = 0;
        for (std::int64_t i = 0; i < count; ++i) high += cells[i] >> 7;
        const std::size_t used = out.size();
        out.resize(used + static_cast<std::size_t>(count + high));
        char* p = out.data() + used;
        if (high == 0) {
            std::memcpy(p, cells, static_cast<std::size_t>(count));
            return;
        }
        for (std::int64_t i = 0; i < count; ++i) {
            const unsigned char c = cells[i];
            if (c < 0x80) {
                *p++ = static_cast<char>(c);
            } else {
                *p++ = static_cast<char>(0xC0 | (c >> 6));
                *p++ = static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return;
    }
    // Sized exactly first: a string of the longest form would be zeroed and faulted in whole,
    // three or four times the text, only to be cut down again.
    std::size_t bytes = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        const char32_t c = cells[i];
        const bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : (c < 0x10000 || !scalar) ? 3 : 4;
    }
    const std::size_t used = out.size();
    out.resize(used + bytes);
    char* p = out.data() + used;
    for (std::int64_t i = 0; i < count; ++i) {
        const char32_t c = cells[i];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        const bool scalar = c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        p = utf8::unchecked::append(scalar ? c : char32_t{0xFFFD}, p);
    }
}

}  // namespace

GapBuffer::GapBuffer() : buffer(std::make_unique<MemoryBlockStorageWide>(0)) {}

std::unique_ptr<IBufferStorage> GapBuffer::getBufferStorage(std::int64_t size) const {
    return std::make_unique<MemoryBlockStorageWide>(size);
}

void GapBuffer::setGapEnd(std::int64_t value) {
    mgapEnd = std::min(value, buffer->Size());
}

void GapBuffer::checkBounds(std::int64_t index) const {
    if (index < 0 || index > Length()) {
        throw OutOfBoundsException(
            "Tried to access the buffer at invalid index." + std::string(platform::EndOfLine) +
            "Logic length = " + std::to_string(Length()) + ", index = " + std::to_string(index));
    }
}

char32_t GapBuffer::getCharacterAt(std::int64_t index) const {
    const std::u32string cell = buffer->CharactersValue(cellOf(index), 1);
    return cell.empty() ? 0 : cell.front();
}

std::string GapBuffer::getCharAt(std::int64_t index) const {
    return buffer->StringValue(cellOf(index), 1);
}

std::u32string GapBuffer::getCharacters(std::int64_t offset, std::int64_t length) const {
    if (length <= 0 || Length() == 0) return {};
    checkBounds(offset);
    length = std::min(length, Length() - offset);
    if (offset + length < gapStart) return buffer->CharactersValue(offset, length);
    if (offset > gapStart) return buffer->CharactersValue(offset + GapLength(), length);
    // The range touches or spans the gap: join the two sides.
    std::unique_ptr<IBufferStorage> joined = getBufferStorage(length);
    joined->Copy(*buffer, offset, 0, gapStart - offset);
    joined->Copy(*buffer, mgapEnd, gapStart - offset, offset + length - gapStart);
    return joined->CharactersValue(0, length);
}

void GapBuffer::appendCharacters(std::int64_t offset, std::int64_t length,
                                 std::u32string& target) const {
    if (length <= 0 || Length() == 0) return;
    checkBounds(offset);
    length = std::min(length, Length() - offset);
    if (offset + length < gapStart) return buffer->AppendCharacters(offset, length, target);
    if (offset > gapStart) return buffer->AppendCharacters(offset + GapLength(), length, target);
    buffer->AppendCharacters(offset, gapStart - offset, target);
    buffer->AppendCharacters(mgapEnd, offset + length - gapStart, target);
}

std::string GapBuffer::getText(std::int64_t offset, std::int64_t length) const {
    // Straight from the cells on either side of the gap, with no copy between.
    std::string text;
    if (length <= 0 || Length() == 0) return text;
    checkBounds(offset);
    length = std::min(length, Length() - offset);
    const std::int64_t end = offset + length;
    const std::int64_t beforeGap = std::max<std::int64_t>(std::min(end, gapStart) - offset, 0);
    const std::int64_t afterFrom = std::max(offset, gapStart);
    buffer->VisitCells([&](const auto* cells) {
        if (beforeGap > 0) encode(cells + offset, beforeGap, text);
        if (end > afterFrom) encode(cells + afterFrom + GapLength(), end - afterFrom, text);
    });
    return text;
}

void GapBuffer::ensureBufferSize(std::int64_t needed) {
    const std::int64_t gap = GapLength();
    std::int64_t newGap;
    if (gap < needed || gap < MinimumGap)
        newGap = std::max(needed, GrowthGap);
    else if (gap > GrowthGap)
        newGap = std::max(needed, MinimumGap);
    else
        return;
    const std::int64_t delta = newGap - gap;
    const std::int64_t oldSize = buffer->Size();
    const std::int64_t newSize = oldSize + delta;
    const std::int64_t afterGap = oldSize - mgapEnd;
    // The storage is resized in place: its spare room makes repeated growth cheap. Growing
    // happens before the text after the gap moves, so a failed allocation changes nothing.
    if (delta > 0) buffer->SetSize(newSize);
    buffer->Copy(*buffer, mgapEnd, newSize - afterGap, afterGap);
    if (delta < 0) buffer->SetSize(newSize);
    setGapEnd(mgapEnd + delta);
}

void GapBuffer::placeGap(std::int64_t offset) {
    if ((offset == gapStart && GapLength() >= 1) || buffer->Size() == 0) return;
    if (offset < gapStart) {
        const std::int64_t count = gapStart - offset;
        buffer->Copy(*buffer, offset, offset + GapLength(), count);
    } else if (offset > gapStart) {
        const std::int64_t count = offset - gapStart;
        buffer->Copy(*buffer, mgapEnd, gapStart, count);
    }
    const std::int64_t move = offset - gapStart;
    gapStart += move;
    setGapEnd(mgapEnd + move);
}

void GapBuffer::replaceCharacters(std::int64_t offset, std::int64_t length,
                                  std::u32string_view text) {
    const auto n = static_cast<std::int64_t>(text.size());
    checkBounds(offset);
    DropLoadedLineEnds();
    placeGap(offset);
    ensureBufferSize(n);
    // A negative length would pull the gap's end before its start and corrupt the text.
    setGapEnd(mgapEnd + std::max<std::int64_t>(length, 0));
    buffer->SetCharactersValue(offset, n, text);
    gapStart += n;
}

void GapBuffer::replace(std::int64_t offset, std::int64_t length, std::string_view text) {
    // The text goes from UTF-8 straight into the cells of the gap, with no copy between.
    const std::string repaired = CodeEditorGlobals::IsValidUtf8(text)
                                     ? std::string()
                                     : CodeEditorGlobals::ToInternalEncoding(text);
    const std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    const Measure measured = measure(valid);
    const std::int64_t n = measured.characters;
    checkBounds(offset);
    DropLoadedLineEnds();
    placeGap(offset);
    ensureBufferSize(n);
    // A negative length would pull the gap's end before its start and corrupt the text.
    setGapEnd(mgapEnd + std::max<std::int64_t>(length, 0));
    if (n > 0) {
        buffer->Widen(measured.widest);
        buffer->VisitCells([&](auto* cells) {
            decode(valid.data(), valid.data() + valid.size(), cells + offset);
        });
    }
    gapStart += n;
}

void GapBuffer::FindLineEnds(std::int64_t offset, std::int64_t length,
                             std::vector<LineEnd>& lineEnds) const {
    if (length <= 0 || Length() == 0) return;
    checkBounds(offset);
    length = std::min(length, Length() - offset);
    const std::int64_t end = offset + length;
    // The range in the cells before the gap, then in those after it.
    const std::int64_t beforeGap = std::max<std::int64_t>(std::min(end, gapStart) - offset, 0);
    const std::int64_t afterFrom = std::max(offset, gapStart);
    bool pendingCR = false;
    buffer->VisitCells([&](const auto* cells) {
        // A large range counts its CRs and LFs first, a pass the compiler vectorizes, so the
        // list never grows by copying.
        if (length >= 4096) {
            std::size_t breaks = 0;
            const auto count = [&](const auto* from, std::int64_t n) {
                for (std::int64_t i = 0; i < n; ++i)
                    breaks += static_cast<std::size_t>((from[i] == U'\r') | (from[i] == U'\n'));
            };
            count(cells + offset, beforeGap);
            if (end > afterFrom) count(cells + afterFrom + GapLength(), end - afterFrom);
            lineEnds.reserve(lineEnds.size() + breaks);
        }
        if (beforeGap > 0) scanLineEnds(cells + offset, beforeGap, offset, pendingCR, lineEnds);
        if (end > afterFrom)
            scanLineEnds(cells + afterFrom + GapLength(), end - afterFrom, afterFrom, pendingCR,
                         lineEnds);
    });
    if (pendingCR) lineEnds.push_back({end, 1});
}

void GapBuffer::insert(std::int64_t offset, std::string_view text) {
    replace(offset, 0, text);
}

bool GapBuffer::remove(std::int64_t offset, std::int64_t length) {
    if (offset < 0 || offset > Length() || Length() == 0) return false;
    replaceCharacters(offset, length, {});
    return true;
}

void GapBuffer::DropLoadedLineEnds() {
    loadedLineEndsValid = false;
    std::vector<LineEnd>().swap(loadedLineEnds);
}

void GapBuffer::setText(std::string_view text) {
    // Every std::string of the program is UTF-8, so a text always declares its encoding and
    // TextHasNoEncodingException cannot arise here.
    DropLoadedLineEnds();
    const std::string repaired = CodeEditorGlobals::IsValidUtf8(text)
                                     ? std::string()
                                     : CodeEditorGlobals::ToInternalEncoding(text);
    const std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    const char* const begin = valid.data();
    const char* const end = begin + valid.size();
    const Measure measured = measure(valid);
    const std::int64_t n = measured.characters;
    // Every line end holds a CR or an LF: with room for one per such byte the list never
    // grows by copying.
    loadedLineEnds.reserve(static_cast<std::size_t>(measured.lineBreaks));
    buffer->Reset(n, measured.widest);
    buffer->VisitCells([&](auto* cells) { decodeLines(begin, end, cells, loadedLineEnds); });
    gapStart = n / 2;
    mgapEnd = n / 2;
    loadedLineEndsValid = true;
}
