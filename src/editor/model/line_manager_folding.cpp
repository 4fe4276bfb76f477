/*
 * Folding and visibility over the line list: each line carries visible and folded flags, and
 * toggleLineFolding flips a block's start line, then hides or shows the lines down to the block's
 * end, found by counting nested starts and ends of the same rule. Mappings between visible
 * positions and line indices are memoized in neededCache and visibleCache. Setting
 * currentInvisibleLines to -1 makes the next invisibleLines recount, which also empties both
 * caches, so every visibility change must reset it before a mapping is read again. The file also
 * tracks the range of lines awaiting indentation and moves attributes and symbols in and out of
 * line ranges.
 */
#include <algorithm>

#include "editor/model/line_manager.h"
#include "editor/model/message.h"
#include "editor/model/message_center.h"
#include "editor/model/message_kinds.h"
#include "platform/thread.h"

// Emptying the position caches here ties them to the hidden count: each recount after
// currentInvisibleLines is reset also drops every memoized mapping.
std::int64_t LineManager::calcInvisibleLines() {
    neededCache.clear();
    visibleCache.clear();
    std::int64_t hidden = 0;
    for (const auto& line : lines)
        if (!line->visible) ++hidden;
    return hidden;
}

std::int64_t LineManager::invisibleLines() {
    // A negative count marks it stale; the recount is stored, so later calls cost nothing until a
    // fold change resets it.
    if (currentInvisibleLines < 0) currentInvisibleLines = calcInvisibleLines();
    return currentInvisibleLines;
}

void LineManager::clearDirtyLines() {
    for (const auto& line : lines) {
        line->isDirty = false;
        platform::Thread::Yield();
    }
}

std::int64_t LineManager::getNumberOfLinesNeededToView(std::int64_t visiblePosition) {
    if (invisibleLines() == 0) return visiblePosition;
    if (auto found = neededCache.find(visiblePosition); found != neededCache.end())
        return found->second;
    std::int64_t shown = 0;
    const std::int64_t count = Count();
    for (std::int64_t b = 0; b < count; ++b) {
        if (lines[static_cast<std::size_t>(b)]->visible) ++shown;
        if (shown > visiblePosition) {
            neededCache[visiblePosition] = b;
            return b;
        }
    }
    neededCache[visiblePosition] = count - 1;
    return count - 1;
}

std::int64_t LineManager::getNumberOfVisibleLinesUpToLine(std::int64_t lineIndex) {
    if (invisibleLines() == 0) return lineIndex;
    if (auto found = visibleCache.find(lineIndex); found != visibleCache.end())
        return found->second;
    std::int64_t hidden = 0;
    const std::int64_t last = std::min(lineIndex, Count() - 1);
    for (std::int64_t i = 0; i <= last; ++i)
        if (!lines[static_cast<std::size_t>(i)]->visible) ++hidden;
    visibleCache[lineIndex] = lineIndex - hidden;
    return lineIndex - hidden;
}

std::int64_t LineManager::nextVisibleLine(std::int64_t lineIndex) {
    if (invisibleLines() == 0) return lineIndex;
    for (std::int64_t i = std::max<std::int64_t>(lineIndex, 0); i < Count(); ++i)
        if (lines[static_cast<std::size_t>(i)]->visible) return i;
    // When no visible line follows, falls back to the nearest visible one before; -1 only when
    // none is visible.
    return previousVisibleLine(lineIndex);
}

std::int64_t LineManager::previousVisibleLine(std::int64_t lineIndex) {
    if (invisibleLines() == 0) return lineIndex;
    for (std::int64_t i = std::min(lineIndex, Count() - 1); i >= 0; --i)
        if (lines[static_cast<std::size_t>(i)]->visible) return i;
    return -1;
}

