#pragma once

#include <string>
#include <string_view>

// A LIKE pattern ("%" any run of characters, "_" exactly one) that ignores letter case in
// every script, as the user expects of the snippet search. Bytes that are not UTF-8 count as
// one replacement character each.
class SearchPattern {
public:
    explicit SearchPattern(std::string_view pattern);
    bool Matches(std::string_view text) const;
    // True when the pattern holds neither "_" nor an apostrophe. Then a text whose
    // apostrophe forms are decoded matches only if it matched before: a decoded apostrophe
    // takes the place of text the pattern cannot have matched.
    bool DecodingOnlyRemovesMatches() const { return decodingOnlyRemovesMatches_; }

private:
    // Folded characters, with the two wildcards as values no character has.
    std::u32string pattern_;
    // The pattern is "%", a run of plain characters, "%": a substring search does. For an
    // ASCII run, asciiLiteral_ holds it in lower case, to search ASCII text byte by byte.
    bool containsLiteral_ = false;
    bool literalIsAscii_ = false;
    std::string asciiLiteral_;
    bool decodingOnlyRemovesMatches_ = true;
};
