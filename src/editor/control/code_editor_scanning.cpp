// Character scans and bracket matching.

#include <algorithm>

#include "editor/control/code_editor.h"
#include "editor/model/char_selection.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "editor/syntax/regular_expression.h"
#include "platform/thread.h"

namespace {

// The two strings pair by index: the character at position i of one is the partner of the one at
// position i of the other. IsBlockChar and both partner searches depend on that alignment and on
// each string holding three brackets.
constexpr const char* OpeningBrackets = "([{";
constexpr const char* ClosingBrackets = ")]}";
// Characters read at a time by the bracket searches.
constexpr std::int64_t BracketScanWindow = 4096;

}  // namespace

// --- Character scans ---

bool CodeEditor::matchesRegex(const std::string& pattern, const std::string& text) {
    // The regular expression is built on first use and recompiled only when the pattern differs
    // from the last one. Repeated calls with one pattern reuse it; alternating patterns recompile
    // on each call.
    if (!mMatchRegex) mMatchRegex = std::make_unique<RegularExpression>();
    if (mMatchRegex->Pattern() != pattern) mMatchRegex->SetPattern(pattern);
    return mMatchRegex->Matches(CodeEditorGlobals::ToInternalEncoding(text));
}

// Tests the character at boundary - 1 and returns boundary, the offset just after the match. For
// position 10, the character at 8 is tested first; a match there returns 9. Returns 0 when nothing
// before matches, and yields the thread after each miss.
CodeEditor::Int CodeEditor::previousCharInSet(Int position, const std::string& pattern) {
    const auto storage = TextStorage();
    for (Int boundary = position - 1; boundary >= 1; --boundary) {
        if (matchesRegex(pattern, storage->getCharAt(boundary - 1))) return boundary;
        platform::Thread::Yield();
    }
    return 0;
}

// Starts at position + 1, so the character at position itself is never tested. Returns the index
// of the match, or Length() when none follows.
CodeEditor::Int CodeEditor::nextCharInSet(Int position, const std::string& pattern) {
    const auto storage = TextStorage();
    Int i = position + 1;
    for (; i <= storage->Length() - 1; ++i) {
        if (matchesRegex(pattern, storage->getCharAt(i))) return i;
        platform::Thread::Yield();
    }
    return storage->Length();
}

// --- Brackets ---

bool CodeEditor::IsBlockChar(const std::string& text) {
    // Built once and cached. Each of the six brackets is escaped with a backslash inside one
    // character class, so any single bracket character matches.
    if (blockCharsPattern.empty()) {
        std::string pattern = "[";
        for (int i = 0; i < 3; ++i) {
            pattern += '\\';
            pattern += OpeningBrackets[i];
            pattern += '\\';
            pattern += ClosingBrackets[i];
        }
        blockCharsPattern = pattern + "]";
    }
    return matchesRegex(blockCharsPattern, text);
}

// The partner searches read the text around the bracket a window at a time, outward from
// it, so a nearby partner costs little however long the text is.

CodeEditor::Int CodeEditor::NextBlockChar(const std::string& bracket, Int offset,
                                          std::string& partner) {
    // Partner is cleared first, so an argument that is not exactly one opening bracket leaves it
    // empty. A valid bracket gets its partner even when offset is negative and the search is
    // skipped.
    partner.clear();
    const auto at =
        bracket.size() == 1 ? std::string(OpeningBrackets).find(bracket[0]) : std::string::npos;
    if (at == std::string::npos) return -1;
    partner = std::string(1, ClosingBrackets[at]);
    if (offset < 0) return -1;
    const auto storage = TextStorage();
    const Int length = storage->Length();
    const char32_t open = static_cast<char32_t>(bracket[0]);
    const char32_t close = static_cast<char32_t>(partner[0]);
    Int depth = 0;
    // Only the same bracket kind is counted and depth carries across windows. For "(a(b)c)" with
    // the bracket at 0, the '(' at 2 raises depth to 1, the ')' at 4 lowers it to 0, and the ')'
    // at 6 is returned.
    for (Int from = offset + 1; from < length; from += BracketScanWindow) {
        const std::u32string window =
            storage->getCharacters(from, std::min(BracketScanWindow, length - from));
        for (std::size_t i = 0; i < window.size(); ++i) {
            if (window[i] == close) {
                if (depth == 0) return from + static_cast<Int>(i);
                --depth;
            } else if (window[i] == open) {
                ++depth;
            }
        }
    }
    return -1;
}

CodeEditor::Int CodeEditor::PreviousBlockChar(const std::string& bracket, Int offset,
                                              std::string& partner) {
    // The windows end at offset, exclusive, so the closing bracket at offset is not counted
    // itself. For "(a(b)c)" with offset 6: the ')' at 4 gives depth 1, the '(' at 2 gives 0, and 0
    // is returned. An offset of 0 or below returns -1.
    partner.clear();
    const auto at =
        bracket.size() == 1 ? std::string(ClosingBrackets).find(bracket[0]) : std::string::npos;
    if (at == std::string::npos) return -1;
    partner = std::string(1, OpeningBrackets[at]);
    const auto storage = TextStorage();
    const char32_t close = static_cast<char32_t>(bracket[0]);
    const char32_t open = static_cast<char32_t>(partner[0]);
    Int depth = 0;
    for (Int end = std::min(offset, storage->Length()); end > 0; end -= BracketScanWindow) {
        // Clamped at 0, so the window nearest the text start is shorter.
        const Int from = std::max<Int>(end - BracketScanWindow, 0);
        const std::u32string window = storage->getCharacters(from, end - from);
        for (Int i = static_cast<Int>(window.size()) - 1; i >= 0; --i) {
            const char32_t c = window[static_cast<std::size_t>(i)];
            if (c == open) {
                if (depth == 0) return from + i;
                --depth;
            } else if (c == close) {
                ++depth;
            }
        }
    }
    return -1;
}

void CodeEditor::showMatchingBracket(Int offset) {
    // Mode 0 only records where the match lies. Otherwise a one-character selection on the match's
    // line replaces the previous highlight, and that line is repainted.
    if (HighlightMatchingBracketsMode == 0) {
        XYAtCharPos(offset, blockBeginPosX, blockBeginPosY);
        return;
    }
    const Int line = LineNumAtCharPos(offset);
    MatchingBlockHighlight =
        std::make_shared<CharSelection>(offset, 1, line, line, BracketHighlightColor);
    InvalidateLine(line);
}

void CodeEditor::HighlightClosingBlock(const std::string& bracket, Int offset) {
    std::string closing;
    const Int match = NextBlockChar(bracket, offset, closing);
    // No partner is silently ignored here, while HighlightOpeningBlock beeps. Both pass the event
    // the opening bracket and its offset first.
    if (match == -1) return;
    showMatchingBracket(match);
    if (events.BlockCharsMatched) events.BlockCharsMatched(bracket, offset, closing, match);
}

void CodeEditor::HighlightOpeningBlock(const std::string& bracket, Int offset) {
    std::string opening;
    const Int match = PreviousBlockChar(bracket, offset, opening);
    if (match == -1) {
        if (mHost) mHost->Beep();
        return;
    }
    showMatchingBracket(match);
    if (events.BlockCharsMatched) events.BlockCharsMatched(opening, match, bracket, offset);
}
