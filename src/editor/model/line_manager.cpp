#include "editor/model/line_manager.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_block.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"
#include "platform/thread.h"

namespace {

// Lines of a loaded text from which the memory its loading freed is handed back.
constexpr std::size_t LargeLoad = 16384;
// Lines of an insertion from which they are made side by side in a block of their own.
constexpr std::size_t BlockOfInserted = 256;

}  // namespace

LineManager::LineManager(std::shared_ptr<GapBuffer> storage, std::int64_t tabWidth)
    : TextStorage(std::move(storage)) {
    needsLongestRescan = false;
    lineEnding = "\r";
    SetTabWidth(tabWidth);
}

std::int64_t LineManager::TextLength() const {
    return TextStorage->Length();
}

void LineManager::SetTabWidth(std::int64_t width) {
    mTabwidth = width;
    std::int64_t done = 0;
    for (const auto& line : lines) {
        line->SetTabWidth(width);
        if (++done % LinesPerYield == 0) platform::Thread::Yield();
    }
}

void LineManager::setText(std::int64_t length) {
    clear();
    const auto* lineEnds = TextStorage->LoadedLineEnds();
    const bool large = lineEnds && lineEnds->size() >= LargeLoad;
    if (lineEnds && length == TextLength())
        createLoadedLines(*lineEnds, length);
    else
        createLines(0, 0, length, 0, -1, false);
    TextStorage->DropLoadedLineEnds();
#ifdef __GLIBC__
    // Loading a large text leaves its temporaries (such as the line ends, copied as their list
    // grew) freed but resident below the line list, some 20 bytes a line that the loading
    // thread may never reuse: they go back to the system.
    if (large) malloc_trim(0);
#else
    (void)large;
#endif
    NotifyLineCountChanged();
    NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::createLoadedLines(const std::vector<GapBuffer::LineEnd>& lineEnds,
                                    std::int64_t length) {
    // What createLines does for a whole text, from the line ends the buffer found while it
    // converted the text: no copy of the text, no second walk over it.
    const std::size_t count = lineEnds.size() + 1;
    const auto block = std::make_shared<LineBlock>(count);
    loadedLines = block;
    lines.reserve(count);
    starts.Reserve(static_cast<std::int64_t>(count));
    if (!lineEnds.empty())
        lineEnding = lineEnds.front().length == 2                                      ? "\r\n"
                     : TextStorage->getCharacterAt(lineEnds.front().next - 1) == U'\r' ? "\r"
                                                                                       : "\n";
    std::int64_t start = 0;
    auto add = [&](std::int64_t next, std::int64_t delimiter) {
        const std::int64_t lineLength = next - start;
        const std::int64_t index = Count();
        starts.Insert(index, start);
        lines.push_back(LineSlot::InBlock(block->Add(start, lineLength, delimiter, mTabwidth)));
        if (lineLength > longestLineLength) {
            longestLineIndex = index;
            longestLineLength = lineLength;
            NotifyMaxLineLengthChanged(index);
        }
        start = next;
    };
    for (const GapBuffer::LineEnd& end : lineEnds) add(end.next, end.length);
    add(length, 0);
    listChanged();
    NotifyLineChangedRange(0, Count());
}

SegmentArena* LineManager::SegmentArenaFor(const TextLine& line) const {
    const auto& block = blockHolding(&line);
    return block ? &block->segments : nullptr;
}

const std::shared_ptr<LineBlock>& LineManager::blockHolding(const TextLine* line) const {
    static const std::shared_ptr<LineBlock> none;
    if (loadedLines && loadedLines->Holds(line)) return loadedLines;
    for (const auto& block : insertedLines)
        if (block->Holds(line)) return block;
    return none;
}

void LineManager::unlistLines(std::int64_t from, std::int64_t to) {
    if (insertedLines.empty()) return;
    for (std::int64_t k = from; k < to; ++k) {
        const LineSlot& slot = lines[static_cast<std::size_t>(k)];
        if (slot.IsOwned() || (loadedLines && loadedLines->Holds(slot.get()))) continue;
        const auto found =
            std::find_if(insertedLines.begin(), insertedLines.end(),
                         [&](const std::shared_ptr<LineBlock>& b) { return b->Holds(slot.get()); });
        if (found != insertedLines.end() && --(*found)->listed == 0) insertedLines.erase(found);
    }
}

void LineManager::clear() {
    RemoveLineSymbols(0, Count() - 1);
    lines.clear();
    loadedLines.reset();
    insertedLines.clear();
    starts.Clear();
    longestLineIndex = -1;
    longestLineLength = 0;
    lineEnding = "\r";
    currentInvisibleLines = -1;
    mFirstLineForIndentation = 0;
    mLastLineForIndentation = -1;
    listChanged();
}

std::int64_t LineManager::createLines(std::int64_t start, std::int64_t offset, std::int64_t length,
                                      std::int64_t indent, std::int64_t continuation,
                                      bool markDirty) {
    // The line ends are read where the buffer holds them, and the new lines go into the list
    // and the line starts in one splice each.
    std::vector<GapBuffer::LineEnd> lineEnds;
    TextStorage->FindLineEnds(offset, length, lineEnds);
    if (!lineEnds.empty()) {
        const GapBuffer::LineEnd& first = lineEnds.front();
        lineEnding = first.length == 2                                      ? "\r\n"
                     : TextStorage->getCharacterAt(first.next - 1) == U'\r' ? "\r"
                                                                            : "\n";
    } else if (lineEnding.empty()) {
        lineEnding = "\r\n";
    }
    start = std::clamp<std::int64_t>(start, 0, Count());
    // The rest after the last delimiter becomes a line only at the end of the list; elsewhere
    // the range ended with a delimiter and the following line exists already.
    const bool rest = start >= Count();
    const std::size_t made = lineEnds.size() + (rest ? 1 : 0);
    if (made == 0) return 0;

    std::shared_ptr<LineBlock> block;
    if (made >= BlockOfInserted) block = std::make_shared<LineBlock>(made);
    std::vector<LineSlot> slots;
    slots.reserve(made);
    std::vector<std::int64_t> lineStarts;
    lineStarts.reserve(made);
    std::int64_t position = offset;
    std::int64_t longestNew = -1;
    std::int64_t longestNewLength = longestLineLength;
    auto add = [&](std::int64_t lineLength, std::int64_t delimiter) {
        const bool last = slots.size() + 1 == made;
        if (block) {
            TextLine* line =
                block->Add(position, lineLength, delimiter, mTabwidth, indent, continuation);
            line->isDirty = markDirty && !last;
            slots.push_back(LineSlot::InBlock(line));
        } else {
            auto line = std::make_shared<TextLine>(position, lineLength, delimiter, mTabwidth,
                                                   indent, continuation);
            line->isDirty = markDirty && !last;
            slots.push_back(LineSlot::Owned(std::move(line)));
        }
        if (lineLength > longestNewLength) {
            longestNew = static_cast<std::int64_t>(slots.size()) - 1;
            longestNewLength = lineLength;
        }
        lineStarts.push_back(position);
        position += lineLength;
    };
    for (const GapBuffer::LineEnd& end : lineEnds) add(end.next - position, end.length);
    if (rest) add(offset + length - position, 0);

    if (block) {
        block->listed = made;
        insertedLines.push_back(block);
    }
    lines.insert(lines.begin() + start, std::make_move_iterator(slots.begin()),
                 std::make_move_iterator(slots.end()));
    starts.InsertRange(start, lineStarts);
    // The longest line moves down with the lines after the insertion point.
    if (longestLineIndex >= 0 && start <= longestLineIndex)
        longestLineIndex += static_cast<std::int64_t>(made);
    listChanged();
    if (longestNew >= 0) {
        longestLineIndex = start + longestNew;
        longestLineLength = longestNewLength;
        NotifyMaxLineLengthChanged(longestLineIndex);
    }
    NotifyLineChangedRange(start, static_cast<std::int64_t>(made));
    return static_cast<std::int64_t>(made);
}

void LineManager::appendLine(std::shared_ptr<TextLine> line) {
    insertLine(Count(), std::move(line));
}

void LineManager::insertLine(std::int64_t index, std::shared_ptr<TextLine> line) {
    index = std::clamp<std::int64_t>(index, 0, Count());
    const std::int64_t length = line->Length();
    starts.Insert(index, line->Offset());
    TextLine* const raw = line.get();
    const auto& block = blockHolding(raw);
    if (block && block != loadedLines) ++block->listed;
    lines.insert(lines.begin() + index,
                 block ? LineSlot::InBlock(raw) : LineSlot::Owned(std::move(line)));
    // The longest line moves down with the lines after the insertion point.
    if (longestLineIndex >= 0 && index <= longestLineIndex) ++longestLineIndex;
    listChanged();
    if (length > longestLineLength) {
        longestLineIndex = index;
        longestLineLength = length;
        NotifyMaxLineLengthChanged(longestLineIndex);
    }
}

void LineManager::removeLine(std::int64_t index) {
    if (index < 0 || index >= Count()) return;
    RemoveLineSymbols(index, index);
    unlistLines(index, index + 1);
    lines.erase(lines.begin() + index);
    starts.Remove(index, index + 1);
    if (index == longestLineIndex)
        needsLongestRescan = true;
    else if (index < longestLineIndex)
        --longestLineIndex;
    listChanged();
}

void LineManager::RemoveLineSlice(std::int64_t from, std::int64_t to) {
    const std::int64_t count = Count();
    if (from < 0) from += count;
    if (to < 1) to += count;
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, count);
    if (!(from < to)) return;
    RemoveLineSymbols(from, to - 1);
    if (longestLineIndex >= from && longestLineIndex <= to)
        needsLongestRescan = true;
    else if (longestLineIndex > to)
        longestLineIndex -= to - from;
    unlistLines(from, to);
    lines.erase(lines.begin() + from, lines.begin() + to);
    starts.Remove(from, to);
    listChanged();
}

