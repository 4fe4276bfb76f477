#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/sqlite_database.h"

// The category table's reads and writes that the category tree and its dialogs share.
namespace categories {

// One category as the tree and the pop-ups show it: the name with its apostrophes decoded.
struct CategoryRow {
    std::int64_t id = 0;
    std::string name;
    // Whether any category names this one as its parent.
    bool hasChildren = false;
};

// One category's stored values, its name decoded; no parent for a root category.
struct CategoryRecord {
    std::int64_t id = 0;
    std::string name;
    std::string defSyntax;
    std::optional<std::int64_t> parent;
};

// The tree's top level: whether the table holds any category, and the root ones in CatID
// order. nullopt when a query fails; the error stays on the connection.
struct TopLevel {
    bool anyCategory = false;
    std::vector<CategoryRow> roots;
};
std::optional<TopLevel> ReadTopLevel(SQLiteDatabase& db);

// The category's children in CatID order, each knowing whether it has children of its own,
// read with one statement however many there are. nullopt when the query fails.
std::optional<std::vector<CategoryRow>> ReadChildren(SQLiteDatabase& db, std::int64_t parent);

// Every category as the parent pop-ups list it, in the order the table gives them.
std::optional<std::vector<CategoryRow>> ReadAll(SQLiteDatabase& db);

// nullopt when no category has the id or the query fails.
std::optional<CategoryRecord> ReadCategory(SQLiteDatabase& db, std::int64_t id);

// The category and every category below it at any depth; a cycle of parents ends the walk.
std::set<std::int64_t> Subtree(SQLiteDatabase& db, std::int64_t id);

// The category's ancestors, the root first and its parent last; a cycle or a missing parent
// ends the walk.
std::vector<std::int64_t> Ancestors(SQLiteDatabase& db, std::int64_t id);

// The trimmed name, or nullopt for a name that is empty or whitespace alone.
std::optional<std::string> CleanName(const std::string& typed);

// A write that failed: the step that failed (counted from 0) and the database's report,
// "message (code)". Every write below runs in one transaction, rolled back on failure.
struct WriteFailure {
    int step = 0;
    std::string report;
};

// Adds a category (the name encoded for storing); a parent below 1 makes a root category.
std::optional<WriteFailure> InsertCategory(SQLiteDatabase& db, const std::string& name,
                                           const std::string& defSyntax, std::int64_t parent);

// Stores the name (when given), the default syntax and the parent (below 1: root).
std::optional<WriteFailure> UpdateCategory(SQLiteDatabase& db, std::int64_t id,
                                           const std::optional<std::string>& name,
                                           const std::string& defSyntax, std::int64_t parent);

// Deletes the snippets of the category and of every category below it (step 0), the categories
// below it (step 1) and the category itself (step 2).
std::optional<WriteFailure> DeleteCategoryTree(SQLiteDatabase& db, std::int64_t id);

// Moves the snippet into the category. False with no failure when no snippet has the id.
struct MoveResult {
    bool moved = false;
    std::optional<WriteFailure> failure;
};
MoveResult MoveSnippet(SQLiteDatabase& db, std::int64_t snipID, std::int64_t catID);

}  // namespace categories
