#pragma once

// The editor's two character classes as plain tests of a code point. They give exactly what
// the regular-expression engine's "\w" and "\s" give on the editor's text (its patterns are
// compiled without Unicode properties, so both classes are ASCII), without a search per
// character.
namespace CharacterClasses {

// Letters, digits and the underscore.
constexpr bool IsWordCharacter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'_';
}

// Space, tab, line feed, vertical tab, form feed and carriage return.
constexpr bool IsWhitespaceCharacter(char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r');
}

}  // namespace CharacterClasses
