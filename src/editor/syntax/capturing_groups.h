#pragma once

#include <cstdint>
#include <string_view>

// The number of capturing groups in a pattern, counted the way the group bookkeeping of the
// combined expressions needs it: a "(" counts unless it is escaped, inside a character class,
// or followed by "?"; a "]" right after the opening "[" is a literal.
std::int64_t CountCapturingGroups(std::string_view pattern);

// The number of capturing groups as the engine numbers them, so that named groups and the
// like keep the numbering right; CountCapturingGroups for a pattern the engine rejects.
// `compiles`, when given, tells whether the engine took the pattern on its own.
std::int64_t CountPatternGroups(std::string_view pattern, bool* compiles = nullptr);
