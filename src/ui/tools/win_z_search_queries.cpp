#include "ui/tools/win_z_search_queries.h"

#include "platform/thread.h"
#include "store/mod_baza_de_date.h"

namespace tools {

namespace {

SearchRows readRows(std::unique_ptr<RecordSet> rows) {
    SearchRows result;
    if (!rows) {
        result.error = modBazaDeDate::DatabaseErrorReport();
        return result;
    }
    while (!rows->AtEnd()) {
        result.rows.push_back({rows->IdxField(1).Int64Value(),
                               modBazaDeDate::mDeSanitizeSql(rows->IdxField(2).StringValue())});
        rows->MoveNext();
        platform::Thread::Yield();
    }
    // A list cut short must not pass for the whole answer.
    if (rows->ReadFailed()) result.error = rows->ReadErrorReport();
    return result;
}

}  // namespace

SearchRows AllSnippets(bool byLastAccess) {
    return readRows(modBazaDeDate::ZorvikDB->SQLSelect(
        byLastAccess ? "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.DateLastAccess "
                       "FROM tblSnippets ORDER BY tblSnippets.DateLastAccess DESC"
                     : "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.DateLastAccess "
                       "FROM tblSnippets ORDER BY tblSnippets.Name ASC"));
}

SearchRows SnippetsMatching(const std::string& text) {
    // Compared with the decoded columns, so that an apostrophe finds the snippets saved in the
    // editor (doubled) and those stored from dropped files (as a token) alike.
    return readRows(modBazaDeDate::ZorvikDB->SQLSelect(
        "SELECT tblSnippets.SnipID, tblSnippets.Name FROM tblSnippets WHERE "
        "mDecodedLike(?1, tblSnippets.Tags) OR mDecodedLike(?1, tblSnippets.Name) OR "
        "mDecodedLike(?1, tblSnippets.Content) ORDER BY tblSnippets.Name ASC",
        {"%" + text + "%"}));
}

std::optional<std::string> SnippetContent(std::int64_t snipID) {
    if (!modBazaDeDate::ConnectDatabase()) return std::nullopt;
    std::unique_ptr<RecordSet> row = modBazaDeDate::ZorvikDB->SQLSelect(
        "SELECT Content FROM tblSnippets WHERE SnipID = ?", {snipID});
    if (!row || row->AtEnd()) return std::nullopt;
    return modBazaDeDate::mDeSanitizeSql(row->IdxField(1).StringValue());
}

}  // namespace tools
