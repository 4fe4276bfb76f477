#include "store/m_snippet.h"

#include <vector>

#include "platform/dialogs.h"
#include "platform/thread.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/msg_box_extra.h"

namespace mSnippet {

namespace {

// Fills the list from the shared record set: SnipID, then Name.
void fillList(platform::ListBox& list) {
    using modBazaDeDate::rs;
    while (rs && !rs->AtEnd()) {
        list.AddRow("");
        const int row = list.RowCount() - 1;
        list.SetCellText(row, 0, std::to_string(rs->IdxField(1).Int64Value()));
        list.SetCellText(row, 1, modBazaDeDate::mDeSanitizeSql(rs->IdxField(2).StringValue()));
        list.SetRowTag(row, kLocalSnippetRow);
        rs->MoveNext();
        platform::Thread::Yield();
    }
    // A list cut short by a read error must not pass for the whole list.
    if (rs && rs->ReadFailed())
        modExtra::MsgBoxExtra(rs->ReadErrorReport(), "", 1, modExtra::kProblemTitle);
}

void reportRefusedRead() {
    modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 1, modExtra::kProblemTitle);
}

}  // namespace

void LoadSnippets(platform::ListBox& list) {
    using modBazaDeDate::rs;
    using modBazaDeDate::sql;
    // The pseudo-rows are known by their tags: a category may bear either caption.
    if (pIDCategorieSelectata == kSnipplrFavoritesTag) {
        if (SnipplrRequests) SnipplrRequests(1, "");
        return;
    }
    if (!modBazaDeDate::ConnectDatabase()) {
        modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 2, modExtra::kProblemTitle);
        platform::dialogs().Quit();
    }
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    sql = "SELECT SnipID FROM tblSnippets";
    rs = db.SQLSelect(sql);
    // A read refused (the file locked, say) leaves the list as it was, and says so.
    if (!rs) return reportRefusedRead();
    // With no snippet at all the list shows nothing, not the previous category's rows.
    if (rs->AtEnd()) return list.DeleteAllRows();

    const bool byAccess = modSetari::Setari.sortType;
    const bool allCategories = pIDCategorieSelectata == kAllCategoriesTag;
    if (allCategories) {
        sql = byAccess ? "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax, "
                         "tblSnippets.DateLastAccess FROM tblSnippets ORDER BY "
                         "tblSnippets.DateLastAccess DESC"
                       : "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax FROM "
                         "tblSnippets ORDER BY tblSnippets.Name ASC";
    } else {
        sql = byAccess ? "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax, "
                         "tblSnippets.DateLastAccess FROM tblSnippets WHERE tblSnippets.CatID = "
                         "?  ORDER BY tblSnippets.DateLastAccess DESC"
                       : "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax FROM "
                         "tblSnippets WHERE tblSnippets.CatID = ?  ORDER BY tblSnippets.Name ASC";
    }
    rs = allCategories ? db.SQLSelect(sql) : db.SQLSelect(sql, {pIDCategorieSelectata});
    if (!rs) return reportRefusedRead();
    list.DeleteAllRows();
    fillList(list);
}

void searchSnippet(std::int64_t mode, const std::string& text, platform::ListBox& list) {
    using modBazaDeDate::rs;
    using modBazaDeDate::sql;
    list.DeleteAllRows();
    if (!modBazaDeDate::ConnectDatabase()) {
        modExtra::MsgBoxExtra(modBazaDeDate::DatabaseErrorReport(), "", 1, modExtra::kProblemTitle);
        return;
    }
    // Compared with the decoded columns, so that a text with an apostrophe finds rows stored
    // in any apostrophe form; the comparison of mode 0 ignores letter case in every script.
    std::string pattern;
    if (mode == 1) {
        sql =
            "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax FROM tblSnippets "
            "WHERE mDecodedEquals(?1, tblSnippets.Name) OR mDecodedEquals(?1, tblSnippets.Tags) "
            "OR mDecodedEquals(?1, tblSnippets.Content) ";
        pattern = text;
    } else {
        sql =
            "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax FROM tblSnippets "
            "WHERE mDecodedLike(?1, tblSnippets.Name) OR mDecodedLike(?1, tblSnippets.Tags) OR "
            "mDecodedLike(?1, tblSnippets.Content) ";
        pattern = "%" + text + "%";
    }
    rs = modBazaDeDate::ZorvikDB->SQLSelect(sql, {pattern});
    if (!rs) return reportRefusedRead();
    fillList(list);
}

}  // namespace mSnippet
