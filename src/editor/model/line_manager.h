#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/gap_buffer.h"
#include "editor/model/line_slot.h"
#include "editor/model/line_starts.h"
#include "editor/model/message_value.h"
#include "editor/model/text_line.h"
#include "editor/model/text_line_attributes.h"

class LineBlock;

// The lines whose document symbols go, as carried under key 2 of a LineSymbolsRemoved message.
using RemovedSymbolLines = std::vector<std::shared_ptr<TextLine>>;

// The editor's text, held in a gap buffer, indexed as an ordered list of lines (each a range
// of the buffer with its delimiter). It rebuilds the list when a text is loaded, brings it up
// to date after every change of the buffer, tracks the longest line, folds and unfolds blocks,
// and announces its changes as messages whose type and sender are the manager itself
// (MessageType()). It takes no lock: callers hold a LinesLock.
class LineManager {
public:
    LineManager(std::shared_ptr<GapBuffer> storage, std::int64_t tabWidth);
    virtual ~LineManager() = default;
    LineManager(const LineManager&) = delete;
    LineManager& operator=(const LineManager&) = delete;

    // The type and sender of this manager's messages, for registering with MessageCenter.
    MessageValue MessageType() const { return MessageValue::Identity(this); }

    // --- Line index and edits ---

    // Rebuilds every line from the buffer, which now holds a text of that length.
    void setText(std::int64_t length);
    // Brings the lines up to date after the buffer's range (offset, length) of the old text was
    // replaced by text. userEdit marks a change the user made (not automatic indentation).
    void replace(std::int64_t offset, std::int64_t length, const std::string& text, bool userEdit);
    void insert(std::int64_t offset, const std::string& text, bool userEdit) {
        replace(offset, 0, text, userEdit);
    }
    void remove(std::int64_t offset, std::int64_t length) { replace(offset, length, "", true); }
    void clear();
    // Makes lines for a range of the buffer at index start; returns how many were made.
    std::int64_t createLines(std::int64_t start, std::int64_t offset, std::int64_t length,
                             std::int64_t indent, std::int64_t continuation, bool markDirty);
    void appendLine(std::shared_ptr<TextLine> line);
    void insertLine(std::int64_t index, std::shared_ptr<TextLine> line);
    void removeLine(std::int64_t index);
    // Takes out the lines from index from up to, not including, index to; negative from and
    // to below 1 count from the end (to = 0: up to the end).
    void RemoveLineSlice(std::int64_t from, std::int64_t to);
    void fixOffsets(std::int64_t first, std::int64_t offset);
    std::int64_t getNumberOfAffectedLines(std::int64_t lineIndex, std::int64_t offset,
                                          std::int64_t length) const;

    std::int64_t Count() const { return static_cast<std::int64_t>(lines.size()); }
    // Where the segments of a line of the loaded text get their room, or nullptr for a line
    // made later.
    SegmentArena* SegmentArenaFor(const TextLine& line) const;
    // The line with its Offset brought up to date. The starts of the lines after an edit move
    // only in the manager's own array, so a line kept across an edit is read again through
    // getLine (or linesInRange) before its Offset is used.
    std::shared_ptr<TextLine> getLine(std::int64_t index) const;
    // getLine without a shared pointer, for a caller that holds the lines and keeps the
    // line no longer than that; nullptr out of range.
    TextLine* lineInPlace(std::int64_t index) const {
        return index < 0 || index >= Count() ? nullptr : &lineAt(index);
    }
    // The last line starting at or before the offset; -1 without lines or for a negative one.
    std::int64_t findLineNumberForOffset(std::int64_t offset) const;
    // As above, with the rule for the end of the text: 0 for offset 0, and for offset =
    // TextLength + length the last line, or one past it when the last line has a delimiter.
    std::int64_t getLineNumberForOffset(std::int64_t offset, std::int64_t length) const;
    std::vector<std::shared_ptr<TextLine>> linesInRange(std::int64_t offset,
                                                        std::int64_t length) const;

    std::shared_ptr<TextLine> getLongestLine() const;
    std::int64_t LongestLineIdx() const { return longestLineIndex; }
    void rescanLengths();

    void MarkAllLinesAsChanged() { NotifyLineChangedRange(0, Count()); }
    void NotifyLineChangedRange(std::int64_t first, std::int64_t count);
    void NotifyLineCountChanged();
    void NotifyMaxLineLengthChanged(std::int64_t index);

    std::int64_t TabWidth() const { return mTabwidth; }
    void SetTabWidth(std::int64_t width);

    // --- Folding, visibility, indentation ranges ---

