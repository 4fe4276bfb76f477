// Text access, line queries, loading a whole text and the text change path.

#include <algorithm>

#include "editor/control/code_editor.h"
#include "editor/control/line_highlighter.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/modified_line_range_manager.h"
#include "editor/model/text_line.h"
#include "editor/model/text_placeholder.h"
#include "editor/model/undo_manager.h"
#include "editor/model/undoable_delete.h"
#include "editor/model/undoable_replace.h"

namespace {

// The first CR, LF or ETX from `from`, or npos. A plain loop: a pasted text can be 50 MB, and
// find_first_of looks each byte up in the set of three by a call of its own.
std::size_t findBreak(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r' || c == '\n' || c == '\x03') return at;
    }
    return std::string::npos;
}

// Every line end (CR LF, CR or LF) and every Chr(3) of the text as the delimiter. A text that
// already ends its lines so comes back as it is, without a copy.
std::string withDelimiter(std::string text, const std::string& delimiter) {
    const auto foreignAt = [&](std::size_t from) {
        for (std::size_t at = findBreak(text, from); at != std::string::npos;
             at = findBreak(text, at + 1)) {
            if (text.compare(at, delimiter.size(), delimiter) != 0) return at;
            // A lone CR or LF delimiter that is half of a CR LF is foreign too.
            if (delimiter == "\r" && at + 1 < text.size() && text[at + 1] == '\n') return at;
            at += delimiter.size() - 1;
        }
        return std::string::npos;
    };
    const std::size_t foreign = foreignAt(0);
    if (foreign == std::string::npos) return text;
    if (delimiter.size() == 1) {
        // Nothing grows: the text is rewritten where it lies, from the first line end to change.
        const char end = delimiter.front();
        const std::size_t size = text.size();
        std::size_t out = foreign;
        for (std::size_t i = foreign; i < size; ++i) {
            char c = text[i];
            if (c == '\r') {
                if (i + 1 < size && text[i + 1] == '\n') ++i;
                c = end;
            } else if (c == '\n' || c == '\x03') {
                c = end;
            }
            text[out++] = c;
        }
        text.resize(out);
        return text;
    }
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    std::size_t from = 0;
    for (std::size_t at = foreign; at != std::string::npos; at = findBreak(text, from)) {
        result.append(text, from, at - from);
        result += delimiter;
        from = at + (text.compare(at, 2, "\r\n") == 0 ? 2 : 1);
    }
    result.append(text, from, std::string::npos);
    return result;
}

// The dirty lines waiting before an edit, taken out of the set while the line list changes.
std::vector<DataRange> takeDirtyLines(ModifiedLineRangeManager& dirty) {
    std::vector<DataRange> waiting = dirty.Ranges();
    dirty.Clear();
    return waiting;
}

// Puts the waiting dirty lines back under their new indexes: lines after the edited line moved
// by delta. Lines inside the edited block land in or next to the block, which the edit marked
// anyway.
void restoreDirtyLines(ModifiedLineRangeManager& dirty, const std::vector<DataRange>& waiting,
                       std::int64_t editedLine, std::int64_t delta) {
    for (const DataRange& range : waiting) {
        std::int64_t first = range.Offset();
        std::int64_t end = range.EndOffset();
        if (first <= editedLine) {
            const std::int64_t kept = std::min(end, editedLine + 1);
            dirty.AddRange(first, kept - first);
            first = kept;
        }
        if (first < end) {
            const std::int64_t newFirst = std::max(first + delta, editedLine);
            const std::int64_t newEnd = std::max(end + delta, editedLine + 1);
            dirty.AddRange(newFirst, newEnd - newFirst);
        }
    }
}

}  // namespace

// --- Reading ---

std::string CodeEditor::Text() {
    const auto storage = TextStorage();
    return storage->getText(0, storage->Length());
}

std::string CodeEditor::Text(Int offset, Int length) {
    if (offset < 0 || length <= 0) return {};
    return TextStorage()->getText(offset, length);
}

CodeEditor::Int CodeEditor::TextLength() {
    return TextStorage()->Length();
}

CodeEditor::Int CodeEditor::LineCount() {
    return lines()->Count();
}

