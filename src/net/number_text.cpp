/*
 * Parses the decimal number at the start of a text by scanning the sign, digits, fraction and
 * exponent by hand, then converting only that span with std::from_chars.
 */
#include "net/number_text.h"

#include <cctype>
#include <charconv>

namespace net {

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    // The sign is consumed here and applied at the end, because std::from_chars does not accept a
    // leading '+'.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t start = i;
    auto digit = [&](std::size_t k) {
        return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
    };
    std::size_t end = i;
    while (digit(end)) ++end;
    bool anyDigit = end > start;
    if (end < text.size() && text[end] == '.') {
        std::size_t f = end + 1;
        while (digit(f)) ++f;
        if (f > end + 1) anyDigit = true;
        // A fraction counts with digits on either side of the point: ".5" gives 0.5 and "5." gives
        // 5; a lone "." leaves anyDigit false and the result 0.
        if (anyDigit) end = f;
    }
    if (!anyDigit) return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        // An exponent is taken only when digits follow it: "3e" and "3e+" read as 3, while
        // "-12.5e3x" reads as -12500.
        if (digit(e)) {
            while (digit(e)) ++e;
            end = e;
        }
    }
    double value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + end, value);
    // Out-of-range input such as "1e999" makes from_chars fail, and the result is then 0.
    if (result.ec != std::errc()) return 0;
    return negative ? -value : value;
}

}  // namespace net
