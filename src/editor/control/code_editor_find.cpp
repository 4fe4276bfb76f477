// Finding literal text.

#include <algorithm>

#include "editor/control/code_editor.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/lines_lock.h"
#include "editor/model/text_line.h"
#include "editor/syntax/regular_expression.h"

namespace {

// One search object for every editor; each search sets its pattern and case anew.
RegularExpression& scanner() {
    // This is a single static object shared by every call. Its pattern and case setting persist,
    // so Find resets them only when they differ, which saves recompiling the same pattern.
    static RegularExpression expression;
    return expression;
}

// The text as a pattern that matches it literally.
std::string literalPattern(const std::string& text) {
    // Each of these characters gets a backslash so the regular expression matches it literally;
    // for example, "a.b" becomes "a\.b" and "f(x)" becomes "f\(x\)". All other characters pass
    // through unchanged.
    static const std::string special = "\\()[]{}?*+|^$.";
    std::string pattern;
    pattern.reserve(text.size() * 2);
    for (const char c : text) {
        if (special.find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

// The search runs over the whole document as UTF-32 characters, from startOffset or, when that is
// negative, from the selection end, clamped to the document length. It returns -1 for empty text
// or a miss. With wrapAround, a miss beeps and searches once more from offset 0 with wrapping off,
// so there are at most two passes. A match on a folded line unfolds it, becomes the selection, and
// its start is returned.
CodeEditor::Int CodeEditor::Find(const std::string& findText, bool ignoreCase, bool wrapAround,
                                 bool redraw, Int startOffset) {
    if (findText.empty()) return -1;
    const auto storage = TextStorage();
    const std::u32string document = storage->getCharacters(0, storage->Length());
    if (startOffset < 0) startOffset = mSelStart + mSelLength;
    const auto from =
        static_cast<std::size_t>(std::min<Int>(startOffset, static_cast<Int>(document.size())));

    RegularExpression& search = scanner();
    const std::string pattern = literalPattern(findText);
    if (search.Pattern() != pattern) search.SetPattern(pattern);
    // When the current case sensitivity equals ignoreCase, it is the opposite of the one wanted,
    // so it is flipped.
    if (search.CaseSensitive() == ignoreCase) search.SetCaseSensitive(!ignoreCase);
    RegexMatch match;
    if (!search.Search(document, from, match)) {
        if (!wrapAround) return -1;
        if (mHost) mHost->Beep();
        return Find(findText, ignoreCase, false, redraw, 0);
    }
    const auto start = static_cast<Int>(match.Start());
    const auto length = static_cast<Int>(match.Length());
    {
        // Unfolding yields; a highlighting run must not fold lines meanwhile.
        LinesLock lock(*this);
        const auto lineManager = lines();
        const Int lineIndex = lineManager->getLineNumberForOffset(start, 0);
        const auto line = lineManager->getLine(lineIndex);
        if (line && !line->visible) lineManager->revealLine(lineIndex);
    }
    changeSelection(start, length, false);
    if (redraw) Redraw(false);
    return mSelStart;
}

// The reversal is by code point, not by byte, so multi-byte UTF-8 characters stay whole; for
// example, "aé" becomes "éa".
std::string CodeEditor::Reverse(const std::string& text) {
    std::u32string characters = CodeEditorGlobals::ToUtf32(text);
    std::reverse(characters.begin(), characters.end());
    return CodeEditorGlobals::FromUtf32(characters);
}
