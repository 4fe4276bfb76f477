// Character scans, bracket matching and the inline autocomplete suggestion.

#include <algorithm>
#include <cwctype>

#include "editor/control/autocomplete_options.h"
#include "editor/control/code_editor.h"
#include "editor/model/char_selection.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "editor/model/line_manager.h"
#include "editor/model/text_line.h"
#include "editor/model/text_segment.h"
#include "editor/syntax/regular_expression.h"
#include "platform/thread.h"

namespace {

constexpr const char* OpeningBrackets = "([{";
constexpr const char* ClosingBrackets = ")]}";
constexpr const char* WordSet = "[^\\w\\.]";

// Counts leading characters two texts share, letter case ignored.
std::int64_t longestCommonPrefixIndex(const std::string& a, const std::string& b) {
    const std::u32string x = CodeEditorGlobals::ToUtf32(a);
    const std::u32string y = CodeEditorGlobals::ToUtf32(b);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::towlower(static_cast<wint_t>(x[i])) != std::towlower(static_cast<wint_t>(y[i])))
            return static_cast<std::int64_t>(i);
    }
    return static_cast<std::int64_t>(n);
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// --- Character scans ---

bool CodeEditor::matchesRegex(const std::string& pattern, const std::string& text) {
    if (!mMatchRegex) mMatchRegex = std::make_unique<RegularExpression>();
    if (mMatchRegex->Pattern() != pattern) mMatchRegex->SetPattern(pattern);
    return mMatchRegex->Matches(CodeEditorGlobals::ToInternalEncoding(text));
}

CodeEditor::Int CodeEditor::previousCharInSet(Int position, const std::string& pattern) {
    const auto storage = TextStorage();
    for (Int boundary = position - 1; boundary >= 1; --boundary) {
        if (matchesRegex(pattern, storage->getCharAt(boundary - 1))) return boundary;
        platform::Thread::Yield();
    }
    return 0;
}

CodeEditor::Int CodeEditor::nextCharInSet(Int position, const std::string& pattern) {
    const auto storage = TextStorage();
    Int i = position + 1;
    for (; i <= storage->Length() - 1; ++i) {
        if (matchesRegex(pattern, storage->getCharAt(i))) return i;
        platform::Thread::Yield();
    }
    return storage->Length();
}

CodeEditor::Int CodeEditor::previousNonAlpha(Int offset) {
    return previousCharInSet(offset, "\\W");
}

CodeEditor::Int CodeEditor::nextNonAlpha(Int offset) {
    return nextCharInSet(offset, "\\W");
}

CodeEditor::Int CodeEditor::previousLineDelimiter(Int offset) {
    const auto storage = TextStorage();
    // A two-character delimiter is found by its last character.
    const std::string delimiter = LineDelimiter();
    const std::string last =
        delimiter.empty() ? std::string() : delimiter.substr(delimiter.size() - 1);
    for (Int boundary = offset - 1; boundary >= 1; --boundary) {
        if (storage->getCharAt(boundary - 1) == last) return boundary;
        platform::Thread::Yield();
    }
    return 0;
}

// --- Brackets ---

bool CodeEditor::IsBlockChar(const std::string& text) {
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

CodeEditor::Int CodeEditor::NextBlockChar(const std::string& bracket, Int offset,
                                          std::string& partner) {
    partner.clear();
    const auto at =
        bracket.size() == 1 ? std::string(OpeningBrackets).find(bracket[0]) : std::string::npos;
    if (at == std::string::npos) return -1;
    partner = std::string(1, ClosingBrackets[at]);
    const auto storage = TextStorage();
    const std::u32string text =
        storage->getCharacters(offset + 1, storage->Length() - (offset + 1));
    const char32_t open = static_cast<char32_t>(bracket[0]);
    const char32_t close = static_cast<char32_t>(partner[0]);
    Int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == close) {
            if (depth == 0) return offset + 1 + static_cast<Int>(i);
            --depth;
        } else if (text[i] == open) {
            ++depth;
        }
    }
    return -1;
}

CodeEditor::Int CodeEditor::PreviousBlockChar(const std::string& bracket, Int offset,
                                              std::string& partner) {
    partner.clear();
    const auto at =
        bracket.size() == 1 ? std::string(ClosingBrackets).find(bracket[0]) : std::string::npos;
    if (at == std::string::npos) return -1;
    partner = std::string(1, OpeningBrackets[at]);
    if (offset <= 0) return -1;
    const std::u32string text = TextStorage()->getCharacters(0, offset);
    const char32_t close = static_cast<char32_t>(bracket[0]);
    const char32_t open = static_cast<char32_t>(partner[0]);
    Int depth = 0;
    for (Int i = static_cast<Int>(text.size()) - 1; i >= 0; --i) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        if (c == open) {
            if (depth == 0) return i;
            --depth;
        } else if (c == close) {
            ++depth;
        }
    }
    return -1;
}

void CodeEditor::showMatchingBracket(Int offset) {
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

// --- Inline autocomplete suggestion ---

std::shared_ptr<TextSegment> CodeEditor::CurrentWord() {
    const Int start = previousCharInSet(mCaretPos + 1, WordSet);
    const Int end = nextCharInSet(mCaretPos - 1, WordSet);
    return std::make_shared<TextSegment>(start, end - start);
}

bool CodeEditor::fetchAutocompleteOptions() {
    mCurrentAutocompleteOptions.reset();
    // Without a handler there are never options; the word need not be looked for.
    if (!events.AutocompleteOptionsForPrefix) return false;
    const auto word = CurrentWord();
    if (word->Length() <= 0 || mCaretPos == word->Offset()) return false;
    const std::string prefix = trimmed(TextStorage()->getText(word->Offset(), word->Length()));
    if (prefix.empty() || prefix == ".") return false;
    auto options = events.AutocompleteOptionsForPrefix(prefix);
    if (!options || options->Options.empty()) return false;
    options->Prefix = prefix;
    const auto dot = prefix.rfind('.');
    options->CurrentPathComponent = dot == std::string::npos ? prefix : prefix.substr(dot + 1);
    mCurrentAutocompleteOptions = std::move(options);
    return true;
}

void CodeEditor::AutocompleteEOL() {
    fetchAutocompleteOptions();
    const auto options = mCurrentAutocompleteOptions;
    if (!options) return;
    const std::string& lcp = options->LongestCommonPrefix;
    const std::string& component = options->CurrentPathComponent;
    if (options->Options.size() > 1) {
        OptionForTrailingSuggestion = lcp;
        const std::u32string prefix = CodeEditorGlobals::ToUtf32(lcp);
        const std::size_t typed = CodeEditorGlobals::ToUtf32(component).size();
        const std::u32string rest = prefix.size() > typed ? prefix.substr(typed) : U"";
        trailingSuggestion = CodeEditorGlobals::FromUtf32(rest) + "\xE2\x80\xA6";
    } else {
        const std::string& option = options->Options.front();
        OptionForTrailingSuggestion = option;
        const std::u32string characters = CodeEditorGlobals::ToUtf32(option);
        const auto shared = static_cast<std::size_t>(longestCommonPrefixIndex(option, component));
        trailingSuggestion = CodeEditorGlobals::FromUtf32(characters.substr(shared));
    }
    double y = 0;
    XYAtCharPos(mCaretPos, mCaretline, AutocompleteSuggestionInsertionX, y);
}