std::int64_t LineManager::nextBlockEndLine(std::int64_t lineIndex, bool anyLine) const {
    const auto line = getLine(lineIndex);
    if (!line) return -1;
    if (!anyLine && !line->isBlockStart()) return -1;
    const BlockRule rule = line->BlockStartRule();
    std::int64_t depth = 0;
    for (std::int64_t i = lineIndex + 1; i < Count(); ++i) {
        const TextLine& other = *lines[static_cast<std::size_t>(i)];
        const bool starts = other.isBlockStart(rule);
        const bool ends = other.isBlockEnd(rule);
        if (depth == 0 && ends) return i;
        if (starts && !ends)
            ++depth;
        else if (ends && !starts)
            --depth;
    }
    return -1;
}

std::int64_t LineManager::previousBlockStartLine(std::int64_t lineIndex, bool anyLine) const {
    const auto line = getLine(lineIndex);
    if (!line) return -1;
    if (!anyLine && !line->isBlockEnd()) return -1;
    const BlockRule rule = line->BlockEndRule();
    // Mirrors nextBlockEndLine walking upward: inner ends raise the depth, and the first start at
    // depth 0 matches.
    std::int64_t depth = 0;
    for (std::int64_t i = lineIndex - 1; i >= 0; --i) {
        const TextLine& other = *lines[static_cast<std::size_t>(i)];
        const bool starts = other.isBlockStart(rule);
        const bool ends = other.isBlockEnd(rule);
        if (depth == 0 && starts) return i;
        if (ends && !starts)
            ++depth;
        else if (starts && !ends)
            --depth;
    }
    return -1;
}

std::int64_t LineManager::toggleLineFolding(std::int64_t lineIndex) {
    const auto line = getLine(lineIndex);
    // A block whose partner line is not found gives -1 and changes nothing.
    if (!line || (!line->isBlockStart() && !line->isBlockEnd())) return -1;
    std::int64_t start = 0;
    std::int64_t end = 0;
    BlockRule rule;
    if (line->isBlockStart()) {
        end = nextBlockEndLine(lineIndex, false);
        if (end < 0) return -1;
        start = lineIndex;
        rule = line->BlockStartRule();
    } else {
        start = previousBlockStartLine(lineIndex, false);
        if (start < 0) return -1;
        end = lineIndex;
        rule = line->BlockEndRule();
    }
    // The flag always lives on the start line, even when the end line was given; the start line
    // itself keeps its visibility.
    TextLine& startLine = *lines[static_cast<std::size_t>(start)];
    startLine.folded = !startLine.folded;
    const bool folding = startLine.folded;

    // Unfolding keeps nested blocks of the same rule that are folded themselves collapsed.
    std::vector<bool> shown{!folding};
    // Folding hides every line from start + 1 through end, the end line included. When unfolding,
    // shown is a stack of visibility per nesting level. A nested end line takes its block's
    // visibility before the pop, so it stays hidden inside a folded inner block. The base entry is
    // never popped, so an unmatched end cannot empty the stack.
    for (std::int64_t i = start + 1; i <= end && i < Count(); ++i) {
        TextLine& inner = *lines[static_cast<std::size_t>(i)];
        if (folding) {
            inner.visible = false;
        } else {
            inner.visible = shown.back();
            const bool starts = inner.isBlockStart(rule);
            const bool ends = inner.isBlockEnd(rule);
            if (starts && !ends)
                shown.push_back(inner.folded ? false : shown.back());
            else if (ends && !starts && shown.size() > 1)
                shown.pop_back();
        }
        platform::Thread::Yield();
    }
    // Marks the hidden count stale, which also drops the position caches at the next read.
    currentInvisibleLines = -1;
    NotifyLineCountChanged();
    return start;
}

void LineManager::foldAll() {
    for (std::int64_t i = 0; i < Count(); ++i) {
        const TextLine& line = *lines[static_cast<std::size_t>(i)];
        // Outer blocks fold first. Inner starts reached later are already hidden but still get the
        // folded flag, so a later unfold of the outer block keeps them collapsed.
        if (line.isBlockStart() && !line.folded) toggleLineFolding(i);
    }
}

