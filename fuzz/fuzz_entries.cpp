/*
 * Helpers the fuzz entries share: escaping text for finding messages, a reader that splits an
 * input into leading choice bytes and trailing text, and where the source tree lies.
 */
#include "fuzz_entries.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

namespace {

void appendEscaped(std::string& out, char32_t c) {
    // Printable ASCII passes unchanged except the backslash, so every backslash in the output
    // starts an escape.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
        out += static_cast<char>(c);
        return;
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, c < 0x100 ? "\\x%02X" : "\\u{%X}",
                  static_cast<unsigned>(c));
    out += buffer;
}

}  // namespace

std::string Escaped(std::string_view text) {
    std::string out;
    // The unsigned cast keeps bytes above 0x7F positive, so they come out as \x80 to \xFF.
    for (const char c : text) appendEscaped(out, static_cast<unsigned char>(c));
    return out;
}

std::string Escaped(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) appendEscaped(out, c);
    return out;
}

std::string_view InputReader::Until(char separator) {
    const std::string_view rest(data_ + at_, size_ - at_);
    const std::size_t end = rest.find(separator);
    if (end == std::string_view::npos) {
        at_ = size_;
        return rest;
    }
    at_ += end + 1;
    return rest.substr(0, end);
}

std::string_view InputReader::Rest() {
    const std::string_view rest(data_ + at_, size_ - at_);
    at_ = size_;
    return rest;
}

std::filesystem::path SourceTree() {
    const char* source = std::getenv("ZORVIK_SOURCE_DIR");
    if (source && *source) return source;
    return ZORVIK_SOURCE_TREE;
}

}  // namespace fuzzing