void LineManager::fixOffsets(std::int64_t first, std::int64_t offset) {
    // The lines from first on still chain among themselves: they all move by one amount,
    // which the line starts keep pending rather than writing it into every line.
    first = std::max<std::int64_t>(first, 0);
    if (first < Count()) starts.Shift(first, offset - starts.StartOf(first));
}

std::int64_t LineManager::getNumberOfAffectedLines(std::int64_t lineIndex, std::int64_t offset,
                                                   std::int64_t length) const {
    if (length == 0) return 1;
    const auto line = getLine(lineIndex);
    if (!line || line->delimiterLength == 0) return 1;
    const std::int64_t end = offset + length;
    const std::int64_t lineEnd = line->EndOffset();
    if (end < lineEnd) return 1;
    if (end == lineEnd) return 2;
    // The offsets are those of the old text, while the buffer may already hold the new one:
    // the end-of-text rule of getLineNumberForOffset would compare with the wrong length and
    // pull every line up to the last one into the change.
    return findLineNumberForOffset(end) - lineIndex + 1;
}

std::shared_ptr<TextLine> LineManager::getLine(std::int64_t index) const {
    if (index < 0 || index >= Count()) return nullptr;
    lineAt(index);
    return shared(lines[static_cast<std::size_t>(index)]);
}

