#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace testing_support {

// A line as offset, length and delimiter length.
using LineShape = std::tuple<std::int64_t, std::int64_t, std::int64_t>;

// The lines of an ASCII text, split from scratch: CR LF, lone CR and lone LF end a line. The
// reference the line index is compared with after random edits.
inline std::vector<LineShape> FreshSplit(const std::string& text) {
    std::vector<LineShape> result;
    std::int64_t start = 0;
    const auto size = static_cast<std::int64_t>(text.size());
    for (std::int64_t i = 0; i < size; ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        const std::int64_t delimiter =
            text[i] == '\r' && i + 1 < size && text[i + 1] == '\n' ? 2 : 1;
        i += delimiter - 1;
        result.emplace_back(start, i + 1 - start, delimiter);
        start = i + 1;
    }
    result.emplace_back(start, size - start, 0);
    return result;
}

}  // namespace testing_support
