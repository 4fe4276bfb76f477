#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

// The program compares and searches its own texts without regard to letter case.
namespace textCase {

inline char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

inline bool EqualsAscii(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// Letters of every script fold, as the toolkit's ordinary comparison does: captions and pop-up
// rows hold the user's own texts. Text that is not UTF-8 folds its ASCII letters only.
bool Equals(std::string_view a, std::string_view b);

// Position of the first occurrence of needle at or after from, or npos. Only ASCII letters
// fold: the tokens searched for are ASCII.
inline std::size_t Find(std::string_view haystack, std::string_view needle, std::size_t from = 0) {
    if (needle.empty()) return from <= haystack.size() ? from : std::string_view::npos;
    if (from >= haystack.size() || haystack.size() - from < needle.size())
        return std::string_view::npos;
    const char first = LowerAscii(needle.front());
    const std::size_t last = haystack.size() - needle.size();
    for (std::size_t i = from; i <= last; ++i) {
        if (LowerAscii(haystack[i]) != first) continue;
        if (EqualsAscii(haystack.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

inline std::string UpperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return result;
}

}  // namespace textCase
