#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/list_box.h"

// The user's context between windows and the snippet lists.
namespace mSnippet {

// One stored snippet; the texts are whole and decoded as the main window fills them.
struct strucSnippet {
    std::int64_t SnipID = 0;
    std::int64_t CatID = 0;
    std::string Name;
    std::string Content;
    std::string Notes;
    std::string Syntax;
    std::string Tags;
    std::string URL;
    std::string ShellCommand;
    std::string AttachedFileName;
    std::string DateCreated;
    std::string DateLastAccess;
};

// One snippet of the online service, by the member names of its answer.
struct strucSnipplr {
    std::string id;
    std::string user_id;
    std::string username;
    std::string title;
    std::string language;
    std::string comment;
    std::string created;
    std::string updated;
    std::string source;
    std::string tags;
    std::string snipplr_url;
};

inline constexpr const char* kAllCategories = "All Categories";
inline constexpr const char* kSnipplrFavorites = "Snipplr Favorites";
// Row tags of the category tree's pseudo-rows; a category row's tag is its CatID.
inline constexpr std::int64_t kAllCategoriesTag = -1;
inline constexpr std::int64_t kSnipplrFavoritesTag = -2;
// Row tags of the snippet list: where the row's snippet comes from.
inline constexpr std::int64_t kLocalSnippetRow = 1;
inline constexpr std::int64_t kOnlineSnippetRow = 2;

// The snippet selected in the main window's list, and its attachment's bytes.
inline strucSnippet Snippet;
inline strucSnipplr SnipplrSnipet;
inline std::string AttachedFileContent;
// Caption of the selected category row (encoded with metSaveSAFESQL), and its row tag: the
// CatID, or kAllCategoriesTag / kSnipplrFavoritesTag for the pseudo-rows.
inline std::string pCategorieSelectata;
inline std::int64_t pIDCategorieSelectata = 0;
// True: the next snippet editor edits the selected snippet; false: it makes a new one.
inline bool pSnippetEditMode = false;

// Sends a request to the online snippet service (kind 1 lists the favourites, 2 fetches the
// snippet of the id, 3 checks the key); the answer arrives later as an event. Set by the
// network layer; while unset no request is sent.
using SnipplrRequest = std::function<void(std::int64_t kind, const std::string& id)>;
inline SnipplrRequest SnipplrRequests;

// Lists the snippets of the selected category (or all of them) in the list: column 0 the id,
// column 1 the decoded title. For the online favourites it sends the request instead.
void LoadSnippets(platform::ListBox& list);
// Lists the snippets whose decoded title, tags or content contain (mode 0, letter case
// ignored in every script; "%" and "_" match as in LIKE) or equal (mode 1) the text.
void searchSnippet(std::int64_t mode, const std::string& text, platform::ListBox& list);

}  // namespace mSnippet
