#pragma once

#include <optional>
#include <string>
#include <vector>

#include "net/xmlrpc_value.h"
#include "store/m_snippet.h"

// What the main window takes from the online snippet service's answers.
namespace mainwindow {

// One row of the favourites list: cells 0, 1 and 2.
struct OnlineListRow {
    std::string id;
    std::string title;
    std::string language;
};

// A value as text; whole numbers as plain decimal digits, so that an id read back from a
// list cell is the id that was sent.
std::string AnswerText(const XMLRPC::Variant& value);
// The rows of a "snippet.list" answer, in its order; nullopt when the answer is no array.
// Elements that are not structs are skipped; missing members get their defaults.
std::optional<std::vector<OnlineListRow>> OnlineListRows(const XMLRPC::Variant& answer);
// The online snippet of a "snippet.get" answer; nullopt when the answer is no struct.
std::optional<mSnippet::strucSnipplr> OnlineSnippetOf(const XMLRPC::Variant& answer);
// The text a "user.checkkey" answer shows: the number it starts with (0 without one).
std::string CheckKeyText(const XMLRPC::Variant& answer);
// The address a service link may open: the link when it is http or https, else empty.
std::string OnlineLinkOf(const std::string& url);

}  // namespace mainwindow
