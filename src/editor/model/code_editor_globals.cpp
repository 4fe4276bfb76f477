#include "editor/model/code_editor_globals.h"

#include <locale.h>
#include <utf8.h>
#include <wctype.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace CodeEditorGlobals {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool isScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Each of red, green and blue raised (or lowered) by amount and held within 0 to 255; alpha
// dropped. Amounts beyond a channel's whole range act as that range, so nothing overflows.
std::uint32_t shiftedChannels(std::uint32_t color, std::int64_t amount, bool raise) {
    amount = std::clamp<std::int64_t>(amount, -256, 256);
    const std::int64_t delta = raise ? amount : -amount;
    std::uint32_t result = 0;
    for (int shift : {16, 8, 0}) {
        const std::int64_t channel = (color >> shift) & 0xFF;
        const std::int64_t moved = std::clamp<std::int64_t>(channel + delta, 0, 255);
        result |= static_cast<std::uint32_t>(moved) << shift;
    }
    return result;
}

char32_t asciiLower(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c + 32 : c;
}

// The case mappings of all of Unicode, whatever locale the process runs in.
locale_t unicodeLocale() {
    static const locale_t locale = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

constexpr std::uint64_t EveryByte = 0x0101010101010101;

bool isAscii(std::uint64_t word) {
    return (word & (EveryByte << 7)) == 0;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    // utf8::is_valid checks byte by byte; runs of ASCII, most of a source text, are skipped a
    // word at a time. A valid sequence never holds an ASCII byte, so checking each run of
    // other bytes alone finds every fault.
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (isAscii(word)) {
                p += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        const char* const run = p;
        while (p < end && static_cast<unsigned char>(*p) >= 0x80) ++p;
        if (!utf8::is_valid(run, p)) return false;
    }
    return true;
}

std::string_view InternalEncoding() {
    return "UTF-8";
}

std::string ToInternalEncoding(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string valid;
    valid.reserve(text.size() + 8);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid),
                          static_cast<std::uint32_t>(ReplacementCharacter));
    return valid;
}

std::u32string ToUtf32(std::string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    if (IsValidUtf8(text)) {
        utf8::unchecked::utf8to32(text.begin(), text.end(), std::back_inserter(characters));
    } else {
        const std::string valid = ToInternalEncoding(text);
        utf8::unchecked::utf8to32(valid.begin(), valid.end(), std::back_inserter(characters));
    }
    return characters;
}

std::string FromUtf32(std::u32string_view characters) {
    std::string text;
    text.reserve(characters.size());
    auto out = std::back_inserter(text);
    for (char32_t c : characters)
        out = utf8::unchecked::append(isScalarValue(c) ? c : ReplacementCharacter, out);
    return text;
}

std::int64_t CharacterCount(std::string_view text) {
    const std::string repaired = IsValidUtf8(text) ? std::string() : ToInternalEncoding(text);
    const std::string_view valid = repaired.empty() ? text : std::string_view(repaired);
    // In valid UTF-8 every character has exactly one byte that is not a continuation byte.
    std::int64_t count = 0;
    for (const char c : valid) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::uint32_t DarkerColor(std::uint32_t color, std::int64_t amount) {
    return shiftedChannels(color, amount, false);
}

std::uint32_t LighterColor(std::uint32_t color, std::int64_t amount) {
    return shiftedChannels(color, amount, true);
}

std::uint32_t InvertColor(std::uint32_t color) {
    return ~color & 0x00FFFFFFu;
}

std::int64_t LongestCommonPrefixIndex(std::string_view a, std::string_view b) {
    const std::u32string x = ToUtf32(a);
    const std::u32string y = ToUtf32(b);
    const std::size_t n = std::min(x.size(), y.size());
    const locale_t locale = unicodeLocale();
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i] == y[i]) continue;
        const auto cx = static_cast<wint_t>(x[i]);
        const auto cy = static_cast<wint_t>(y[i]);
        const bool same = locale ? ::towlower_l(cx, locale) == ::towlower_l(cy, locale)
                                 : asciiLower(x[i]) == asciiLower(y[i]);
        if (!same) return static_cast<std::int64_t>(i);
    }
    return static_cast<std::int64_t>(n);
}

}  // namespace CodeEditorGlobals
