// Character classes and the scans for word, white-space and line-delimiter boundaries.

#include <algorithm>

#include "editor/control/character_classes.h"
#include "editor/control/code_editor.h"
#include "editor/model/code_editor_globals.h"
#include "editor/model/gap_buffer.h"
#include "platform/thread.h"

namespace {

// The one character of a key or text string; 0 (in no class) for an empty string.
char32_t firstCharacter(const std::string& character) {
    if (character.empty()) return 0;
    const std::u32string characters = CodeEditorGlobals::ToUtf32(character);
    return characters.empty() ? 0 : characters.front();
}

}  // namespace

bool CodeEditor::IsAlpha(const std::string& character) {
    return CharacterClasses::IsWordCharacter(firstCharacter(character));
}

bool CodeEditor::IsWhitespace(const std::string& character) {
    return CharacterClasses::IsWhitespaceCharacter(firstCharacter(character));
}

// The forward scans start one past the offset and stop at the first character that passes;
// the backward scans skip the character just before the offset and return the position just
// after the character found. The text is read a window at a time, and the scans yield to the
// cooperative threads after each window.

namespace {

constexpr std::int64_t ScanWindow = 256;

}  // namespace

CodeEditor::Int CodeEditor::nextMatching(Int offset, Int limit, bool (*passes)(char32_t)) {
    const auto storage = TextStorage();
    const Int bound = limit < 0 ? storage->Length() : limit;
    // An offset or limit outside the text reads no character outside it.
    const Int readable = std::min(bound, storage->Length());
    for (Int from = std::max<Int>(offset + 1, 0); from < readable; from += ScanWindow) {
        const std::u32string window =
            storage->getCharacters(from, std::min(ScanWindow, readable - from));
        for (std::size_t i = 0; i < window.size(); ++i)
            if (passes(window[i])) return from + static_cast<Int>(i);
        platform::Thread::Yield();
    }
    return bound;
}

CodeEditor::Int CodeEditor::previousMatching(Int offset, bool (*passes)(char32_t)) {
    const auto storage = TextStorage();
    // The characters before the boundary offset - 1, nearest first.
    for (Int end = std::min(offset - 2, storage->Length() - 1) + 1; end > 0; end -= ScanWindow) {
        const Int from = std::max<Int>(end - ScanWindow, 0);
        const std::u32string window = storage->getCharacters(from, end - from);
        for (Int i = static_cast<Int>(window.size()) - 1; i >= 0; --i)
            if (passes(window[static_cast<std::size_t>(i)])) return from + i + 1;
        platform::Thread::Yield();
    }
    return 0;
}

namespace {

bool isWord(char32_t c) {
    return CharacterClasses::IsWordCharacter(c);
}
bool isNotWord(char32_t c) {
    return !CharacterClasses::IsWordCharacter(c);
}
bool isNotWhitespace(char32_t c) {
    return !CharacterClasses::IsWhitespaceCharacter(c);
}

}  // namespace

CodeEditor::Int CodeEditor::nextAlpha(Int offset) {
    return nextMatching(offset, -1, isWord);
}

CodeEditor::Int CodeEditor::nextNonAlpha(Int offset) {
    return nextMatching(offset, -1, isNotWord);
}

CodeEditor::Int CodeEditor::nextNonWhitespace(Int offset, Int limit) {
    return nextMatching(offset, limit, isNotWhitespace);
}

CodeEditor::Int CodeEditor::previousAlpha(Int offset) {
    return previousMatching(offset, isWord);
}

CodeEditor::Int CodeEditor::previousNonAlpha(Int offset) {
    return previousMatching(offset, isNotWord);
}

CodeEditor::Int CodeEditor::previousNonWhitespace(Int offset) {
    return previousMatching(offset, isNotWhitespace);
}

CodeEditor::Int CodeEditor::previousLineDelimiter(Int offset) {
    const auto storage = TextStorage();
    const std::u32string delimiter = CodeEditorGlobals::ToUtf32(LineDelimiter());
    if (delimiter.empty()) return 0;
    // A CR LF is found whole: its LF with the CR before it, so a lone LF is not taken for it.
    const char32_t last = delimiter.back();
    const Int before = static_cast<Int>(delimiter.size()) - 1;
    for (Int boundary = std::min(offset - 1, storage->Length()); boundary >= 1; --boundary) {
        if (storage->getCharacterAt(boundary - 1) == last && boundary - 1 >= before &&
            (before == 0 || storage->getCharacters(boundary - 1 - before, before) ==
                                delimiter.substr(0, static_cast<std::size_t>(before))))
            return boundary;
        platform::Thread::Yield();
    }
    return 0;
}

bool CodeEditor::splitsLineDelimiter(Int offset) {
    const auto storage = TextStorage();
    if (offset <= 0 || offset >= storage->Length() || LineDelimiter() != "\r\n") return false;
    return storage->getCharacterAt(offset - 1) == U'\r' && storage->getCharacterAt(offset) == U'\n';
}
