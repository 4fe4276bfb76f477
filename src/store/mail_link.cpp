/*
 * Builds a percent-encoded mailto link. MailtoLink writes the fixed prefix, then passes the
 * subject and the body through appendEncoded. That function keeps only unreserved ASCII letters,
 * digits and "-._~", and writes every other byte as "%" plus two upper-case hex digits.
 */
#include "store/mail_link.h"

namespace modExtra {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEncoded(std::string& out, const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            // A CR followed by LF is consumed as a single line end, so "a\r\nb" gives "a%0D%0Ab"
            // rather than two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "%0D%0A";
        } else if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High nibble first, then low: "&" (0x26) becomes "%26".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
}

}  // namespace

std::string MailtoLink(const std::string& subject, const std::string& body) {
    std::string link = "mailto:?subject=";
    link.reserve(link.size() + 3 * (subject.size() + body.size()) + 6);
    appendEncoded(link, subject);
    link += "&body=";
    appendEncoded(link, body);
    return link;
}

}  // namespace modExtra
