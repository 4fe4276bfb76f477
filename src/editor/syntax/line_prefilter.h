#pragma once

#include <array>
#include <bitset>
#include <cstdint>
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

    // Each entry: one of these strings (lower case ASCII) must occur, regardless of case.
    const std::vector<std::vector<std::string>>& Literals() const { return literals_; }
    const std::vector<Tail>& Tails() const { return tails_; }
    // True when some character of the tail's last set is followed only by characters of its
    // after set up to the text's end.
    static bool EndsWith(std::u32string_view text, const Tail& tail);

private:
    std::vector<std::vector<std::string>> literals_;
    std::vector<Tail> tails_;
};

// The filters of several patterns tested together: a line passes when one of them lets it
// through. The literal strings of all of them are looked for in a single pass over the line.
class LinePrefilterSet {
public:
    void Add(const LinePrefilter& filter);
    bool MayMatchAny(std::u32string_view text) const;

private:
    void buildSkips();

    struct Member {
        std::vector<LinePrefilter::Tail> tails;
        // Per required choice, the ids of the strings that satisfy it.
        std::vector<std::uint64_t> choices;
        std::uint64_t strings = 0;
    };
    std::vector<Member> members_;
    std::vector<std::string> strings_;
    // Ids of the strings by their first character, in either case.
    std::array<std::uint64_t, 128> byFirst_{};
    // The members without tails and their strings: most lines are tested for these alone,
    // with Horspool's skips (shifts by folded character, 128 standing for any other).
    std::uint64_t untailed_ = 0;
    std::uint64_t untailedStrings_ = 0;
    std::size_t skipLength_ = 0;
    std::array<std::uint8_t, 129> skipShift_{};
    std::array<std::uint8_t, 129> skipLast_{};
    // A member without a test, or more strings than a pass can track: every line passes.
    bool passesAll_ = false;
};