std::string CodeEditor::GetLine(Int line) {
    const auto textLine = lines()->getLine(line);
    if (!textLine) return {};
    return TextStorage()->getText(textLine->Offset(), textLine->Length());
}

CodeEditor::Int CodeEditor::LineOffset(Int line) {
    const auto textLine = lines()->getLine(line);
    return textLine ? textLine->Offset() : 0;
}

CodeEditor::Int CodeEditor::CharPosAtLineNum(Int line) {
    const auto textLine = lines()->getLine(line);
    return textLine ? textLine->Offset() : -1;
}

CodeEditor::Int CodeEditor::LineNumAtCharPos(Int offset) {
    return lines()->getLineNumberForOffset(offset, 0);
}

std::string CodeEditor::LineDelimiter() {
    return lines()->lineEnding;
}

// --- Loading a whole text ---

void CodeEditor::SetText(const std::string& text) {
    StopHighlighter();
    LinesLock lock(*this);
    loadingDocument = true;
    struct LoadingEnd {
        bool& loading;
        ~LoadingEnd() { loading = false; }
    } loadingEnd{loadingDocument};
    RepaintSuspension suspension(*this);
    mCaretline = 0;
    changeSelection(0, 0, false);

    const auto storage = TextStorage();
    const bool recordLoad = disableReset;
    const std::string oldText = recordLoad ? Text() : std::string();
    const Int caretBefore = mCaretPos;
    if (!recordLoad) UndoMgr()->Reset();
    disableReset = false;
    modifiedLines()->Clear();

    storage->setText(text);
    if (recordLoad) {
        // The record holds the text as the buffer took it (a byte-order mark dropped, invalid
        // bytes replaced), so undoing and redoing the load give exactly these characters.
        UndoMgr()->Push(std::make_shared<UndoableReplace>(
            std::static_pointer_cast<ICodeEditor>(shared_from_this()), 0,
            CodeEditorGlobals::CharacterCount(oldText), oldText,
            storage->getText(0, storage->Length()),
            std::vector<std::shared_ptr<TextLineAttributes>>{}, caretBefore, CurrentEventID));
    }
    const auto lineManager = lines();
    lineManager->setText(storage->Length());

    // Large texts are shown without folding. The next text that is not large gets folding
    // back once; from then on the host's own setting holds again.
    if (lineManager->Count() > LargeTextLineCount) {
        if (EnableLineFoldings()) {
            enableLineFoldingSetting = true;
            switchLineFoldings(false);
        }
    } else if (enableLineFoldingSetting) {
        enableLineFoldingSetting = false;
        switchLineFoldings(true);
    }

    if (events.TextChanged) events.TextChanged();
    Highlight();
    InvalidateAllLines();
    suspension.Release();
    loadingDocument = false;
    Redraw(false);
}

// --- Changing part of the text ---

void CodeEditor::Insert(Int offset, const std::string& text) {
    private_replace(offset, 0, text, true, -1, false, false);
}

void CodeEditor::Replace(Int offset, Int length, const std::string& text, bool markForIndentation) {
    private_replace(offset, length, text, markForIndentation, -1, false, false);
}

void CodeEditor::AppendText(const std::string& text) {
    Insert(TextLength(), text);
}

void CodeEditor::private_replace(Int offset, Int length, const std::string& text,
                                 bool markForIndentation, Int eventID, bool keepSelection,
                                 bool noBracketMatching) {
    changeText(offset, length, text, markForIndentation, eventID, keepSelection, noBracketMatching,
               true);
}

void CodeEditor::private_replaceVerbatim(Int offset, Int length, const std::string& text) {
    changeText(offset, length, text, true, -1, false, false, false);
}

