/*
 * Compares two texts without regard to letter case. Identical bytes match at once, and pairs that
 * are all ASCII use the ASCII fold. Valid UTF-8 is walked code point by code point and lowered
 * under a C.UTF-8 locale made once, on first use. Without that locale, or with invalid UTF-8, only
 * ASCII letters fold.
 */
#include "store/text_case.h"

#include <locale.h>
#include <utf8.h>
#include <wctype.h>

namespace textCase {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The case mappings of all of Unicode, whatever locale the process runs in.
locale_t unicodeLocale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

}  // namespace

bool Equals(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isAscii(a) && isAscii(b)) return EqualsAscii(a, b);
    const locale_t locale = unicodeLocale();
    if (!locale || !utf8::is_valid(a.begin(), a.end()) || !utf8::is_valid(b.begin(), b.end()))
        return EqualsAscii(a, b);
    auto x = a.begin();
    auto y = b.begin();
    while (x != a.end() && y != b.end()) {
        const auto cx = static_cast<wint_t>(utf8::unchecked::next(x));
        const auto cy = static_cast<wint_t>(utf8::unchecked::next(y));
        // Code points that differ still match when both lower to the same one, so 'Ä' matches 'ä'.
        if (cx != cy && ::towlower_l(cx, locale) != ::towlower_l(cy, locale)) return false;
    }
    return x == a.end() && y == b.end();
}

}  // namespace textCase
