#pragma once

#include <string>

namespace mSnippet {

// Turns the character references the online service leaves in its texts ("&quot;", "&amp;",
// "&lt;", "&gt;", in that order, letter case ignored) back into characters; the result is
// UTF-8 (text that is not valid UTF-8 is read as Latin-1).
std::string CleanSnipplrContent(const std::string& text);

}  // namespace mSnippet
