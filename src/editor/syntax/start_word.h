#pragma once

// The start word of an end expression: "\k<start>" in a context's end expression stands for
// the text that the first capturing group of its start expression took (a here-document's
// end word).

#include <string>
#include <string_view>

// The pattern with every start-word token replaced by the replacement, taken as it is.
std::string ReplaceStartWordToken(std::string pattern, std::string_view replacement);

// The word as an expression that matches exactly it: letters, digits and "_" stay, every
// other character is written as an escaped code point.
std::string StartWordPattern(std::u32string_view word);
