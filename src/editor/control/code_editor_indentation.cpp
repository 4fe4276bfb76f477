// Indentation by the block rules: the one-line step, the passes over lines, Tab and Shift-Tab
// over a selection, and the two indentation properties.

#include <algorithm>

#include "editor/control/code_editor.h"
#include "editor/control/syntax_definition_adapter.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/text_line.h"
#include "editor/model/undo_manager.h"
#include "editor/model/undoable_replace.h"
#include "editor/syntax/highlight_definition.h"
#include "platform/files.h"
#include "platform/thread.h"

namespace {

constexpr std::int64_t IndentStringLength = 256;

bool isLeadingBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\v' || c == U'\f';
}

// Counts the blanks at the start of text. For U"\t\t x" it returns 3, and for an empty or
// all-blank text it returns the whole size.
std::size_t leadingBlanks(std::u32string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isLeadingBlank(text[n])) ++n;
    return n;
}

}  // namespace

// The rewrites of one indentation pass. Each goes into the buffer, the undo history and its
// own line at once, as the change path would put it; the offsets of the lines after it, the
// change messages and the change events follow for all rewrites together when the pass ends.
// So a pass over a whole text costs one walk over the line list, not one per line.
class IndentRewrites {
public:
    using Int = std::int64_t;

    // Copies the selection as a start and an end, plus the caret, so that apply can shift them
    // after each rewrite. finish writes them back to the editor only when they differ from the
    // editor's own.
    explicit IndentRewrites(CodeEditor& editor)
        : mEditor(editor),
          mLines(editor.lines()),
          mStorage(editor.TextStorage()),
          mSelStart(editor.mSelStart),
          mSelEnd(editor.mSelStart + editor.mSelLength),
          mCaret(editor.mCaretPos) {}

    // Replaces the first count bytes of the line with text. A read-only editor beeps and changes
    // nothing, and a missing line is skipped.
    void apply(Int lineIndex, Int count, const std::string& text) {
        if (mEditor.mReadOnly) {
            if (mEditor.mHost) mEditor.mHost->Beep();
            return;
        }
        const auto line = mLines->getLine(lineIndex);
        if (!line) return;
        const Int offset = line->Offset();
        // count is a byte count into the buffer, while removed and inserted are character counts,
        // used for the line length and the selection shift.
        const std::string oldText = mStorage->getText(offset, count);
        const Int removed = CodeEditorGlobals::CharacterCount(oldText);
        const Int inserted = CodeEditorGlobals::CharacterCount(text);
        mStorage->replace(offset, removed, text);
        // A rewrite of empty by empty pushes no undo step, but it is still recorded below and
        // reported by finish.
        if (!oldText.empty() || !text.empty()) {
            mEditor.UndoMgr()->Push(std::make_shared<UndoableReplace>(
                std::static_pointer_cast<ICodeEditor>(mEditor.shared_from_this()), offset, count,
                oldText, text, LineAttributesList{line->getAttributes()}, mCaret,
                mEditor.CurrentEventID));
        }
        mLines->RemoveLineSymbols(lineIndex, lineIndex);
        line->SetLength(line->Length() - removed + inserted);
        line->InvalidateWords();
        // The line starts keep this shift pending for the lines after it, so the pass stays
        // one walk over the list.
        mLines->fixOffsets(lineIndex + 1, line->EndOffset());
        // Kept in call order: finish walks them forward for the change notices and events, and
        // backward for the joins.
        mRewrites.push_back({lineIndex, offset, oldText, text});

        // The selection moves with the text.
        const Int d = inserted - removed;
        if (d != 0) {
            const Int m = std::min(inserted, removed);
            const auto moved = [&](Int position) {
                return position >= offset + m ? std::max(offset, position + d) : position;
            };
            // The caret follows whichever selection end it sat on. It is computed first, so the
            // comparison sees the old mSelEnd.
            mCaret = mCaret == mSelEnd ? moved(mSelEnd) : moved(mSelStart);
            mSelEnd = moved(mSelEnd);
            mSelStart = moved(mSelStart);
        }
    }

