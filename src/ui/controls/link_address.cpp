#include "ui/controls/link_address.h"

#include <cctype>
#include <regex>

namespace controls {

namespace {

bool startsWithCaseless(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::optional<std::string> OpenableLinkAddress(const std::string& link) {
    if (link.empty()) return std::nullopt;
    // Spaces and control characters belong to no address the system should be handed.
    for (unsigned char c : link)
        if (c <= 0x20 || c == 0x7F) return std::nullopt;
    if (startsWithCaseless(link, "http://") || startsWithCaseless(link, "https://") ||
        startsWithCaseless(link, "mailto:"))
        return link;
    if (link[0] == '/' || link[0] == '~' || link[0] == '.') return std::nullopt;
    // Dotted host labels, an optional port, then the end or a path, query or fragment.
    static const std::regex host(
        R"(^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)+)"
        R"((:[0-9]{1,5})?([/?#].*)?$)");
    if (std::regex_match(link, host)) return "http://" + link;
    return std::nullopt;
}

}  // namespace controls
