/*
 * Reads and writes the category table through an open SQLiteDatabase. Reads go through readRows,
 * which turns a record set into CategoryRow values and gives nullopt when the select is refused or
 * the read stops early. Writes go through inTransaction, which runs a list of steps between a
 * begin and a commit and rolls everything back at the first error. The recursive kSubtree query
 * serves both Subtree and DeleteCategoryTree, while Ancestors walks the parent links one row at a
 * time.
 */
#include "store/categories.h"

#include <algorithm>
#include <functional>

#include "platform/thread.h"
#include "store/stored_text.h"

namespace categories {

namespace {

// The category of ?1 and every category below it; UNION drops repeats, so a cycle ends.
constexpr const char* kSubtree =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION SELECT tblCategories.CatID FROM tblCategories "
    "JOIN sub ON tblCategories.sID = sub.id) SELECT id FROM sub";

// Columns are read by position from 1: the id, the name (decoded), and, with withChildFlag, a
// third column whose nonzero value sets hasChildren.
std::optional<std::vector<CategoryRow>> readRows(SQLiteDatabase& db, std::string_view sql,
                                                 const std::vector<SqlValue>& params,
                                                 bool withChildFlag) {
    std::unique_ptr<RecordSet> rows = db.SQLSelect(sql, params);
    if (!rows) return std::nullopt;
    std::vector<CategoryRow> result;
    for (; !rows->AtEnd(); rows->MoveNext()) {
        CategoryRow row;
        row.id = rows->IdxField(1).Int64Value();
        row.name = modBazaDeDate::mDeSanitizeSql(rows->IdxField(2).StringValue());
        if (withChildFlag) row.hasChildren = rows->IdxField(3).Int64Value() != 0;
        result.push_back(std::move(row));
        platform::Thread::Yield();
    }
    // A list cut short must not pass for the whole one.
    if (rows->ReadFailed()) return std::nullopt;
    return result;
}

// Runs the steps in one transaction; the first that fails rolls everything back.
std::optional<WriteFailure> inTransaction(SQLiteDatabase& db,
                                          const std::vector<std::function<void()>>& steps) {
    // When the begin itself fails, no step runs and the failure reports step 0.
    db.SQLExecute("begin transaction");
    int step = 0;
    if (!db.Error()) {
        for (; step < static_cast<int>(steps.size()); ++step) {
            steps[static_cast<std::size_t>(step)]();
            // A step's failure is seen only through db.Error afterwards, so each step must leave
            // its error on the connection; the loop stops with step at the failed index.
            if (db.Error()) break;
        }
    }
    if (!db.Error()) {
        db.Commit();
        if (!db.Error()) return std::nullopt;
        // A failed commit is charged to the last step: with three steps it reports 2, and with
        // none max keeps it at 0.
        step = std::max(0, static_cast<int>(steps.size()) - 1);
    }
    // The report is taken before Rollback, so it describes the failed step and not the rollback.
    WriteFailure failure{step, db.ErrorReport()};
    db.Rollback();
    return failure;
}

SqlValue parentValue(std::int64_t parent) {
    // Ids below 1 bind as NULL, so 0 or -1 stores a root category, while 5 stays 5.
    return parent >= 1 ? SqlValue(parent) : SqlValue(std::monostate{});
}

}  // namespace

std::optional<TopLevel> ReadTopLevel(SQLiteDatabase& db) {
    // Asking for any row first tells an empty table apart from one where every category has a
    // parent and so no root shows.
    std::unique_ptr<RecordSet> any = db.SQLSelect("SELECT CatID FROM tblCategories LIMIT 1");
    if (!any) return std::nullopt;
    TopLevel top;
    top.anyCategory = !any->AtEnd();
    // The first record set is released before the second select runs.
    any.reset();
    if (!top.anyCategory) return top;
    auto roots = readRows(db,
                          "SELECT CatID, Name FROM tblCategories WHERE sID IS NULL ORDER BY "
                          "CatID",
                          {}, false);
    if (!roots) return std::nullopt;
    top.roots = std::move(*roots);
    return top;
}

// The third column is 1 when the child's CatID appears as some row's sID, which sets hasChildren.
std::optional<std::vector<CategoryRow>> ReadChildren(SQLiteDatabase& db, std::int64_t parent) {
    // The parents are gathered once for the whole statement, not searched once per child.
    return readRows(db,
                    "SELECT c.CatID, c.Name, c.CatID IN (SELECT sID FROM tblCategories WHERE sID "
                    "IS NOT NULL) FROM tblCategories AS c WHERE c.sID = ? ORDER BY c.CatID",
                    {parent}, true);
}

std::optional<std::vector<CategoryRow>> ReadAll(SQLiteDatabase& db) {
    return readRows(db, "SELECT tblCategories.CatID, tblCategories.Name FROM tblCategories", {},
                    false);
}

std::optional<CategoryRecord> ReadCategory(SQLiteDatabase& db, std::int64_t id) {
    std::unique_ptr<RecordSet> row =
        db.SQLSelect("SELECT CatID, Name, DefSyntax, sID FROM tblCategories WHERE CatID = ?", {id});
    // A refused select and a missing row both give nullopt, so the caller cannot tell them apart.
    if (!row || row->AtEnd()) return std::nullopt;
    CategoryRecord record;
    record.id = row->IdxField(1).Int64Value();
    record.name = modBazaDeDate::mDeSanitizeSql(row->IdxField(2).StringValue());
    record.defSyntax = row->IdxField(3).StringValue();
    // A NULL sID leaves parent empty, marking a root category.
    if (!row->IdxField(4).IsNull()) record.parent = row->IdxField(4).Int64Value();
    return record;
}

std::set<std::int64_t> Subtree(SQLiteDatabase& db, std::int64_t id) {
    std::set<std::int64_t> ids;
    std::unique_ptr<RecordSet> rows = db.SQLSelect(kSubtree, {id});
    // A refused select gives an empty set, without even the id itself; otherwise the id is
    // included as the query's seed.
    for (; rows && !rows->AtEnd(); rows->MoveNext()) ids.insert(rows->IdxField(1).Int64Value());
    return ids;
}

std::vector<std::int64_t> Ancestors(SQLiteDatabase& db, std::int64_t id) {
    std::vector<std::int64_t> chain;
    // Seeding seen with the id makes a parent link back to it end the walk.
    std::set<std::int64_t> seen{id};
    std::int64_t current = id;
    for (;;) {
        std::unique_ptr<RecordSet> row =
            db.SQLSelect("SELECT sID FROM tblCategories WHERE CatID = ?", {current});
        if (!row || row->AtEnd() || row->IdxField(1).IsNull()) break;
        const std::int64_t parent = row->IdxField(1).Int64Value();
        // A parent met twice ends the walk: for 7 with parent 3 whose parent is 7, the chain holds
        // only 3.
        if (!seen.insert(parent).second) break;
        std::unique_ptr<RecordSet> exists =
            db.SQLSelect("SELECT CatID FROM tblCategories WHERE CatID = ?", {parent});
        // A parent id with no row of its own ends the walk without being added.
        if (!exists || exists->AtEnd()) break;
        chain.push_back(parent);
        current = parent;
    }
    // The chain is gathered upward from the parent: for 9 under 4 under root 1, [4, 1] becomes [1,
    // 4].
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Trims ASCII whitespace at both ends: "  Tools \n" gives "Tools"; "" and " \t" give nullopt.
std::optional<std::string> CleanName(const std::string& typed) {
    constexpr const char* kWhitespace = " \t\r\n\v\f";
    const std::size_t first = typed.find_first_not_of(kWhitespace);
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = typed.find_last_not_of(kWhitespace);
    return typed.substr(first, last - first + 1);
}

std::optional<WriteFailure> InsertCategory(SQLiteDatabase& db, const std::string& name,
                                           const std::string& defSyntax, std::int64_t parent) {
    // A single step, so any failure reports step 0; sID is left out of the record for a parent
    // below 1.
    return inTransaction(db, {[&] {
                             DatabaseRecord record;
                             record.Column("Name", modBazaDeDate::metSaveSAFESQL(name));
                             record.Column("DefSyntax", defSyntax);
                             if (parent >= 1) record.Int64Column("sID", parent);
                             db.InsertRecord("tblCategories", record);
                         }});
}

std::optional<WriteFailure> UpdateCategory(SQLiteDatabase& db, std::int64_t id,
                                           const std::optional<std::string>& name,
                                           const std::string& defSyntax, std::int64_t parent) {
    std::vector<std::function<void()>> steps;
    // Step numbers shift with the name: without it, DefSyntax is step 0 and the parent step 1.
    if (name)
        steps.push_back([&] {
            db.SQLExecute("UPDATE tblCategories SET Name = ? WHERE CatID = ?",
                          {modBazaDeDate::metSaveSAFESQL(*name), id});
        });
    steps.push_back([&] {
        db.SQLExecute("UPDATE tblCategories SET DefSyntax = ? WHERE CatID = ?", {defSyntax, id});
    });
    steps.push_back([&] {
        db.SQLExecute("UPDATE tblCategories SET sID = ? WHERE CatID = ?",
                      {parentValue(parent), id});
    });
    return inTransaction(db, steps);
}

std::optional<WriteFailure> DeleteCategoryTree(SQLiteDatabase& db, std::int64_t id) {
    // Snippets go first, then the descendants, then the category; the one bound id fills ?1 both
    // inside the subtree query and in the "CatID <> ?1" test.
    const std::string subtree = kSubtree;
    return inTransaction(
        db,
        {[&] { db.SQLExecute("DELETE FROM tblSnippets WHERE CatID IN (" + subtree + ")", {id}); },
         [&] {
             db.SQLExecute(
                 "DELETE FROM tblCategories WHERE CatID IN (" + subtree + ") AND CatID <> ?1",
                 {id});
         },
         [&] { db.SQLExecute("DELETE FROM tblCategories WHERE CatID = ?", {id}); }});
}

MoveResult MoveSnippet(SQLiteDatabase& db, std::int64_t snipID, std::int64_t catID) {
    MoveResult result;
    std::unique_ptr<RecordSet> found =
        db.SQLSelect("SELECT SnipID FROM tblSnippets WHERE SnipID = ?", {snipID});
    // A refused lookup is reported as step 0 before any transaction begins.
    if (!found) {
        result.failure = WriteFailure{0, db.ErrorReport()};
        return result;
    }
    // An unknown snippet gives moved false and no failure.
    if (found->AtEnd()) return result;
    // The lookup's record set is released before the transaction begins.
    found.reset();
    result.failure = inTransaction(
        db, {[&] {
            db.SQLExecute("UPDATE tblSnippets SET CatID = ? WHERE SnipID = ?", {catID, snipID});
        }});
    result.moved = !result.failure;
    return result;
}

}  // namespace categories
