/*
 * Converts the online snippet service's XML-RPC answers into the main window's list rows and
 * snippet records. Every member goes through member, which falls back to a default when the key is
 * missing. Otherwise it renders the value with AnswerText and, if asked, passes it through
 * CleanSnipplrContent. Numbers are rendered by numberText, so whole values never take an exponent
 * or a fraction.
 */
#include "ui/mainwindow/snipplr_answers.h"

#include <charconv>
#include <cmath>

#include "net/number_text.h"
#include "store/snipplr_content.h"
#include "store/text_case.h"

namespace mainwindow {

namespace {

// The text shown for a member that is missing from an answer.
constexpr const char* kNothing = "<nothing>";

std::string numberText(double number) {
    char buffer[400];
    // A whole finite value uses fixed notation: 1e20 becomes "100000000000000000000" and 42.0
    // becomes "42". Other values, including infinities and NaN, take the shortest form that reads
    // back the same. 400 bytes hold the longest fixed double, which is 309 digits and a sign.
    const bool whole = std::isfinite(number) && std::trunc(number) == number;
    const auto result =
        whole ? std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

std::string member(const XMLRPC::Dictionary& dictionary, const char* name, const char* fallback,
                   bool cleaned) {
    // A member that is present replaces the fallback, even when its text is empty.
    if (!dictionary.HasKey(name)) return fallback;
    const std::string text = AnswerText(dictionary.Value(name));
    return cleaned ? mSnippet::CleanSnipplrContent(text) : text;
}

}  // namespace

std::string AnswerText(const XMLRPC::Variant& value) {
    if (value.Is<double>()) return numberText(value.Get<double>());
    if (value.Is<float>()) return numberText(value.Get<float>());
    return value.ToString();
}

std::optional<std::vector<OnlineListRow>> OnlineListRows(const XMLRPC::Variant& answer) {
    if (!answer.Is<std::shared_ptr<XMLRPC::Array>>()) return std::nullopt;
    const auto& array = answer.Get<std::shared_ptr<XMLRPC::Array>>();
    std::vector<OnlineListRow> rows;
    // An array value that holds no array gives an empty list, not nullopt.
    if (!array) return rows;
    rows.reserve(array->size());
    for (const XMLRPC::Variant& element : *array) {
        const auto dictionary = element.AsDictionary();
        if (!dictionary) continue;
        rows.push_back({member(*dictionary, "id", kNothing, false),
                        member(*dictionary, "title", kNothing, true),
                        member(*dictionary, "language", "Snipplr Fav", true)});
    }
    return rows;
}

std::optional<mSnippet::strucSnipplr> OnlineSnippetOf(const XMLRPC::Variant& answer) {
    const auto dictionary = answer.AsDictionary();
    if (!dictionary) return std::nullopt;
    const XMLRPC::Dictionary& d = *dictionary;
    mSnippet::strucSnipplr snippet;
    // The ids are never passed through CleanSnipplrContent; every other member is.
    snippet.id = member(d, "id", kNothing, false);
    snippet.user_id = member(d, "user_id", kNothing, false);
    snippet.username = member(d, "username", kNothing, true);
    snippet.title = member(d, "title", kNothing, true);
    snippet.language = member(d, "language", kNothing, true);
    snippet.comment = member(d, "comment", kNothing, true);
    snippet.created = member(d, "created", kNothing, true);
    snippet.updated = member(d, "updated", kNothing, true);
    snippet.source = member(d, "source", kNothing, true);
    snippet.tags = member(d, "tags", kNothing, true);
    snippet.snipplr_url = member(d, "snipplr_url", kNothing, true);
    return snippet;
}

std::string CheckKeyText(const XMLRPC::Variant& answer) {
    // The answer is turned into text, its leading number is taken, and that number is turned back
    // into text: an answer of 1.0 gives "1".
    return numberText(net::LeadingNumber(AnswerText(answer)));
}

std::string OnlineLinkOf(const std::string& url) {
    const std::string_view text(url);
    const bool web = (text.size() > 7 && textCase::EqualsAscii(text.substr(0, 7), "http://")) ||
                     (text.size() > 8 && textCase::EqualsAscii(text.substr(0, 8), "https://"));
    return web ? url : std::string();
}

}  // namespace mainwindow