    // Makes the line list whole, then reports every rewrite as the change path reports it.
    void finish() {
        // Runs at most once, so the error path and the normal end of runIndentationPass cannot
        // report the same pass twice.
        if (mFinished) return;
        mFinished = true;
        if (mRewrites.empty()) return;
        Int runStart = mRewrites.front().line;
        Int runEnd = runStart;
        for (const Rewrite& rewrite : mRewrites) {
            if (rewrite.line > runEnd + 1) {
                mLines->NotifyLineChangedRange(runStart, runEnd - runStart + 1);
                runStart = rewrite.line;
            }
            runEnd = std::max(runEnd, rewrite.line);
        }
        mLines->NotifyLineChangedRange(runStart, runEnd - runStart + 1);
        // The joins come after the change notices and before the lengths are rescanned.
        joinLineEnds();
        mLines->rescanLengths();
        // A selection whose end moved before its start is passed on with length 0.
        if (mSelStart != mEditor.mSelStart || mSelEnd != mEditor.mSelStart + mEditor.mSelLength)
            mEditor.changeSelection(mSelStart, std::max<Int>(0, mSelEnd - mSelStart), false);
        mEditor.Highlight();
        // Highlight runs even while undoing; only the text-change handling and the events below
        // are skipped then.
        if (mEditor.UndoMgr()->IsUndoing()) return;
        // Each rewrite gets one HandleTextChanged and its own events, in the order applied.
        // TextRemoved is sent only when text was taken away; TextInserted is always sent.
        for (const Rewrite& rewrite : mRewrites) {
            mEditor.HandleTextChanged();
            if (!rewrite.oldText.empty() && mEditor.events.TextRemoved)
                mEditor.events.TextRemoved(rewrite.offset, rewrite.oldText);
            if (mEditor.events.TextInserted)
                mEditor.events.TextInserted(rewrite.offset, rewrite.newText);
        }
    }

private:
    // A rewrite that took every blank from between the lone CR ending the line above and the
    // LF ending its own line left one CR LF, which ends one line. The change path joins such
    // lines; the pass joins them once its lines are whole, from the last so that the earlier
    // indexes still hold.
    void joinLineEnds() {
        for (auto rewrite = mRewrites.rbegin(); rewrite != mRewrites.rend(); ++rewrite) {
            const auto line = mLines->getLine(rewrite->line);
            const auto above = mLines->getLine(rewrite->line - 1);
            // Only a line with text, whose upper neighbour ends in a one-character delimiter, can
            // form the CR LF pair.
            if (!line || !above || above->delimiterLength != 1 || line->Length() == 0) continue;
            const Int offset = line->Offset();
            if (mStorage->getCharacterAt(offset - 1) == U'\r' &&
                mStorage->getCharacterAt(offset) == U'\n')
                mLines->replace(offset, 0, "", false);
        }
    }

    // One applied rewrite: the line index, the buffer offset at that moment, and the old and new
    // text for the events.
    struct Rewrite {
        Int line;
        Int offset;
        std::string oldText;
        std::string newText;
    };

    CodeEditor& mEditor;
    std::shared_ptr<LineManager> mLines;
    std::shared_ptr<GapBuffer> mStorage;
    std::vector<Rewrite> mRewrites;
    // The first line whose offset still waits for the rewrites above it; 0: none.
    Int mSelStart;
    Int mSelEnd;
    Int mCaret;
    bool mFinished = false;
};

// A pass started inside another pass joins the outer one, so only the outermost collects and
// finishes. On an exception, the rewrites are still finished with the event handlers emptied, the
// handlers are put back and the exception is rethrown. A second failure inside finish is dropped.
void CodeEditor::runIndentationPass(const std::function<void()>& pass) {
    if (mIndentRewrites) {
        pass();
        return;
    }
    IndentRewrites rewrites(*this);
    // The collector lives on this stack frame. It is detached on both exits before finish, so a
    // handler called from finish that rewrites a line goes straight through private_replace.
    mIndentRewrites = &rewrites;
    try {
        pass();
    } catch (...) {
        mIndentRewrites = nullptr;
        // The line list must be whole whatever failed; the handlers hear of it no more.
        const CodeEditorEvents kept = events;
        events = {};
        try {
            rewrites.finish();
        } catch (...) {
        }
        events = kept;
        throw;
    }
    mIndentRewrites = nullptr;
    rewrites.finish();
}

// Inside a pass the rewrite is collected. Otherwise it goes through private_replace at the line's
// offset right away, under the current event ID.
void CodeEditor::rewriteLineStart(Int lineIndex, Int count, const std::string& text) {
    if (mIndentRewrites) {
        mIndentRewrites->apply(lineIndex, count, text);
        return;
    }
    const auto line = lines()->getLine(lineIndex);
    if (!line) return;
    private_replace(line->Offset(), count, text, false, CurrentEventID, true, true);
}

// Converts the syntax definition once and caches the result with the pointer it came from. A
// different definition, or none, is converted again on the next call.
ISyntaxDefinition* CodeEditor::indentationRules() {
    if (mIndentRulesFor != mSyntaxDefinition.get()) {
        mIndentRules = AsSyntaxDefinition(mSyntaxDefinition);
        mIndentRulesFor = mSyntaxDefinition.get();
    }
    return mIndentRules.get();
}

