/*
 * Turns a start word into a literal pattern and puts it in place of the start-word token.
 */
#include "editor/syntax/start_word.h"

#include <cstdio>

#include "editor/syntax/highlight_context.h"

std::string ReplaceStartWordToken(std::string pattern, std::string_view replacement) {
    const std::string_view token = HighlightContext::StartWordToken;
    // The search resumes after the inserted text, so a replacement that itself contains the token
    // is not replaced again.
    for (std::size_t at = pattern.find(token); at != std::string::npos;
         at = pattern.find(token, at + replacement.size()))
        pattern.replace(at, token.size(), replacement);
    return pattern;
}

std::string StartWordPattern(std::u32string_view word) {
    std::string pattern;
    for (char32_t c : word) {
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
            c == U'_') {
            pattern += static_cast<char>(c);
        } else {
            char escaped[16];
            // Other characters become hexadecimal code points: "a-b" gives a\x{2D}b.
            std::snprintf(escaped, sizeof escaped, "\\x{%X}", static_cast<unsigned>(c));
            pattern += escaped;
        }
    }
    return pattern;
}
