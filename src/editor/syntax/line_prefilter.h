#pragma once

#include <bitset>
#include <string>
#include <string_view>
#include <vector>

// A cheap test that a line cannot hold a match of a pattern, worked out from the pattern's
// text: the literal strings a match needs (in a positive lookaround too), and for a pattern
// anchored at the line's end the character that must come last but for a tail of given
// characters. It only ever says "cannot" where the engine would find no match, whatever the
// letter case setting; a pattern it does not fully understand gets no test and every line
// passes.
class LinePrefilter {
public:
    LinePrefilter() = default;
    explicit LinePrefilter(const std::string& pattern);

    // False only when the pattern cannot match anywhere in the text.
    bool MayMatch(std::u32string_view text) const;
    // False when every line passes.
    bool Filters() const { return !literals_.empty() || !tails_.empty(); }

    // A set of characters: the ASCII ones one by one, all others together.
    struct CharSet {
        std::bitset<128> ascii;
        bool other = false;
        bool Has(char32_t c) const { return c < 128 ? ascii[c] : other; }
        void Add(const CharSet& more) {
            ascii |= more.ascii;
            other = other || more.other;
        }
    };
    // Some character of `last`, followed only by characters of `after` up to the end of the
    // text or up to a line end that closes it.
    struct Tail {
        CharSet last;
        CharSet after;
    };

private:
    // Each entry: one of these strings (lower case ASCII) must occur, regardless of case.
    std::vector<std::vector<std::string>> literals_;
    std::vector<Tail> tails_;
};
