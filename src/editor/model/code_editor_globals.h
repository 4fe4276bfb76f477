#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The editor's text encoding and colour helpers. Every string inside the editor is UTF-8;
// only the gap buffer holds UTF-32 characters.
namespace CodeEditorGlobals {

// The name of the internal encoding, "UTF-8".
std::string_view InternalEncoding();

// The text as valid UTF-8: each invalid byte sequence becomes U+FFFD.
std::string ToInternalEncoding(std::string_view text);
// The text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// The characters of a UTF-8 text, invalid sequences read as U+FFFD.
std::u32string ToUtf32(std::string_view text);
// UTF-8 of the characters; a value that is no Unicode scalar becomes U+FFFD.
std::string FromUtf32(std::u32string_view characters);
// Number of characters (code points) in a UTF-8 text, invalid sequences counting as one.
std::int64_t CharacterCount(std::string_view text);

// The colour helpers read red, green and blue only and always give an opaque colour.
// Red, green and blue each lowered by amount, held at 0 at least.
std::uint32_t DarkerColor(std::uint32_t color, std::int64_t amount);
// Red, green and blue each raised by amount, held at 255 at most.
std::uint32_t LighterColor(std::uint32_t color, std::int64_t amount);
// Red, green and blue each replaced by 255 minus its value.
std::uint32_t InvertColor(std::uint32_t color);

// The number of leading characters (code points) two UTF-8 texts share, letter case ignored.
std::int64_t LongestCommonPrefixIndex(std::string_view a, std::string_view b);

}  // namespace CodeEditorGlobals
