/*
 * Fills and searches the windows' pop-up menus. LoadCategories reads tblCategories through the
 * shared modBazaDeDate::rs and sql. Its first, unsorted read only tests for any row; the second
 * reads by name and adds each decoded name with its CatID as the row tag. The other three helpers
 * walk the rows to select or remove one, yielding the thread between rows.
 */
#include "store/mod_extra.h"

#include "platform/dialogs.h"
#include "platform/thread.h"
#include "store/mod_baza_de_date.h"
#include "store/text_case.h"

namespace modExtra {

namespace {

// A number tag becomes its decimal digits and a string tag is used as it is; any other alternative
// gives an empty text.
std::string tagText(const platform::PopupTag& value) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return "";
}

void reportCategoriesUnread() {
    MsgBoxExtra("We got an error while loading the categories.",
                modBazaDeDate::DatabaseErrorReport(), 1, kProblemTitle);
}

}  // namespace

bool LoadCategories(platform::PopupMenu& popup) {
    using modBazaDeDate::rs;
    using modBazaDeDate::sql;
    if (!modBazaDeDate::ConnectDatabase()) {
        reportCategoriesUnread();
        platform::dialogs().Quit();
    }
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    sql = "SELECT * FROM tblCategories";
    rs = db.SQLSelect(sql);
    if (!rs) {
        reportCategoriesUnread();
        return false;
    }
    // With no category at all the pop-up shows nothing rather than stale rows.
    if (rs->AtEnd()) {
        popup.DeleteAllRows();
        return true;
    }

    sql = "SELECT * FROM tblCategories ORDER BY Name ASC";
    rs = db.SQLSelect(sql);
    // Another connection may have locked the file between the two reads: the rows stay.
    if (!rs) {
        reportCategoriesUnread();
        return false;
    }
    popup.DeleteAllRows();
    while (!rs->AtEnd()) {
        const std::int64_t id = rs->Field("CatID").Int64Value();
        popup.AddRow(modBazaDeDate::mDeSanitizeSql(rs->Field("Name").StringValue()));
        // The row just added is the last one, so its index is RowCount() - 1.
        popup.SetRowTag(popup.RowCount() - 1, id);
        rs->MoveNext();
        platform::Thread::Yield();
    }
    // A list cut short by a read error must not pass for the whole list.
    if (rs->ReadFailed()) MsgBoxExtra(rs->ReadErrorReport(), "", 1, kProblemTitle);
    popup.SetListIndex(0);
    return true;
}

void PopupSetText(platform::PopupMenu& popup, const std::string& text) {
    // With no rows the bound is -1, so the loop does not run and nothing is selected.
    for (int i = 0; i <= popup.RowCount() - 1; ++i) {
        if (textCase::Equals(popup.RowText(i), text)) {
            popup.SetListIndex(i);
            return;
        }
        platform::Thread::Yield();
    }
}

void SetPopupMenuSelection(platform::PopupMenu& popup, const platform::PopupTag& value) {
    const int count = popup.RowCount();
    for (int i = 0; i < count; ++i) {
        const platform::PopupTag tag = popup.RowTag(i);
        // A row without a tag never matches, even when the value itself is the empty alternative.
        if (!std::holds_alternative<std::monostate>(tag) && tag == value) {
            popup.SetListIndex(i);
            return;
        }
        platform::Thread::Yield();
    }
    // When no tag matches, the first row is selected; an empty pop-up is left as it is.
    if (popup.RowCount() > 0) popup.SetListIndex(0);
}

void RemovePopupMenuItem(platform::PopupMenu& popup, const platform::PopupTag& value) {
    for (int i = 0; i <= popup.RowCount() - 1; ++i) {
        // The row's text is compared, not its tag: a tag of 5 removes the first row whose text is
        // "5".
        if (textCase::Equals(popup.RowText(i), tagText(value))) {
            popup.RemoveRow(i);
            return;
        }
        platform::Thread::Yield();
    }
}

}  // namespace modExtra
