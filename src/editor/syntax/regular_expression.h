#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// The engine's error: a pattern it rejects, or a search that failed for another reason.
class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A search gave up at the match, depth or memory limit; a pathological pattern meets this
// instead of hanging the editor.
class RegexLimitError : public RegexError {
public:
    using RegexError::RegexError;
};

// True when the pattern, as one alternative of a longer expression, makes the same match at a
// position whatever the expression around it and wherever the search began: no \G, \K or
// verbs, no references or calls by number, no calls into other groups. Read from the pattern's
// text, so it may say false where the answer is true, never the other way.
bool SearchesAlike(const std::string& pattern);

// A character class ("[...]") holding every character a match of the pattern can begin with,
// as the engine works it out for its own start-up, or "" when it cannot tell (the pattern may
// match empty, or uses constructs that make such a shortcut unsafe) or when more than
// `mostAscii` characters below 128 could begin one. The class is worked out regardless of
// letter case, so it holds for either case setting.
std::string StartCharacterClass(const std::string& pattern, int mostAscii);

// The positions of the last successful search on this thread. They point into a per-thread
// buffer, so read what you need before the thread searches again.
class RegexMatch {
public:
    // One more than the number of the highest group that took part (group 0 is the match).
    int Count() const { return count_; }
    bool TookPart(int group) const {
        return group >= 0 && group < count_ && ovector_[2 * group] != Unset;
    }
    std::size_t Start(int group = 0) const { return TookPart(group) ? ovector_[2 * group] : 0; }
    std::size_t End(int group = 0) const { return TookPart(group) ? ovector_[2 * group + 1] : 0; }
    std::size_t Length(int group = 0) const { return End(group) - Start(group); }
    // The first group from 1 up that took part and covers exactly the whole match; -1 if none.
    int FirstGroupEqualToMatch() const;

private:
    friend class RegularExpression;
    // The engine's mark of a group that took no part.
    static constexpr std::size_t Unset = ~std::size_t{0};
    const std::size_t* ovector_ = nullptr;
    int count_ = 0;
};

// An expression object: a pattern with its options, compiled on first use (at most once per
// pattern and code-unit width) and searched with the engine's JIT. Searches on UTF-32 text
// report positions in characters. Without options it matches regardless of letter case and
// its dot does not match line ends (carriage return or line feed).
class RegularExpression {
public:
    RegularExpression();
    explicit RegularExpression(std::string pattern, bool caseSensitive = false,
                               bool dotMatchesAll = false);
    ~RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    const std::string& Pattern() const { return pattern_; }
    void SetPattern(std::string pattern);
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool caseSensitive);
    bool DotMatchesAll() const { return dotMatchesAll_; }

    // Compiles the pattern for the search used on editor text (UTF-32) or on UTF-8 text now;
    // throws RegexError with the engine's message when the pattern is rejected.
    void Validate32() const;
    void Validate8() const;

    // Searches text from character `from`. notEmptyAtStart refuses an empty match at `from`,
    // which lets a loop move on after an empty match. Throws RegexLimitError at a limit.
    bool Search(std::u32string_view text, std::size_t from, RegexMatch& match,
                bool notEmptyAtStart = false) const;
    // True when the pattern matches anywhere in the UTF-8 text.
    bool Matches(std::string_view text) const;

private:
    struct Code32;
    struct Code8;
    void reset();

    std::string pattern_;
    bool caseSensitive_ = false;
    bool dotMatchesAll_ = false;
    mutable std::unique_ptr<Code32> code32_;
    mutable std::unique_ptr<Code8> code8_;
};
