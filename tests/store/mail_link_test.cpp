/*
 * Builds mailto links from a subject and body and reads them back with a small query parser. This
 * shows that text holding "&", "#", "%", "?" or line ends survives as whole fields. Every link
 * must give exactly two fields. An unescaped "&" would split a field and an unescaped "#" adds
 * one, and either way the size check fails.
 */
#include "store/mail_link.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Reads a mailto link as a mail program does: the query after "?", split at "&" and "=",
// each name and value percent-decoded.
std::map<std::string, std::string> parseMailto(const std::string& link) {
    // Turns each "%" followed by two hex digits into one byte; a "%" with fewer than two
    // characters after it is kept as it is.
    auto decode = [](const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    const std::size_t query = link.find('?');
    if (link.rfind("mailto:", 0) != 0 || query == std::string::npos) return fields;
    // A "#" anywhere adds a third field, so the two-field check catches a fragment the builder
    // left unescaped.
    if (link.find('#') != std::string::npos) fields["#"] = "fragment";
    std::size_t start = query + 1;
    // The loop runs while start is at most the size, so "mailto:?" still yields one empty field
    // and a trailing "&" yields an empty last item.
    while (start <= link.size()) {
        std::size_t end = link.find('&', start);
        if (end == std::string::npos) end = link.size();
        const std::string item = link.substr(start, end - start);
        const std::size_t eq = item.find('=');
        fields[decode(item.substr(0, eq))] =
            eq == std::string::npos ? "" : decode(item.substr(eq + 1));
        start = end + 1;
    }
    return fields;
}

// Each case reads the link back with a URL parser, as a mail program does.
TEST(MailtoLink, SubjectAndBodyParseBackWhole) {
    struct Case {
        std::string subject, body, expectedBody;
    };
    const Case cases[] = {
        {"Check out this snippet: x & y #1", "a\r\n&body=b\r\nc%20d", "a\r\n&body=b\r\nc%20d"},
        {"a&b", "x#y%z", "x#y%z"},
        {"\xC3\xA9t\xC3\xA9 + ?", "one\rtwo\nthree", "one\r\ntwo\r\nthree"},
        {"", "", ""},
    };
    // The third case expects its lone CR and LF to come back as CR LF. The first keeps its CR LF
    // pairs and its literal "%20" unchanged, so nothing is decoded twice.
    for (const Case& c : cases) {
        const std::string link = modExtra::MailtoLink(c.subject, c.body);
        const auto fields = parseMailto(link);
        ASSERT_EQ(fields.size(), 2u) << link;
        EXPECT_EQ(fields.at("subject"), c.subject) << link;
        EXPECT_EQ(fields.at("body"), c.expectedBody) << link;
    }
}

TEST(MailtoLink, LineEndsAreWrittenAsCrLf) {
    EXPECT_EQ(modExtra::MailtoLink("s", "a\nb\r\nc\rd"),
              "mailto:?subject=s&body=a%0D%0Ab%0D%0Ac%0D%0Ad");
}

}  // namespace