// Builds the run lazily: one tab doubled eight times is 2^8 = 256 tabs, matching
// IndentStringLength. A count below 1 gives an empty string, and 3 gives three tabs.
std::string CodeEditor::indentStr(Int count) {
    if (mIndentString.empty()) {
        // One tab doubled eight times.
        std::string run(1, '\t');
        for (int i = 0; i < 8; ++i) run += run;
        mIndentString = std::move(run);
    }
    if (count < 1) return {};
    return mIndentString.substr(0, static_cast<std::size_t>(std::min(count, IndentStringLength)));
}

// Strips the leading blanks of every line and writes each CR, LF or CR LF as the platform line
// end; blanks inside a line stay. "  a\r\n\tb" becomes "a", the line end, then "b". Yields after
// each line end.
std::string CodeEditor::LTrimLines(const std::string& text) {
    const std::string lineEnd(platform::EndOfLine);
    std::string result;
    result.reserve(text.size());
    bool atLineStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += lineEnd;
            atLineStart = true;
            platform::Thread::Yield();
            continue;
        }
        if (atLineStart && (c == ' ' || c == '\t' || c == '\v' || c == '\f')) continue;
        atLineStart = false;
        result += c;
    }
    return result;
}

// Computes and applies one line's indentation. It returns true when the indent, the indentation
// state or the text changed, and also for a missing line. carried hands the state out to the next
// line's call, so a pass keeps one optional for all its lines. Without a syntax definition the
// indent is zeroed and false is returned.
bool CodeEditor::private_indentline(Int lineIndex, bool replaceMode,
                                    std::optional<std::string>& carried) {
    const auto lineManager = lines();
    auto line = lineManager->getLine(lineIndex);
    if (!line) return true;
    if (!mSyntaxDefinition) {
        line->setIndent(0);
        return false;
    }
    // Restored at the end, so the indentation rewrite alone does not leave the line marked.
    const bool wasDirty = line->isDirty;
    const auto storage = TextStorage();
    const std::string delimiter = LineDelimiter();
    std::string lineText = storage->getText(line->Offset(), line->Length());
    if (!delimiter.empty() && lineText.size() >= delimiter.size() &&
        lineText.compare(lineText.size() - delimiter.size(), delimiter.size(), delimiter) == 0)
        lineText.resize(lineText.size() - delimiter.size());
    const std::u32string characters = CodeEditorGlobals::ToUtf32(lineText);
    Int ws = static_cast<Int>(leadingBlanks(characters));
    const std::string trimmedText =
        CodeEditorGlobals::FromUtf32(std::u32string_view(characters).substr(std::size_t(ws)));
    const bool visually = IndentVisually();

    bool rewritten = false;
    // Visual indentation draws the indent instead of storing it, so replace mode takes the stored
    // blanks out of the text.
    if (replaceMode && ws > 0 && visually) {
        // Opens an event ID when none is open, so the rewrites of a pass share it.
        if (CurrentEventID < 1) CurrentEventID = Ticks();
        rewriteLineStart(lineIndex, ws, "");
        line = lineManager->getLine(lineIndex);
        if (!line) return true;
        lineText = trimmedText;
        ws = 0;
        rewritten = true;
    }

    // A state carried from the line above in this pass wins over the one stored on the line.
    const std::string stateIn = carried ? *carried : line->IndentationStateIn();
    line->UpdateIndentationState(indentationRules(), stateIn, trimmedText);
    bool changed = line->ChangedIndentStateAndReset() || rewritten;
    carried = line->IndentationStateOut();

    // Visual indents are in pixels and text indents in tab levels, so a step of 1 adds
    // IndentPixels or one tab.
    const Int unit = visually ? IndentPixels : 1;
    Int newIndent = 0;
    if (line->isBlockEnd()) {
        Int reference = lineManager->previousBlockStartLine(lineIndex, false);
        if (reference < 0) reference = lineIndex == 0 ? 0 : lineIndex - 1;
        const auto referenceLine = lineManager->getLine(reference);
        newIndent = referenceLine ? referenceLine->indent() : 0;
    } else if (lineIndex > 0) {
        const auto previous = lineManager->getLine(lineIndex - 1);
        const Int continuation = mSyntaxDefinition->IsLineContinuation(
            storage->getText(previous->Offset(), previous->Length()));
        std::shared_ptr<TextLine> reference = previous;
        Int step = 0;
        if (continuation > 0) {
            if (previous->isContinuedFromLine < 0) {
                step = continuation;
                line->isContinuedFromLine = lineIndex - 1;
            } else {
                line->isContinuedFromLine = previous->isContinuedFromLine;
            }
        } else {
            if (previous->isContinuedFromLine < 0)
                step = previous->blockIndentation();
            else
                reference = lineManager->getLine(previous->isContinuedFromLine);
            line->isContinuedFromLine = -1;
        }
        newIndent = (reference ? reference->indent() : 0) + step * unit;
    }
    // NeedsIndentation forces a reported change even when the value is unchanged.
    if (newIndent != line->indent() || line->NeedsIndentation) {
        line->setIndent(newIndent);
        changed = true;
    }

    // Visual mode ends here, since the indent lives in the line and the text keeps its blanks.
    if (visually) {
        line->isDirty = wasDirty;
        return changed;
    }
    // old holds the current leading blanks. Replace mode swaps them for indent tabs, while insert
    // mode puts the tabs before them: with indent 2 and old " ", replace gives two tabs and insert
    // gives two tabs then the space.
    const std::string old = CodeEditorGlobals::FromUtf32(
        std::u32string_view(CodeEditorGlobals::ToUtf32(lineText)).substr(0, std::size_t(ws)));
    const std::string wanted =
        replaceMode ? indentStr(line->indent()) : indentStr(line->indent()) + old;
    if (wanted == old) return changed;
    if (CurrentEventID <= 0) CurrentEventID = Ticks();
    rewriteLineStart(lineIndex, ws, wanted);
    // Fetched again after the rewrite instead of reusing line, so the flag lands on the object the
    // list now holds for this index.
    if (const auto rewrittenLine = lineManager->getLine(lineIndex))
        rewrittenLine->isDirty = wasDirty;
    return true;
}

