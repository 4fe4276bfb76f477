#include "ui/controls/elided_text.h"

#include <utf8.h>

#include <vector>

namespace controls {

std::string ElidedToWidth(platform::Graphics& g, const std::string& text, double width) {
    if (g.StringWidth(text) <= width) return text;
    const std::string ellipsis = "\u2026";
    // The byte offsets where characters start: a cut never splits one.
    std::vector<std::size_t> starts;
    for (auto it = text.begin(); it != text.end(); utf8::unchecked::next(it))
        starts.push_back(static_cast<std::size_t>(it - text.begin()));
    const auto prefix = [&](std::size_t characters) {
        return text.substr(0, characters < starts.size() ? starts[characters] : text.size());
    };
    // The most characters that fit beside the ellipsis; the whole text does not.
    std::size_t low = 0, high = starts.empty() ? 0 : starts.size() - 1;
    while (low < high) {
        const std::size_t count = (low + high + 1) / 2;
        if (g.StringWidth(prefix(count) + ellipsis) <= width)
            low = count;
        else
            high = count - 1;
    }
    return prefix(low) + ellipsis;
}

}  // namespace controls
