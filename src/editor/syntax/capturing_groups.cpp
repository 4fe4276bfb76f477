/*
 * Counts capturing groups by compiling the pattern with PCRE2 and reading its capture count. When
 * compilation fails, it falls back to a character scan that tracks escapes and character classes.
 */
#include "editor/syntax/capturing_groups.h"

// PCRE2 needs the code unit width before its header; 8 selects the byte API that matches
// PCRE2_SPTR over char data.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

std::int64_t CountCapturingGroups(std::string_view pattern) {
    std::int64_t count = 0;
    bool escaped = false;
    bool inBrackets = false;
    bool bracketsJustOpened = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        switch (c) {
            case '\\':
                // Toggling lets a doubled backslash cancel itself: in \\( the parenthesis counts,
                // while in \( it does not.
                escaped = !escaped;
                bracketsJustOpened = false;
                break;
            case '(':
                if (!escaped && !inBrackets && (i + 1 >= pattern.size() || pattern[i + 1] != '?'))
                    ++count;
                escaped = false;
                bracketsJustOpened = false;
                break;
            case '[':
                if (!escaped && !inBrackets) {
                    inBrackets = true;
                    // In []a] the first ] follows the opening [ at once and stays literal, so the
                    // class ends at the second ].
                    bracketsJustOpened = true;
                } else {
                    // A [ that is escaped or already inside a class is literal and opens nothing.
                    escaped = false;
                    bracketsJustOpened = false;
                }
                break;
            case ']':
                if (!escaped && !bracketsJustOpened) inBrackets = false;
                escaped = false;
                bracketsJustOpened = false;
                break;
            default:
                escaped = false;
                bracketsJustOpened = false;
                break;
        }
    }
    return count;
}

std::int64_t CountPatternGroups(std::string_view pattern, bool* compiles) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     PCRE2_UTF, &error, &errorOffset, nullptr);
    if (compiles) *compiles = code != nullptr;
    if (!code) return CountCapturingGroups(pattern);
    std::uint32_t captures = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    pcre2_code_free(code);
    return captures;
}
