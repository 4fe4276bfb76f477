#pragma once

#include <utf8.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

// The keys the editor understands, each as the code of a one-character key string. The view
// that turns toolkit key events into editor keys and the autocomplete pop-up, which hands the
// keys it does not use on to the editor, both speak this table, so a key means the same
// wherever it comes from. Any other key is the text it types. Modifiers travel apart (the
// host's key state): Shift+Tab is Tab with Shift held, the keypad's Enter is Enter, not Return.
namespace EditorKeys {

inline constexpr char32_t Home = 1;
inline constexpr char32_t Enter = 3;
inline constexpr char32_t End = 4;
inline constexpr char32_t Backspace = 8;
inline constexpr char32_t Tab = 9;
inline constexpr char32_t PageUp = 11;
inline constexpr char32_t PageDown = 12;
inline constexpr char32_t Return = 13;
inline constexpr char32_t Escape = 27;
inline constexpr char32_t Left = 28;
inline constexpr char32_t Right = 29;
inline constexpr char32_t Up = 30;
inline constexpr char32_t Down = 31;
inline constexpr char32_t Delete = 127;

// The key string of a code: its one character in UTF-8; "" for a value that is no character.
inline std::string KeyString(char32_t code) {
    std::string key;
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return key;
    utf8::append(code, std::back_inserter(key));
    return key;
}

// The code of a key string: its first character; 0 for an empty string, U+FFFD for bytes that
// are no UTF-8.
inline char32_t KeyCode(std::string_view key) {
    if (key.empty()) return 0;
    auto it = key.begin();
    try {
        return static_cast<char32_t>(utf8::next(it, key.end()));
    } catch (const utf8::exception&) {
        return 0xFFFD;
    }
}

}  // namespace EditorKeys
