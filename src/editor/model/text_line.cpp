/*
 * Holds one line of the gap buffer as an offset and a length, and splits it into styled segments
 * (`words`), either by a plain split on blanks and line ends or through a syntax definition, which
 * also yields placeholders, symbols and the context open at the line's end. Block and indentation
 * state and line attributes live in a `Rare` record made on first use and dropped again once it
 * holds neither. `UpdateIndentationState` records whether the line's block state changed, and
 * `ChangedIndentStateAndReset` reports that once.
 */
#include "editor/model/text_line.h"

#include <algorithm>

#include "editor/model/char_selection.h"
#include "editor/model/gap_buffer.h"
#include "platform/thread.h"

// The delimiter length is kept in 8 bits and the continued-from line in 32; SetTabWidth also
// clears any widths in `words`.
TextLine::TextLine(std::int64_t offset, std::int64_t length, std::int64_t delimiterLength_,
                   std::int64_t tabWidth, std::int64_t indent, std::int64_t continuedFromLine)
    : mOffset(offset), mLength(length) {
    delimiterLength = static_cast<std::uint8_t>(delimiterLength_);
    SetTabWidth(tabWidth);
    setIndent(indent);
    isContinuedFromLine = static_cast<std::int32_t>(continuedFromLine);
}

// Spaces, tabs and line ends are single bytes in UTF-8 and never part of another character,
// so the split walks bytes and counts characters as it goes. It has no yield point: painting
// calls it and promises none.
void TextLine::ParseLine(GapBuffer& storage, platform::Color color) {
    words.clear();
    const std::string text = storage.getText(Offset(), Length());
    SegmentStyle look;
    look.textColor = color;
    // Interned once per line: every segment of the split shares this one look.
    const std::uint16_t style = SegmentStyles::Intern(look);
    std::int64_t position = 0;  // characters
    std::int64_t runStart = 0;  // characters
    auto addSegment = [&](std::int64_t offset, std::int64_t length, std::int64_t type) {
        if (length != 0) words.Append(offset, length, type, style);
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        std::int64_t type = -1;
        std::int64_t length = 1;
        // Example "ab c": the space adds text (0,2) and space (2,1), then position and runStart
        // are 3; the end adds text (3,1).
        if (byte == ' ') {
            type = TypeSpace;
        } else if (byte == '\t') {
            type = TypeTab;
        } else if (byte == '\n') {
            type = TypeLineEnd;
        } else if (byte == '\r') {
            type = TypeLineEnd;
            if (i + 1 < text.size() && text[i + 1] == '\n') length = 2;
        }
        if (type < 0) {
            // Only bytes that do not start with the bits 10 begin a character, so a UTF-8
            // continuation byte adds no position.
            if ((byte & 0xC0) != 0x80) ++position;
            continue;
        }
        // The text before the separator; a zero-length run, as between two blanks, is skipped by
        // addSegment.
        addSegment(runStart, position - runStart, TypeText);
        addSegment(position, length, type);
        position += length;
        i += static_cast<std::size_t>(length - 1);
        runStart = position;
    }
    // Text after the last separator, or the whole line when it has none.
    addSegment(runStart, position - runStart, TypeText);
}