void CodeEditor::ReindentText() {
    // With no lines the range is 0 to -1, and the pass visits nothing.
    ReindentText(0, LineCount() - 1);
}

// Stops a running highlighter and reindents in replace mode under one lock and one repaint
// suspension. Highlighting restarts when any line changed or when it had been running.
void CodeEditor::ReindentText(Int firstLine, Int lastLine) {
    // A waiting run could only take turns with the pass, never the lines; it goes on after.
    const bool highlighting = HighLighterTaskBusy();
    if (highlighting) StopHighlighter();
    LinesLock lock(*this);
    if (CurrentEventID < 1) CurrentEventID = Ticks();
    RepaintSuspension suspension(*this);
    bool anyChanged = false;
    runIndentationPass([&] {
        std::optional<std::string> carried;
        const auto lineManager = lines();
        for (Int i = firstLine; i <= lastLine; ++i) {
            if (private_indentline(i, true, carried)) {
                InvalidateLine(i);
                anyChanged = true;
            }
            // Every line in the range is reported as indented, whether it changed or not.
            lineManager->LineIsIndented(i);
            platform::Thread::Yield();
        }
    });
    suspension.Release();
    if (anyChanged || highlighting) Highlight();
}

void CodeEditor::updateIndentation() {
    if (!mKeepEntireTextIndented) return;
    LinesLock lock(*this);
    const bool visually = IndentVisually();
    const auto lineManager = lines();
    runIndentationPass([&] {
        std::optional<std::string> carried;
        for (Int i = std::max<Int>(lineManager->FirstLineForIndentation(), 0);; ++i) {
            if (i >= lineManager->Count()) break;
            const bool changed = private_indentline(i, !visually, carried);
            if (!changed && lineManager->LastLineForIndentation() < i) break;
            // Text mode repaints each visited line; visual mode repaints none here.
            if (!visually) InvalidateLine(i);
            platform::Thread::Yield();
        }
    });
    lineManager->IndentationFinished();
}

// add puts one tab before each line; removing takes only a leading tab, so a line starting with
// spaces is left alone. Highlighting restarts whenever any line was visited.
void CodeEditor::IndentLines(Int firstLine, Int lastLine, bool add) {
    const bool highlighting = HighLighterTaskBusy();
    if (highlighting) StopHighlighter();
    LinesLock lock(*this);
    if (CurrentEventID < 1) CurrentEventID = Ticks();
    RepaintSuspension suspension(*this);
    bool handled = false;
    runIndentationPass([&] {
        const auto lineManager = lines();
        const auto storage = TextStorage();
        for (Int i = firstLine; i <= lastLine; ++i) {
            const auto line = lineManager->getLine(i);
            if (!line) continue;
            if (add)
                rewriteLineStart(i, 0, "\t");
            else if (line->Length() > 0 && storage->getCharacterAt(line->Offset()) == U'\t')
                rewriteLineStart(i, 1, "");
            // Marked also where no tab was there to take away.
            lineManager->getLine(i)->isDirty = true;
            handled = true;
            platform::Thread::Yield();
        }
    });
    suspension.Release();
    if (handled || highlighting) Highlight();
}

// Only a real change reindents the whole text.
void CodeEditor::SetIndentVisually(bool value) {
    if (value == mIndentVisually) return;
    mIndentVisually = value;
    ReindentText();
}

// Only a real change reindents the whole text.
void CodeEditor::SetKeepEntireTextIndented(bool value) {
    if (value == mKeepEntireTextIndented) return;
    mKeepEntireTextIndented = value;
    ReindentText();
}
