/*
 * Decodes four character references in downloaded snippet text and makes sure the result is UTF-8.
 * Each reference gets its own pass over the text, so the order of the passes matters.
 */
#include "store/snipplr_content.h"

#include <utf8.h>

#include <cctype>

namespace mSnippet {

namespace {

bool startsWithNoCase(const std::string& text, std::size_t at, const char* reference) {
    // The reference must be in lower case: only the text's bytes are lowered before they are
    // compared.
    for (std::size_t i = 0; reference[i]; ++i) {
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != reference[i])
            return false;
    }
    return true;
}

std::string replaceAll(const std::string& text, const char* reference, char replacement) {
    const std::size_t length = std::char_traits<char>::length(reference);
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Only an "&" can start a reference, so other bytes are copied one at a time.
        if (text[i] == '&' && startsWithNoCase(text, i, reference)) {
            result += replacement;
            i += length;
        } else {
            result += text[i++];
        }
    }
    return result;
}

}  // namespace

std::string CleanSnipplrContent(const std::string& text) {
    std::string clean = replaceAll(text, "&quot;", '"');
    // Since "&amp;" is decoded after "&quot;", the text "&amp;quot;" becomes "&quot;" and not a
    // quotation mark.
    clean = replaceAll(clean, "&amp;", '&');
    clean = replaceAll(clean, "&lt;", '<');
    clean = replaceAll(clean, "&gt;", '>');
    if (utf8::is_valid(clean.begin(), clean.end())) return clean;
    std::string converted;
    // Each byte becomes the code point of the same value: 0xE9 turns into U+00E9, the two bytes C3
    // A9.
    for (unsigned char c : clean)
        utf8::append(static_cast<char32_t>(c), std::back_inserter(converted));
    return converted;
}

}  // namespace mSnippet