std::shared_ptr<HighlightContext> TextLine::Highlight(
    ISyntaxDefinition* definition, GapBuffer& storage,
    const std::shared_ptr<HighlightContext>& start, platform::Color color, SegmentArena* arena) {
    words.clear();
    placeholders.clear();
    LineSymbols.reset();
    highlighted = false;
    // An empty line keeps no segments and no context; without a definition only the plain split
    // runs.
    if (Length() == 0) return nullptr;
    if (!definition) {
        ParseLine(storage, color);
        return nullptr;
    }
    // Buffers of the thread, reused line after line; the line keeps an exact-size copy.
    thread_local std::u32string text;
    thread_local SegmentStore found;
    // The appended CR closes the text for the definition as every other line is closed; its
    // own segment is dropped again below. Copied into the kept buffer, which has room for it.
    text.clear();
    storage.appendCharacters(Offset(), Length(), text);
    text += U'\r';
    found.clear();
    thread_local LinePlaceholders::List foundPlaceholders;
    foundPlaceholders.clear();
    // The definition fills the thread's buffers and returns the context open after this line.
    Context = definition->Highlight(text, found, foundPlaceholders, start);
    placeholders.assign(foundPlaceholders.begin(), foundPlaceholders.end());
    foundPlaceholders.clear();
    // Drops the last segment, taken to be that of the appended CR.
    if (!found.empty()) found.pop_back();
    // The line gets an exact-size copy; `found` keeps its room for the next line.
    words.AssignFrom(found, arena);
    // The symbol scan sees the line without the appended CR.
    text.pop_back();
    LineSymbols = definition->ScanSymbols(text);
    highlighted = true;
    return Context;
}

const TextLine::BlockState& TextLine::block() const {
    static const BlockState none;
    // Without a Rare record or a block, a shared empty state stands in.
    return mRare && mRare->hasBlock ? mRare->block : none;
}

TextLine::BlockState& TextLine::blockForWriting() {
    Rare& r = rare();
    // The first write starts from a fresh state, whatever an earlier block left in the record.
    if (!r.hasBlock) {
        r.block = BlockState();
        r.hasBlock = true;
    }
    return r.block;
}

TextLine::Rare& TextLine::rare() const {
    // Made on first request, from const methods too.
    if (!mRare) mRare = std::make_unique<Rare>();
    return *mRare;
}

void TextLine::dropEmptyRare() const {
    if (mRare && !mRare->hasBlock && !mRare->attributes) mRare.reset();
}

void TextLine::AdoptLine(const TextLine& other) {
    // Reading the other's attributes makes them first if they are pending there; this always makes
    // this line's Rare record.
    rare().attributes = other.getAttributes();
    mAttributesPending = false;
    if (other.mRare && other.mRare->hasBlock) {
        blockForWriting() = other.mRare->block;
    } else if (mRare) {
        mRare->block = BlockState();
        mRare->hasBlock = false;
        dropEmptyRare();
    }
    mChangedIndentState = other.mChangedIndentState;
    isContinuedFromLine = other.isContinuedFromLine;
    InvalidateWords();
}

// No yield point: painting calls it and promises none.
void TextLine::AppendHighlightedWords(std::vector<std::shared_ptr<CharSelection>>& target,
                                      std::int64_t lineIndex) const {
    // A cursor walk: each step moves entry by entry, with no search by index.
    for (auto at = words.First(); at.Index() < words.size(); at.Next()) {
        const PackedSegment segment = at.Packed();
        const std::uint32_t background = SegmentStyles::At(segment.style).backgroundColor;
        // A look with background 0 marks nothing.
        if (background == 0) continue;
        // Segment offsets count from the line's start; the selection takes the position in the
        // text.
        target.push_back(std::make_shared<CharSelection>(Offset() + segment.offset, segment.length,
                                                         lineIndex, lineIndex, background));
    }
}

std::shared_ptr<TextPlaceholder> TextLine::PlaceholderForOffset(std::int64_t offset) const {
    for (const auto& placeholder : placeholders) {
        // Placeholder ranges count from the line's start, so the offset is made line-relative.
        if (placeholder->InRange(offset - Offset())) return placeholder;
        platform::Thread::Yield();
    }
    return nullptr;
}

std::shared_ptr<TextPlaceholder> TextLine::NextPlaceholderFromOffset(std::int64_t offset) const {
    for (const auto& placeholder : placeholders) {
        // The first placeholder, in list order, that starts after `offset`.
        if (offset < Offset() + placeholder->Offset()) return placeholder;
        platform::Thread::Yield();
    }
    return nullptr;
}