void CodeEditor::changeText(Int offset, Int length, std::string text, bool markForIndentation,
                            Int eventID, bool keepSelection, bool noBracketMatching,
                            bool convertLineEnds) {
    if (mReadOnly) {
        if (mHost) mHost->Beep();
        return;
    }
    std::string converted;
    std::string oldText;
    // The record keeps the inserted text; inserted reads it there, or in converted without one.
    std::shared_ptr<UndoableReplace> record;
    const std::string* inserted = &converted;
    {
        LinesLock lock(*this);
        converted =
            convertLineEnds ? withDelimiter(std::move(text), LineDelimiter()) : std::move(text);
        const auto storage = TextStorage();
        const auto lineManager = lines();
        oldText = storage->getText(offset, length);
        // A range running past the end of the text ends there.
        const Int removed = CodeEditorGlobals::CharacterCount(oldText);
        // An undo or a redo records nothing: the lines' attributes would go unused.
        const auto attributes = UndoMgr()->IsUndoing()
                                    ? LineAttributesList{}
                                    : lineManager->getAttributesOfLinesInRange(offset, removed);
        if (eventID < 0) eventID = CurrentEventID;
        const Int caretBefore = mCaretPos;
        const Int editedLine = lineManager->getLineNumberForOffset(offset, 0);
        // The buffer refuses an offset outside the text; recorded only once it took the change,
        // so a refused change leaves no step to undo.
        const Int lengthBefore = storage->Length();
        storage->replace(offset, removed, converted);
        // What the buffer grew by tells the inserted characters without counting them again.
        const Int insertedLength = storage->Length() - lengthBefore + removed;
        // A replacement that changes nothing is no step to undo.
        if (!oldText.empty() || !converted.empty()) {
            record = std::make_shared<UndoableReplace>(
                std::static_pointer_cast<ICodeEditor>(shared_from_this()), offset, removed, oldText,
                std::move(converted), attributes, caretBefore, eventID);
            inserted = &record->text;
            UndoMgr()->Push(record);
        }
        updateLines(offset, removed, *inserted, markForIndentation, editedLine);

        if (!keepSelection) {
            changeSelection(offset + insertedLength, 0, false);
        } else {
            const Int d = insertedLength - removed;
            if (d != 0) {
                const Int m = std::min(insertedLength, removed);
                Int s = mSelStart;
                Int e = mSelStart + mSelLength;
                if (e >= offset + m) e = std::max(offset, e + d);
                if (s >= offset + m) s = std::max(offset, s + d);
                changeSelection(s, std::max<Int>(0, e - s), false);
            }
        }
    }
    Highlight();
    if (UndoMgr()->IsUndoing()) return;
    HandleTextChanged();
    if (!oldText.empty() && events.TextRemoved) events.TextRemoved(offset, oldText);
    if (events.TextInserted) events.TextInserted(offset, *inserted);
    if (noBracketMatching) return;
    if (inserted->size() <= 4 && CodeEditorGlobals::CharacterCount(*inserted) <= 1 &&
        IsBlockChar(*inserted) && HighlightMatchingBrackets) {
        if (std::string(")]}").find(*inserted) != std::string::npos)
            HighlightOpeningBlock(*inserted, offset);
        else
            HighlightClosingBlock(*inserted, offset);
    }
}

void CodeEditor::private_remove(Int offset, Int length, bool moveCaretBack) {
    LinesLock lock(*this);
    if (mReadOnly) {
        if (mHost) mHost->Beep();
        return;
    }
    if (length == 0) return;
    const auto storage = TextStorage();
    const Int from = std::max<Int>(offset, 0);
    // The buffer refuses a start outside the text; so does this path, quietly.
    if (from > storage->Length()) return;
    const std::string oldText = storage->getText(from, length);
    const Int removed = CodeEditorGlobals::CharacterCount(oldText);
    const auto lineManager = lines();
    const auto attributes = lineManager->getAttributesOfLinesInRange(from, removed);
    const Int editedLine = lineManager->getLineNumberForOffset(from, 0);
    if (!storage->remove(offset, removed)) return;
    if (events.TextRemoved) events.TextRemoved(offset, oldText);
    UndoMgr()->Push(std::make_shared<UndoableDelete>(
        std::static_pointer_cast<ICodeEditor>(shared_from_this()), offset, removed, oldText,
        attributes, mCaretPos, CurrentEventID));
    updateLines(offset, removed, "", true, editedLine);
    if (moveCaretBack) changeSelection(mSelStart - length, 0, false);
    Highlight();
    HandleTextChanged();
}

