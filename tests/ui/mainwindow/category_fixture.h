/*
 * A main-window fixture over a database that tests fill with categories and snippets. SetUp picks
 * name-order sorting before opening the database. The helpers insert categories and snippets
 * directly, read last_insert_rowid and row counts, read the captions and tags of a ZListbox, and
 * install an aborting trigger to force failures.
 */
#pragma once

#include <string>
#include <vector>

#include "store/mod_baza_de_date.h"
#include "store/stored_text.h"
#include "window_fixture.h"

namespace testing_support {

// A main window over a database the test fills with categories and snippets.
class CategoryFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Lists in name order.
        modSetari::Setari.sortType = false;
        OpenDatabase();
    }

    SQLiteDatabase& db() { return *modBazaDeDate::ZorvikDB; }

    // The name goes through metSaveSAFESQL as the dialogs store it. A parent of 0 or below leaves
    // sID NULL, making a root category.
    std::int64_t AddCategory(const std::string& name, std::int64_t parent = 0,
                             const std::string& syntax = "None") {
        DatabaseRecord record;
        record.Column("Name", modBazaDeDate::metSaveSAFESQL(name));
        record.Column("DefSyntax", syntax);
        if (parent > 0) record.Int64Column("sID", parent);
        db().InsertRecord("tblCategories", record);
        EXPECT_FALSE(db().Error()) << db().ErrorReport();
        // The ID comes from last_insert_rowid, so it has to be read right after the insert.
        return lastRowID();
    }

    // The snippet name is stored raw, unlike category names, with fixed content and stamps.
    std::int64_t AddSnippet(std::int64_t catID, const std::string& name) {
        DatabaseRecord record;
        record.Int64Column("CatID", catID);
        record.Column("Name", name);
        record.Column("Content", "content of " + name);
        record.Column("DateCreated", "2021-01-01 09:00:00");
        record.Column("DateLastAccess", "2021-01-01 10:00:00");
        db().InsertRecord("tblSnippets", record);
        EXPECT_FALSE(db().Error()) << db().ErrorReport();
        return lastRowID();
    }

    std::int64_t lastRowID() {
        return db().SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
    }

    // -1 when the select fails. The table name is pasted into the SQL, so it must be a real table.
    std::int64_t Count(const std::string& table) {
        auto rows = db().SQLSelect("SELECT COUNT(*) FROM " + table);
        return rows ? rows->IdxField(1).Int64Value() : -1;
    }

    // Texts of one column, top to bottom; column 0 holds the caption.
    std::vector<std::string> Captions(controls::ZListbox& list, int column = 0) {
        std::vector<std::string> texts;
        for (int row = 0; row < list.RowCount(); ++row) texts.push_back(list.CellText(row, column));
        return texts;
    }

    std::vector<std::int64_t> Tags(controls::ZListbox& list) {
        std::vector<std::int64_t> tags;
        // Row tags in list order.
        for (int row = 0; row < list.RowCount(); ++row) tags.push_back(list.RowTag(row));
        return tags;
    }

    // The row whose caption is the text; -1 when none.
    int RowOf(controls::ZListbox& list, const std::string& caption) {
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.CellText(row, 0) == caption) return row;
        return -1;
    }

    // A forced failure of the statements the trigger's clause names.
    void ForceFailure(const std::string& clause, const std::string& message = "forced") {
        // The trigger is always named "forced", so a test can add only one, because a second
        // CREATE fails the ASSERT. The message sits inside SQL quotes, so it must not contain an
        // apostrophe. RAISE(ABORT) fails the matching statement with that message.
        db().SQLExecute("CREATE TRIGGER forced " + clause + " BEGIN SELECT RAISE(ABORT, '" +
                        message + "'); END");
        ASSERT_FALSE(db().Error()) << db().ErrorReport();
    }
};

}  // namespace testing_support