void LineManager::unfoldAll() {
    // Taken before clearing, so a notice goes out only when the number of shown lines changed.
    const std::int64_t shownBefore = Count() - invisibleLines();
    for (const auto& line : lines) {
        line->folded = false;
        line->visible = true;
    }
    currentInvisibleLines = -1;
    if (Count() - invisibleLines() != shownBefore) NotifyLineCountChanged();
}

void LineManager::revealLine(std::int64_t lineIndex) {
    // Walks up from the line, unfolding each folded line it meets (the line itself included), and
    // stops at the first line that is then visible.
    for (std::int64_t i = std::min(lineIndex, Count() - 1); i >= 0; --i) {
        TextLine& line = *lines[static_cast<std::size_t>(i)];
        if (line.folded) toggleLineFolding(i);
        if (line.visible) return;
        platform::Thread::Yield();
    }
}

void LineManager::LineNeedsIndentation(std::int64_t lineIndex) {
    const auto line = getLine(lineIndex);
    if (!line) return;
    // IndentationFinished leaves first at Count() and last at -1, so the next call sets both
    // bounds to that line.
    mFirstLineForIndentation = std::min(mFirstLineForIndentation, lineIndex);
    mLastLineForIndentation = std::max(mLastLineForIndentation, lineIndex);
    line->NeedsIndentation = true;
}

void LineManager::LineIsIndented(std::int64_t lineIndex) {
    // The range shrinks only from the front; a line indented out of order leaves it as it is.
    if (lineIndex == mFirstLineForIndentation) mFirstLineForIndentation = lineIndex + 1;
}

void LineManager::IndentationFinished() {
    mFirstLineForIndentation = Count();
    mLastLineForIndentation = -1;
}

LineAttributesList LineManager::getAttributesOfLinesInRange(std::int64_t offset,
                                                            std::int64_t length) const {
    LineAttributesList attributes;
    for (const auto& line : linesInRange(offset, length)) {
        attributes.push_back(line->getAttributes());
        if (static_cast<std::int64_t>(attributes.size()) % LinesPerYield == 0)
            platform::Thread::Yield();
    }
    return attributes;
}

void LineManager::setAttributesOfLinesInRange(std::int64_t offset, std::int64_t length,
                                              const LineAttributesList& attributes) {
    const auto range = linesInRange(offset, length);
    // A record may hold fewer entries than the range has lines (a whole-text replacement
    // records none); the lines without an entry keep their own.
    const std::size_t count = std::min(range.size(), attributes.size());
    for (std::size_t i = 0; i < count; ++i) {
        // A null entry leaves its line's attributes alone.
        if (attributes[i]) range[i]->setAttributes(attributes[i]);
        if ((static_cast<std::int64_t>(i) + 1) % LinesPerYield == 0) platform::Thread::Yield();
    }
}

void LineManager::RemoveLineSymbols(std::int64_t first, std::int64_t last) {
    std::shared_ptr<RemovedSymbolLines> removed;
    // first is clamped to 0 and last to the final line. The list is made only when a line has
    // symbols, so otherwise no message goes out.
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= last && i < Count(); ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        if (!line->LineSymbols) continue;
        if (!removed) removed = std::make_shared<RemovedSymbolLines>();
        // shared() ties a loaded line to its block's count, which keeps the line alive while the
        // message is pending.
        removed->push_back(shared(line));
    }
    if (!removed) return;
    const MessageValue self = MessageType();
    auto message = std::make_shared<Message>(self, self);
    message->AddInfo(Message::KindKey, LineManagerMessage::LineSymbolsRemoved);
    message->AddInfo(Message::FirstArgumentKey, removed);
    // A range of up to three lines is sent at once; larger ones are queued.
    if (last - first <= 2)
        MessageCenter::sendMessage(message);
    else
        MessageCenter::queueMessage(message);
}