TextLine& LineManager::lineAt(std::int64_t index) const {
    TextLine& line = *lines[static_cast<std::size_t>(index)];
    // A line's own offset is brought up to date whenever it is handed out.
    line.SetOffset(starts.StartOf(index));
    return line;
}

std::int64_t LineManager::findLineNumberForOffset(std::int64_t offset) const {
    return starts.IndexOf(offset);
}

std::int64_t LineManager::getLineNumberForOffset(std::int64_t offset, std::int64_t length) const {
    if (offset == 0) return 0;
    if (offset == TextLength() + length) {
        if (lines.empty()) return 0;
        return lines.back()->delimiterLength < 1 ? Count() - 1 : Count();
    }
    return findLineNumberForOffset(offset);
}

std::vector<std::shared_ptr<TextLine>> LineManager::linesInRange(std::int64_t offset,
                                                                 std::int64_t length) const {
    std::vector<std::shared_ptr<TextLine>> result;
    const std::int64_t first = getLineNumberForOffset(offset, length);
    if (first < 0 || first >= Count()) return result;
    const std::int64_t end = offset + length;
    for (std::int64_t i = first; i < Count(); ++i) {
        if (i > first && (i - first) % LinesPerYield == 0) platform::Thread::Yield();
        if (lineAt(i).Offset() > end) break;
        result.push_back(shared(lines[static_cast<std::size_t>(i)]));
    }
    return result;
}