void CodeEditor::updateLines(Int offset, Int removed, const std::string& inserted,
                             bool markForIndentation, Int editedLine) {
    const auto lineManager = lines();
    const auto dirty = modifiedLines();
    // Lines added or removed move the dirty lines after them: the set holds indexes.
    const Int linesBefore = lineManager->Count();
    const auto waiting = takeDirtyLines(*dirty);
    mUpdatingLines = true;
    mCaretLineToHighlight = -1;
    try {
        if (inserted.empty() && removed > 0)
            lineManager->remove(offset, removed);
        else
            lineManager->replace(offset, removed, inserted, markForIndentation);
    } catch (...) {
        mUpdatingLines = false;
        throw;
    }
    mUpdatingLines = false;
    restoreDirtyLines(*dirty, waiting, editedLine, lineManager->Count() - linesBefore);
    followCaretLine();
    const Int caretLine = mCaretLineToHighlight;
    mCaretLineToHighlight = -1;
    if (caretLine >= 0 && HighLighterTaskBusy()) mHighlighter->HighlightLine(caretLine);
}

void CodeEditor::followCaretLine() {
    const auto lineManager = lines();
    const Int caret = std::clamp<Int>(mCaretPos, 0, TextStorage()->Length());
    const Int line = lineManager->getLineNumberForOffset(caret, 0);
    if (line == mCaretline) return;
    InvalidateLine(mCaretline);
    mCaretline = line;
    InvalidateLine(mCaretline);
}

void CodeEditor::HandleTextChanged() {
    if (ClearHighlightedRangesOnTextChange) ClearHighlightedCharacterRanges();
    if (events.TextChanged) events.TextChanged();
}

void CodeEditor::DeleteChars(bool forward) {
    const auto lineManager = lines();
    if (const auto caretLine = lineManager->getLine(mCaretline);
        caretLine && caretLine->HasPlaceholders()) {
        // The placeholder that holds the character the key removes, its first one included.
        const Int removing = (forward ? mCaretPos : mCaretPos - 1) - caretLine->Offset();
        for (const auto& placeholder : caretLine->placeholders) {
            if (placeholder->Offset() <= removing && removing < placeholder->EndOffset()) {
                changeSelection(caretLine->Offset() + placeholder->Offset(), placeholder->Length(),
                                false);
                break;
            }
        }
    }
    if (mSelLength > 0) {
        private_replace(mSelStart, mSelLength, "", true, -1, false, false);
        return;
    }
    const bool alt = mHost && mHost->Modifiers().alt;
    Int n = 1;
    if (!forward) {
        if (alt) n = mCaretPos - previousNonAlpha(mCaretPos);
    } else {
        if (mCaretPos >= TextLength()) return;
        if (alt) n = nextNonAlpha(mCaretPos) - mCaretPos;
    }
    // One key never takes half of a CR LF, which would leave a stray line end behind.
    if (const Int edge = forward ? mCaretPos + n : mCaretPos - n; splitsLineDelimiter(edge)) ++n;
    if (mKeepEntireTextIndented && !IndentVisually()) {
        const std::u32string lineText = CodeEditorGlobals::ToUtf32(GetLine(mCaretline));
        const Int column = CaretColumn();
        const std::u32string before = lineText.substr(
            0, static_cast<std::size_t>(std::clamp<Int>(column, 0, Int(lineText.size()))));
        const bool onlyBlanks = before.find_first_not_of(U" \t") == std::u32string::npos;
        if (onlyBlanks) {
            const std::string delimiter = LineDelimiter();
            if (!forward) {
                // The white space before the caret and the whole line end before it go
                // together, joining the line to the previous one. At the line's start there
                // is no white space to take, and the scan would find the line end before
                // the previous line.
                if (column > 0)
                    n = mCaretPos - previousLineDelimiter(mCaretPos) +
                        static_cast<Int>(delimiter.size());
            } else if (column >= 0 && column < static_cast<Int>(lineText.size())) {
                const char32_t c = lineText[static_cast<std::size_t>(column)];
                if (delimiter.find(static_cast<char>(c)) == std::string::npos &&
                    (c == U' ' || c == U'\t')) {
                    if (mHost) mHost->Beep();
                    return;
                }
            }
        }
    }
    if (!forward)
        private_remove(mSelStart - n, n, true);
    else
        private_remove(mSelStart, n, false);
}
