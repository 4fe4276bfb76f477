#include "store/search_pattern.h"

#include <locale.h>
#include <utf8.h>
#include <wctype.h>

#include <cstdint>
#include <iterator>

namespace {

constexpr char32_t kAnyRun = 0xFFFFFFFF;
constexpr char32_t kOneCharacter = 0xFFFFFFFE;

locale_t unicodeLocale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

// Upper then lower case, so that the forms of one letter meet (σ, ς and Σ; ſ, s and S).
char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const locale_t locale = unicodeLocale();
    if (!locale) return c;
    const auto upper = ::towupper_l(static_cast<wint_t>(c), locale);
    return static_cast<char32_t>(::towlower_l(upper, locale));
}

// Calls visit with each character; bytes that are not UTF-8 count as U+FFFD each.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
    std::string repaired;
    if (!utf8::is_valid(text.begin(), text.end())) {
        utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(repaired));
        text = repaired;
    }
    for (auto it = text.begin(); it != text.end();) visit(utf8::unchecked::next(it));
}

void foldInto(std::string_view text, std::u32string& folded) {
    folded.clear();
    forEachCharacter(text, [&](std::uint32_t c) { folded.push_back(fold(c)); });
}

// The classic wildcard walk: on a mismatch go back to the last "%" and let it take one more
// character.
bool wildcardMatch(std::u32string_view pattern, std::u32string_view text) {
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::u32string_view::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == kAnyRun) {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == kOneCharacter || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::u32string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == kAnyRun) ++p;
    return p == pattern.size();
}

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool isAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

enum class Found { Yes, No, NeedsFolding };

// The lower-case ASCII needle in the text, letter case ignored, in one pass. A character
// beyond ASCII met before the answer is known may fold to ASCII: the caller folds then.
Found findAscii(std::string_view text, std::string_view needle) {
    if (needle.empty()) return Found::Yes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isAscii(text[i])) return Found::NeedsFolding;
        if (lowerAscii(text[i]) != needle[0]) continue;
        std::size_t k = 1;
        for (; k < needle.size() && i + k < text.size(); ++k) {
            const char c = text[i + k];
            if (!isAscii(c)) return Found::NeedsFolding;
            if (lowerAscii(c) != needle[k]) break;
        }
        if (k == needle.size()) return Found::Yes;
    }
    return Found::No;
}

}  // namespace

SearchPattern::SearchPattern(std::string_view pattern) {
    forEachCharacter(pattern, [&](char32_t c) {
        if (c == '_' || c == '\'') decodingOnlyRemovesMatches_ = false;
        if (c == '%') {
            // Runs of "%" mean no more than one.
            if (pattern_.empty() || pattern_.back() != kAnyRun) pattern_.push_back(kAnyRun);
        } else {
            pattern_.push_back(c == '_' ? kOneCharacter : fold(c));
        }
    });
    const std::u32string_view whole(pattern_);
    if (whole.size() >= 2 && whole.front() == kAnyRun && whole.back() == kAnyRun) {
        const std::u32string_view inner = whole.substr(1, whole.size() - 2);
        containsLiteral_ = inner.find(kAnyRun) == std::u32string_view::npos &&
                           inner.find(kOneCharacter) == std::u32string_view::npos;
        literalIsAscii_ = containsLiteral_;
        for (const char32_t c : inner) {
            if (c >= 0x80) literalIsAscii_ = false;
            if (literalIsAscii_) asciiLiteral_ += static_cast<char>(c);
        }
    }
}

bool SearchPattern::Matches(std::string_view text) const {
    // Most snippets are ASCII: their letters need no table to fold.
    if (literalIsAscii_) {
        const Found found = findAscii(text, asciiLiteral_);
        if (found != Found::NeedsFolding) return found == Found::Yes;
    }
    thread_local std::u32string folded;
    foldInto(text, folded);
    if (containsLiteral_) {
        const std::u32string_view literal =
            std::u32string_view(pattern_).substr(1, pattern_.size() - 2);
        return std::u32string_view(folded).find(literal) != std::u32string_view::npos;
    }
    return wildcardMatch(pattern_, folded);
}