std::shared_ptr<TextLine> LineManager::getLongestLine() const {
    return getLine(longestLineIndex);
}

void LineManager::rescanLengths() {
    longestLineIndex = -1;
    longestLineLength = -1;
    const std::int64_t count = Count();
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t length = lines[static_cast<std::size_t>(i)]->Length();
        if (length > longestLineLength) {
            longestLineIndex = i;
            longestLineLength = length;
        }
    }
    needsLongestRescan = false;
    if (longestLineIndex >= 0) NotifyMaxLineLengthChanged(longestLineIndex);
}

bool LineManager::staysOneLine(std::int64_t offset, std::int64_t length) const {
    const std::string text = TextStorage->getText(offset, length);
    const std::size_t delimiter = text.find_first_of("\r\n");
    if (delimiter == std::string::npos) return false;
    const std::size_t rest = delimiter + (text.compare(delimiter, 2, "\r\n") == 0 ? 2 : 1);
    return rest == text.size();
}

bool LineManager::insidePair(std::int64_t lineIndex, std::int64_t offset) const {
    const auto line = getLine(lineIndex);
    return line && line->delimiterLength == 2 && offset == line->EndOffset() - 1;
}

bool LineManager::joinsPreviousLine(std::int64_t lineIndex, std::int64_t offset,
                                    const std::string& text) const {
    if (lineIndex < 1 || lineIndex >= Count()) return false;
    if (offset != starts.StartOf(lineIndex)) return false;
    if (lines[static_cast<std::size_t>(lineIndex - 1)]->delimiterLength != 1) return false;
    if (TextStorage->getCharacterAt(offset - 1) != U'\r') return false;
    if (!text.empty()) return text.front() == '\n';
    return offset < TextLength() && TextStorage->getCharacterAt(offset) == U'\n';
}