    // Empties both caches and counts the hidden lines.
    std::int64_t calcInvisibleLines();
    std::int64_t invisibleLines();
    void clearDirtyLines();
    void foldAll();
    void unfoldAll();
    // Folds or unfolds the block at the line; the block's start line, or -1.
    std::int64_t toggleLineFolding(std::int64_t lineIndex);
    void revealLine(std::int64_t lineIndex);
    // The line shown at a visible position, and the visible position of a line.
    std::int64_t getNumberOfLinesNeededToView(std::int64_t visiblePosition);
    std::int64_t getNumberOfVisibleLinesUpToLine(std::int64_t lineIndex);
    std::int64_t nextVisibleLine(std::int64_t lineIndex);
    std::int64_t previousVisibleLine(std::int64_t lineIndex);
    // anyLine skips the test that the line itself starts (ends) a block.
    std::int64_t nextBlockEndLine(std::int64_t lineIndex, bool anyLine) const;
    std::int64_t previousBlockStartLine(std::int64_t lineIndex, bool anyLine) const;

    std::int64_t FirstLineForIndentation() const { return mFirstLineForIndentation; }
    std::int64_t LastLineForIndentation() const { return mLastLineForIndentation; }
    void LineNeedsIndentation(std::int64_t lineIndex);
    void LineIsIndented(std::int64_t lineIndex);
    void IndentationFinished();

    LineAttributesList getAttributesOfLinesInRange(std::int64_t offset, std::int64_t length) const;
    // Gives the lines of the range their attributes back, entry i to the i-th line; lines
    // beyond the end of the list keep their own.
    void setAttributesOfLinesInRange(std::int64_t offset, std::int64_t length,
                                     const LineAttributesList& attributes);
    // Announces the lines of the range that carry document symbols (LineSymbolsRemoved).
    void RemoveLineSymbols(std::int64_t first, std::int64_t last);

    // The document's line delimiter: CR, LF or CR LF.
    std::string lineEnding = "\r";
    // The lock that every LinesLock enters; made by the first one.
    std::shared_ptr<std::recursive_mutex> linesLock;

protected:
    // A yield costs more than a line's own work: walks over many lines yield once per this
    // many, which keeps the other threads going without multiplying the time on a large text.
    static constexpr std::int64_t LinesPerYield = 1024;

    std::int64_t TextLength() const;

    std::int64_t currentInvisibleLines = -1;
    // Loaded lines by address into loadedLines, the others held by the list.
    std::vector<LineSlot> lines;
    // The start of every line: the lines' own offsets are brought up to date from it when
    // they are handed out (getLine, linesInRange).
    LineStarts starts;
    std::int64_t longestLineIndex = 0;
    std::int64_t longestLineLength = 0;
    std::map<std::int64_t, std::int64_t> neededCache;
    bool needsLongestRescan = false;
    std::shared_ptr<GapBuffer> TextStorage;
    std::map<std::int64_t, std::int64_t> visibleCache;
    // The block the lines of the loaded text were made in.
    std::shared_ptr<LineBlock> loadedLines;
    // The blocks of lines that large insertions made, while the list holds any of their lines.
    std::vector<std::shared_ptr<LineBlock>> insertedLines;

    // Makes the lines of a whole text whose line ends the buffer found when it loaded it.
    void createLoadedLines(const std::vector<GapBuffer::LineEnd>& lineEnds, std::int64_t length);
    // The line at a valid index, its offset brought up to date.
    TextLine& lineAt(std::int64_t index) const;
    // The entry of the list as a shared pointer, its offset left as it is.
    std::shared_ptr<TextLine> shared(const LineSlot& slot) const {
        return slot.IsOwned() ? slot.Share(loadedLines) : slot.Share(blockHolding(slot.get()));
    }
    // The block the line was made in, or an empty pointer for a line allocated on its own.
    const std::shared_ptr<LineBlock>& blockHolding(const TextLine* line) const;

private:
    // The entries [from, to) leave the list: a block of inserted lines none of which stays
    // listed is let go.
    void unlistLines(std::int64_t from, std::int64_t to);
    // Keeps the visibility caches true to the list when lines come or go while some are
    // hidden.
    void listChanged();
    // The line that a change re-creates must not unfold by accident: true when its new text
    // is still one line ending with a delimiter, so the fold can stay on it.
    bool staysOneLine(std::int64_t offset, std::int64_t length) const;
    // The offset lies between the CR and the LF ending the line.
    bool insidePair(std::int64_t lineIndex, std::int64_t offset) const;
    // The change at the start of the line puts an LF right after the lone CR ending the line
    // above, which the two now end together. The buffer holds the new text.
    bool joinsPreviousLine(std::int64_t lineIndex, std::int64_t offset,
                           const std::string& text) const;

    std::int64_t mFirstLineForIndentation = 0;
    std::int64_t mLastLineForIndentation = 0;
    std::int64_t mTabwidth = 0;
};
