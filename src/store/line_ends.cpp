/*
 * Rewrites every line end as CR LF in one pass.
 */
#include "store/line_ends.h"

namespace modExtra {

std::string WithCrLf(std::string_view text) {
    std::string result;
    // Leaves room for about one added byte per sixteen.
    result.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR followed by LF is one line end: "a\r\n\nb" gives "a\r\n\r\nb".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += "\r\n";
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace modExtra
