#pragma once

#include <string>
#include <vector>

// The keyword pattern "\b(k1|k2|…)\b" written so that a search tries only the words that can
// begin at a position: words of the same first letter (either case) share a group, in their
// own order, and a group whose words begin with the very same character tests it once. It
// finds what the plain pattern finds, with the same one capturing group. Empty when a word
// is more than letters, digits and underscores, which are kept as written.
std::string ArrangeKeywords(const std::vector<std::string>& keywords);
