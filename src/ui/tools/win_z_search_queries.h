#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// One row of the advanced search's list: the decoded name and the SnipID.
struct SearchRow {
    std::int64_t id = 0;
    std::string name;
};

// The rows of one statement. When the statement failed, or its rows could not all be read,
// error holds the database's report ("message (code)").
struct SearchRows {
    std::vector<SearchRow> rows;
    std::optional<std::string> error;
};

// Every snippet, most recently used first when byLastAccess, else by name. The connection must
// be connected.
SearchRows AllSnippets(bool byLastAccess);
// The snippets whose tags, name or content contain the text, by name: "%" and "_" match as in
// LIKE, letter case is ignored, and an apostrophe matches whichever form stored it. The text
// travels as a bound value. The connection must be connected.
SearchRows SnippetsMatching(const std::string& text);
// The snippet's decoded content; nullopt when no snippet has that id or it cannot be read.
std::optional<std::string> SnippetContent(std::int64_t snipID);

}  // namespace tools
