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
// after the character found. Each step yields to the cooperative threads.

CodeEditor::Int CodeEditor::nextMatching(Int offset, Int limit, bool (*passes)(char32_t)) {
    const auto storage = TextStorage();
    const bool toEnd = limit < 0;
    // An offset or limit outside the text reads no character outside it.
    for (Int i = std::max<Int>(offset + 1, 0);
         i <= (toEnd ? storage->Length() : std::min(limit, storage->Length())) - 1; ++i) {
        if (passes(storage->getCharacterAt(i))) return i;
        platform::Thread::Yield();
    }
    return toEnd ? storage->Length() : limit;
}

CodeEditor::Int CodeEditor::previousMatching(Int offset, bool (*passes)(char32_t)) {
    const auto storage = TextStorage();
    for (Int boundary = std::min(offset - 1, storage->Length()); boundary >= 1; --boundary) {
        if (passes(storage->getCharacterAt(boundary - 1))) return boundary;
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
