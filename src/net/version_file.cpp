/*
 * Decides whether an offered version is newer by parsing both texts as exactly three unsigned
 * decimal fields and comparing the arrays.
 */
#include "net/version_file.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

namespace net {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = " \t\r\n";
    const auto start = text.find_first_not_of(blank);
    // Text of blanks only trims to empty, which versionFields then refuses as an empty first
    // field.
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(blank) - start + 1);
}

std::optional<std::array<std::uint64_t, 3>> versionFields(std::string_view text) {
    text = trimmed(text);
    std::array<std::uint64_t, 3> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto dot = text.find('.');
        // The first two fields end at a dot; the last field is all that remains.
        const std::string_view part = i + 1 < fields.size() ? text.substr(0, dot) : text;
        if (part.empty() || (i + 1 < fields.size()) == (dot == std::string_view::npos))
            return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        const auto result = std::from_chars(part.data(), part.data() + part.size(), fields[i]);
        // A field too large for 64 bits fails here, and the whole text counts as no version.
        if (result.ec != std::errc()) return std::nullopt;
        if (dot != std::string_view::npos) text.remove_prefix(dot + 1);
    }
    return fields;
}

}  // namespace

bool IsNewerVersion(const std::string& running, const std::string& offered) {
    const auto mine = versionFields(running);
    const auto theirs = versionFields(offered);
    // std::array compares field by field as numbers, so "1.10.2" is newer than "1.9.9"; if either
    // side fails to parse, the answer is false.
    return mine && theirs && *mine < *theirs;
}

}  // namespace net