void TextLine::UpdateIndentationState(ISyntaxDefinition* definition, const std::string& stateIn,
                                      const std::string& text) {
    // A line without a definition and without a state keeps no block state at all.
    if (!(mRare && mRare->hasBlock) && stateIn.empty() && (!definition || Length() == 0)) return;
    BlockState& b = blockForWriting();
    // A new incoming state resets the outgoing one to it and marks the line changed.
    if (stateIn != b.stateIn) {
        b.stateIn = stateIn;
        b.stateOut = stateIn;
        mChangedIndentState = true;
    }
    // An empty line has no block: its fields go and the state may be dropped.
    if (Length() == 0) {
        b.indent = 0;
        b.isStart = false;
        b.isEnd = false;
        b.startRule.reset();
        b.endRule.reset();
        dropEmptyBlockState();
        return;
    }
    std::string state = b.stateIn;
    b.indent = 0;
    // The start check may move `state` on and sets the start rule; its result is the indent, 0 for
    // no block start.
    if (definition) b.indent = definition->IsBlockStart(text, b.stateIn, state, b.startRule);
    if (state != b.stateOut) {
        b.stateOut = state;
        mChangedIndentState = true;
    }
    const std::string afterStart = state;
    // The end check starts from the state the start check left.
    b.isEnd = definition && definition->IsBlockEnd(text, afterStart, state, b.endRule);
    if (state != b.stateOut) {
        b.stateOut = state;
        mChangedIndentState = true;
    }
    b.isStart = b.indent != 0;
    dropEmptyBlockState();
}

void TextLine::dropEmptyBlockState() {
    // Needs the Rare record; every caller has made it through blockForWriting.
    BlockState& b = mRare->block;
    if (b.stateIn.empty() && b.stateOut.empty() && !b.startRule && !b.endRule && b.indent == 0 &&
        !b.isEnd && !b.isStart) {
        b = BlockState();
        mRare->hasBlock = false;
        dropEmptyRare();
    }
}

bool TextLine::isBlockStart(const BlockRule& rule) const {
    const BlockState& b = block();
    // An empty rule matches any start rule.
    return b.isStart && b.indent != 0 && (!rule || rule == b.startRule);
}

bool TextLine::isBlockEnd(const BlockRule& rule) const {
    const BlockState& b = block();
    return b.isEnd && (!rule || rule == b.endRule);
}

bool TextLine::ChangedIndentStateAndReset() {
    // Reported once: the flag is cleared on every read.
    const bool changed = mChangedIndentState;
    mChangedIndentState = false;
    return changed;
}

void TextLine::setIndent(std::int64_t value) {
    mIndent = static_cast<std::int32_t>(value);
    NeedsIndentation = false;
}

const std::shared_ptr<TextLineAttributes>& TextLine::getAttributes() const {
    static const std::shared_ptr<TextLineAttributes> none;
    if (mAttributesPending) {
        // Attributes marked pending are made on the first read.
        rare().attributes = std::make_shared<TextLineAttributes>();
        mAttributesPending = false;
    }
    return mRare ? mRare->attributes : none;
}

void TextLine::setAttributes(std::shared_ptr<TextLineAttributes> attributes) {
    mAttributesPending = false;
    // Storing no attributes on a line with no Rare record makes none.
    if (attributes || mRare) rare().attributes = std::move(attributes);
    dropEmptyRare();
}

std::shared_ptr<platform::Picture> TextLine::icon() const {
    return mRare && mRare->attributes ? mRare->attributes->Icon : nullptr;
}

void TextLine::setIcon(std::shared_ptr<platform::Picture> picture) {
    mAttributesPending = false;
    Rare& r = rare();
    if (!r.attributes) r.attributes = std::make_shared<TextLineAttributes>();
    r.attributes->Icon = std::move(picture);
}

void TextLine::SetTabWidth(std::int64_t count) {
    // Kept in 16 bits: 70000 becomes 65535 and -1 becomes 0.
    mTabWidth = static_cast<std::uint16_t>(std::clamp<std::int64_t>(count, 0, UINT16_MAX));
    // Every segment is measured again; a tab's width has changed.
    words.ForgetWidths();
}