void LineManager::replace(std::int64_t offset, std::int64_t length, const std::string& text,
                          bool userEdit) {
    std::int64_t i = getLineNumberForOffset(offset, length);
    if (userEdit) LineNeedsIndentation(i);
    const std::int64_t oldCount = Count();

    if (i >= 0 && i < Count()) {
        // A CR and an LF that meet or part at either edge of the change end lines differently
        // from before: such a change never takes a fast path, and an LF that now follows the
        // lone CR ending the line above joins that line into the change.
        const bool splitsPairAtStart = insidePair(i, offset);
        const bool splitsPairAtEnd =
            length >= 1 && insidePair(findLineNumberForOffset(offset + length), offset + length);
        const bool joinsPrevious = joinsPreviousLine(i, offset, text);
        const std::int64_t firstTouched = i;
        if (joinsPrevious) --i;
        std::shared_ptr<TextLine> line = getLine(i);
        std::shared_ptr<HighlightContext> carriedContext;
        if (length >= 1 || joinsPrevious) {
            std::int64_t n = length >= 1
                                 ? std::min(getNumberOfAffectedLines(firstTouched, offset, length),
                                            Count() - firstTouched)
                                 : 1;
            if (joinsPrevious) ++n;
            // A folded line that the join takes out would leave its block hidden under a line
            // not marked folded, with no fold marker to open it: its block is shown first. A
            // hidden one lies in a block that stays folded (this line's) or is opened here.
            for (std::int64_t k = i + 1; k < i + n; ++k) {
                const TextLine& joined = *lines[static_cast<std::size_t>(k)];
                if (joined.folded && joined.visible) toggleLineFolding(k);
            }
            const TextLine& last = lineAt(i + n - 1);
            if (n >= 2 && invisibleLines() >= 1) currentInvisibleLines = -1;
            carriedContext = last.Context;
            line->SetLength(last.EndOffset() - line->Offset());
            line->delimiterLength = last.delimiterLength;
            RemoveLineSlice(i + 1, i + n);
            line->InvalidateWords();
        }

        const std::int64_t textLength = CodeEditorGlobals::CharacterCount(text);
        const bool lineBreak = text.find_first_of("\r\n") != std::string::npos;
        if (length == 0 && textLength == 1 && text != lineEnding && !lineBreak &&
            !splitsPairAtStart) {
            // One typed character: the line grows, the lines after it move.
            RemoveLineSymbols(i, i);
            line->SetLength(line->Length() + 1);
            fixOffsets(i + 1, line->EndOffset());
            line->InvalidateWords();
            NotifyLineChangedRange(i, 1);
            if (line->Length() > longestLineLength) {
                longestLineIndex = i;
                longestLineLength = line->Length();
                NotifyMaxLineLengthChanged(i);
            }
        } else if (length == 1 && text.empty() && !splitsPairAtStart && !splitsPairAtEnd &&
                   !joinsPrevious) {
            // One deleted character; a deleted delimiter has already joined the lines.
            RemoveLineSymbols(i, i);
            line->SetLength(line->Length() - 1);
            fixOffsets(i + 1, line->EndOffset());
            line->InvalidateWords();
            NotifyLineChangedRange(i, 1);
            // A deleted delimiter joins the next line on, which can make this the longest.
            if (!needsLongestRescan && line->Length() > longestLineLength) {
                longestLineIndex = i;
                longestLineLength = line->Length();
                NotifyMaxLineLengthChanged(i);
            } else if (i == longestLineIndex) {
                needsLongestRescan = true;
            }
        } else {
            const std::int64_t newLength = line->Length() - length + textLength;
            // A folded line keeps its fold only while it stays one line with its delimiter;
            // otherwise its block is unfolded first, so nothing stays hidden under a line
            // that is not marked folded.
            if (line->folded && (offset == line->EndOffset() - line->delimiterLength ||
                                 !staysOneLine(line->Offset(), newLength)))
                toggleLineFolding(i);
            const bool wasFolded = line->folded;
            const bool wasHidden = !line->visible;

            removeLine(i);
            const std::int64_t made = createLines(i, line->Offset(), newLength, line->indent(),
                                                  line->isContinuedFromLine, userEdit);
            if (made >= 1) {
                TextLine& first = *lines[static_cast<std::size_t>(i)];
                first.AdoptLine(*line);
                first.folded = wasFolded;
                if (wasHidden) {
                    // Lines re-created inside a folded block stay hidden with it.
                    for (std::int64_t k = i; k < i + made; ++k)
                        lines[static_cast<std::size_t>(k)]->visible = false;
                    currentInvisibleLines = -1;
                }
            }
            if (newLength != 0) {
                const TextLine& before = lineAt(std::max<std::int64_t>(i + made - 1, 0));
                fixOffsets(i + made, before.EndOffset());
            }
            if (carriedContext && i < Count()) {
                lines[static_cast<std::size_t>(i)]->Context = carriedContext;
                NotifyLineChangedRange(i, 1);
            }
        }
    }

    if (needsLongestRescan) rescanLengths();
    if (Count() != oldCount) NotifyLineCountChanged();
}

void LineManager::NotifyLineChangedRange(std::int64_t first, std::int64_t count) {
    if (count < 1) return;
    const MessageValue self = MessageType();
    if (!MessageCenter::isTypeRegistered(self)) return;
    auto message = std::make_shared<Message>(self, self);
    message->AddInfo(Message::KindKey, LineManagerMessage::LinesChanged);
    message->AddInfo(Message::FirstArgumentKey, first);
    message->AddInfo(Message::SecondArgumentKey, count);
    MessageCenter::sendMessage(message);
}

void LineManager::NotifyLineCountChanged() {
    const MessageValue self = MessageType();
    if (!MessageCenter::isTypeRegistered(self)) return;
    auto message = std::make_shared<Message>(self, self);
    message->AddInfo(Message::KindKey, LineManagerMessage::LineCountChanged);
    message->AddInfo(Message::FirstArgumentKey, Count());
    MessageCenter::sendMessage(message);
}

void LineManager::NotifyMaxLineLengthChanged(std::int64_t index) {
    const MessageValue self = MessageType();
    if (!MessageCenter::isTypeRegistered(self)) return;
    auto message = std::make_shared<Message>(self, self);
    message->AddInfo(Message::KindKey, LineManagerMessage::MaxLineLengthChanged);
    message->AddInfo(Message::FirstArgumentKey, index);
    MessageCenter::sendMessage(message);
}

void LineManager::listChanged() {
    neededCache.clear();
    visibleCache.clear();
}
