#include "store/parse_key.h"

#include <algorithm>
#include <cctype>

namespace modExtra {

namespace {

// Position of the first occurrence of needle, ASCII letters compared without case.
std::size_t findFolded(const std::string& text, const std::string& needle) {
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    const auto at = std::search(text.begin(), text.end(), needle.begin(), needle.end(), same);
    return at == text.end() ? std::string::npos : static_cast<std::size_t>(at - text.begin());
}

}  // namespace

std::string ParseKey(const std::string& key, const std::string& text) {
    const std::string open = "<" + key + ">";
    const std::string close = "</" + key + ">";
    const std::size_t q = findFolded(text, close);
    if (q == std::string::npos) return {};
    const std::size_t p = findFolded(text, open);
    // A missing opening tag counts from the start, as the rule's position 0 does.
    const std::size_t start = p == std::string::npos ? open.size() - 1 : p + open.size();
    if (q <= start) return {};
    return text.substr(start, q - start);
}

}  // namespace modExtra
