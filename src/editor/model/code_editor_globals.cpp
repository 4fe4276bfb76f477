#include "editor/model/code_editor_globals.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

namespace CodeEditorGlobals {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool isScalarValue(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::string_view InternalEncoding() {
    return "UTF-8";
}

std::string ToInternalEncoding(std::string_view text) {
    if (utf8::is_valid(text.begin(), text.end())) return std::string(text);
    std::string valid;
    valid.reserve(text.size() + 8);
    utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid),
                          static_cast<std::uint32_t>(ReplacementCharacter));
    return valid;
}

std::u32string ToUtf32(std::string_view text) {
    std::u32string characters;
    characters.reserve(text.size());
    if (utf8::is_valid(text.begin(), text.end())) {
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
    if (utf8::is_valid(text.begin(), text.end()))
        return static_cast<std::int64_t>(utf8::unchecked::distance(text.begin(), text.end()));
    const std::string valid = ToInternalEncoding(text);
    return static_cast<std::int64_t>(utf8::unchecked::distance(valid.begin(), valid.end()));
}

std::uint32_t DarkerColor(std::uint32_t color, std::int64_t amount) {
    std::uint32_t result = color & 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const std::int64_t channel = (color >> shift) & 0xFF;
        const std::int64_t lowered = std::clamp<std::int64_t>(channel - amount, 0, 255);
        result |= static_cast<std::uint32_t>(lowered) << shift;
    }
    return result;
}

std::uint32_t InvertColor(std::uint32_t color) {
    return (color & 0xFF000000u) | (~color & 0x00FFFFFFu);
}

}  // namespace CodeEditorGlobals
