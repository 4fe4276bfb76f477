/*
 * Tests the category store functions against a real database that the fixture opens in SetUp:
 * reading roots and children, walking subtrees and ancestors, deleting a tree with its snippets,
 * cleaning names, inserting and updating categories, and moving snippets. A category points at its
 * parent through sID, which AddChild sets in a second statement after AddCategory has inserted a
 * root. Several tests install SQLite triggers that RAISE(ABORT) so that one chosen write fails.
 * They then check that the returned failure names that step and carries the report, and that no
 * earlier write of the same operation stayed in the tables.
 */
#include "store/categories.h"

#include <string>
#include <vector>

#include "database_fixture.h"

namespace {

using categories::CategoryRow;

// Every test here starts with an open, empty database, because SetUp runs the fixture's setup and
// then OpenDatabase.
class CategoriesTest : public testing_support::DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        OpenDatabase();
    }

    // Inserts the category as a root through AddCategory, then points its sID at parent, and
    // returns the new CatID.
    std::int64_t AddChild(const std::string& name, std::int64_t parent) {
        const std::int64_t id = AddCategory(name);
        db().SQLExecute("UPDATE tblCategories SET sID = ? WHERE CatID = ?", {parent, id});
        return id;
    }

    // Returns the key column of the table in ascending order. The table and column names are
    // pasted into the SQL text. A failed select leaves rows null, and the loop then yields an
    // empty vector. IdxField is 1-based, so 1 is the only selected column.
    std::vector<std::int64_t> Ids(const std::string& table, const std::string& key) {
        std::vector<std::int64_t> ids;
        auto rows = db().SQLSelect("SELECT " + key + " FROM " + table + " ORDER BY " + key);
        for (; rows && !rows->AtEnd(); rows->MoveNext())
            ids.push_back(rows->IdxField(1).Int64Value());
        return ids;
    }
};

// Renders each row as its name, with "+" appended when hasChildren is set, so that one vector
// comparison checks the name and the flag together.
std::vector<std::string> names(const std::vector<CategoryRow>& rows) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.name + (row.hasChildren ? "+" : ""));
    return texts;
}

// Roots come back in CatID order, not by name, so "Zed" precedes "Bob's". The child of Zed is left
// out, and the encoded apostrophe in "Bob's" reads back as typed.
TEST_F(CategoriesTest, TopLevelIsEmptyWithoutCategoriesElseTheRootsInIdOrder) {
    auto empty = categories::ReadTopLevel(db());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->anyCategory);
    EXPECT_TRUE(empty->roots.empty());

    const std::int64_t zed = AddCategory("Zed");
    AddCategory("Bob's");
    AddChild("child", zed);
    auto top = categories::ReadTopLevel(db());
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->anyCategory);
    EXPECT_EQ(names(top->roots), (std::vector<std::string>{"Zed", "Bob's"}));
}

// Only "a" has a child, so it alone reads back as "a+".
TEST_F(CategoriesTest, ChildrenKnowWhetherTheyHaveChildrenInOneStatement) {
    const std::int64_t root = AddCategory("root");
    const std::int64_t a = AddChild("a", root);
    AddChild("b's", root);
    AddChild("a1", a);
    auto children = categories::ReadChildren(db(), root);
    ASSERT_TRUE(children);
    EXPECT_EQ(names(*children), (std::vector<std::string>{"a+", "b's"}));

    // The cost does not grow with the number of children.
    const std::int64_t big = AddCategory("big");
    // All 1000 inserts run inside one transaction, which Commit closes.
    db().SQLExecute("begin transaction");
    for (int i = 0; i < 1000; ++i) AddChild("c" + std::to_string(i), big);
    db().Commit();
    // Returns how many statements one ReadChildren call prepared, and checks the number of rows it
    // read. Equal counts for 1000 children and for 2 children show that hasChildren is not fetched
    // with a statement per child.
    auto count = [&](std::int64_t parent, std::size_t rows) {
        const std::int64_t before = db().StatementsPrepared();
        auto read = categories::ReadChildren(db(), parent);
        EXPECT_EQ(read ? read->size() : 0u, rows);
        return db().StatementsPrepared() - before;
    };
    EXPECT_EQ(count(big, 1000), count(root, 2));
}

TEST_F(CategoriesTest, SubtreeAndAncestorsEndAtACycle) {
    const std::int64_t a = AddCategory("A");
    const std::int64_t b = AddChild("B", a);
    const std::int64_t c = AddChild("C", b);
    const std::int64_t other = AddCategory("other");
    // The subtree includes the starting category itself.
    EXPECT_EQ(categories::Subtree(db(), a), (std::set<std::int64_t>{a, b, c}));
    // Ancestors lists the root first and leaves out the category asked about; a root has none.
    EXPECT_EQ(categories::Ancestors(db(), c), (std::vector<std::int64_t>{a, b}));
    EXPECT_TRUE(categories::Ancestors(db(), other).empty());

    // A stored cycle A -> C -> B -> A.
    db().SQLExecute("UPDATE tblCategories SET sID = ? WHERE CatID = ?", {c, a});
    // Once A's parent is C, the walk from B still reaches each of the three ids once and stops,
    // and Ancestors of C returns two entries instead of looping.
    EXPECT_EQ(categories::Subtree(db(), b), (std::set<std::int64_t>{a, b, c}));
    EXPECT_EQ(categories::Ancestors(db(), c).size(), 2u);
}

TEST_F(CategoriesTest, DeletingRemovesTheWholeSubtreeAndItsSnippetsOnly) {
    const std::int64_t a = AddCategory("A");
    const std::int64_t b = AddChild("B", a);
    const std::int64_t c = AddChild("C", b);
    const std::int64_t keep = AddCategory("keep");
    const std::int64_t keepChild = AddChild("keep child", keep);
    AddSnippet({a, "in A"});
    AddSnippet({b, "in B"});
    AddSnippet({c, "in C"});
    const std::int64_t kept = AddSnippet({keep, "kept"});
    const std::int64_t keptChild = AddSnippet({keepChild, "kept child"});

    // An empty result means the deletion succeeded.
    EXPECT_FALSE(categories::DeleteCategoryTree(db(), a));
    // Only the unrelated root and its child are left, and their snippets with them.
    EXPECT_EQ(Ids("tblCategories", "CatID"), (std::vector<std::int64_t>{keep, keepChild}));
    EXPECT_EQ(Ids("tblSnippets", "SnipID"), (std::vector<std::int64_t>{kept, keptChild}));
}

// Each trigger aborts a different step: step 0 deletes the snippets, step 1 deletes the descendant
// categories (any CatID but A's), and step 2 deletes A itself. After every case the counts are
// still 3 categories and 2 snippets, so the writes that went before were rolled back.
TEST_F(CategoriesTest, AFailingStepRollsTheWholeDeletionBack) {
    const std::int64_t a = AddCategory("A");
    const std::int64_t b = AddChild("B", a);
    AddChild("C", b);
    AddSnippet({a, "in A"});
    AddSnippet({b, "in B"});
    struct Case {
        std::string trigger;
        int step;
    };
    const Case cases[] = {
        {"BEFORE DELETE ON tblSnippets", 0},
        {"BEFORE DELETE ON tblCategories WHEN old.CatID <> " + std::to_string(a), 1},
        {"BEFORE DELETE ON tblCategories WHEN old.CatID = " + std::to_string(a), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        // The trigger is always named forced and is dropped at the end of each iteration, so every
        // case meets only its own trigger.
        db().SQLExecute("CREATE TRIGGER forced " + c.trigger +
                        " BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
        ASSERT_FALSE(db().Error()) << db().ErrorReport();
        auto failure = categories::DeleteCategoryTree(db(), a);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->step, c.step);
        // The report holds the trigger's message followed by " (" and a code.
        EXPECT_NE(failure->report.find("forced failure ("), std::string::npos) << failure->report;
        EXPECT_EQ(Count("tblCategories"), 3);
        EXPECT_EQ(Count("tblSnippets"), 2);
        db().SQLExecute("DROP TRIGGER forced");
    }
}

// Spaces, tabs and newlines are trimmed from both ends and inner whitespace is kept; an empty or
// all-whitespace name gives nullopt.
TEST_F(CategoriesTest, NamesAreTrimmedAndBlankOnesRefused) {
    struct Case {
        std::string typed;
        std::optional<std::string> clean;
    };
    const Case cases[] = {{"", std::nullopt},      {"   ", std::nullopt},
                          {" \t\n", std::nullopt}, {" it's ", "it's"},
                          {"utils", "utils"},      {"\tTwo words  ", "Two words"}};
    for (const Case& c : cases) EXPECT_EQ(categories::CleanName(c.typed), c.clean) << c.typed;
}

TEST_F(CategoriesTest, InsertAndUpdateStoreEncodedNamesAndParents) {
    const std::int64_t main = AddCategory("main");
    // A parent of -1 stores the category as a root, and an empty result means the insert
    // succeeded.
    EXPECT_FALSE(categories::InsertCategory(db(), "it's", "None", -1));
    // InsertCategory leaves its new CatID as the connection's last insert rowid.
    const std::int64_t root = lastRowID();
    EXPECT_FALSE(categories::InsertCategory(db(), "sub", "C", main));
    const std::int64_t sub = lastRowID();

    auto rootRow =
        db().SQLSelect("SELECT Name, DefSyntax, sID FROM tblCategories WHERE CatID = ?", {root});
    // The apostrophe in "it's" is stored as "safe-single_quotes", giving "itsafe-single_quotess";
    // the root's sID is NULL.
    EXPECT_EQ(rootRow->IdxField(1).StringValue(), "itsafe-single_quotess");
    EXPECT_TRUE(rootRow->IdxField(3).IsNull());
    auto record = categories::ReadCategory(db(), sub);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "sub");
    EXPECT_EQ(record->defSyntax, "C");
    EXPECT_EQ(record->parent, main);
    // An id with no row gives an empty record.
    EXPECT_FALSE(categories::ReadCategory(db(), -2));

    // A parent of -1 on update clears the stored parent.
    EXPECT_FALSE(categories::UpdateCategory(db(), sub, std::string("Sub's"), "Perl", -1));
    record = categories::ReadCategory(db(), sub);
    EXPECT_EQ(record->name, "Sub's");
    EXPECT_EQ(record->defSyntax, "Perl");
    EXPECT_FALSE(record->parent);

    // A failure on the last write keeps the earlier ones out too.
    db().SQLExecute(
        "CREATE TRIGGER forced BEFORE UPDATE OF sID ON tblCategories BEGIN SELECT RAISE(ABORT, "
        "'no parent'); END");
    // The trigger fails only the write of sID, which is step 2; the name and syntax written before
    // it are rolled back as well.
    auto failure = categories::UpdateCategory(db(), sub, std::string("renamed"), "None", main);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->step, 2);
    record = categories::ReadCategory(db(), sub);
    EXPECT_EQ(record->name, "Sub's");
    EXPECT_EQ(record->defSyntax, "Perl");

    db().SQLExecute(
        "CREATE TRIGGER noinsert BEFORE INSERT ON tblCategories BEGIN SELECT RAISE(ABORT, "
        "'full'); END");
    const std::int64_t before = Count("tblCategories");
    failure = categories::InsertCategory(db(), "more", "None", -1);
    ASSERT_TRUE(failure);
    // The report has the form "message (code)", and 19 is SQLite's constraint error code, which
    // RAISE(ABORT) produces.
    EXPECT_EQ(failure->report, "full (19)");
    EXPECT_EQ(Count("tblCategories"), before);
}

// These names already contain the encoding word or variants of it, yet they read back exactly as
// typed, both after insert and after an update that doubles them. The roots list shows the decoded
// names too.
TEST_F(CategoriesTest, NamesHoldingTheTokenWordsReadBackAsTyped) {
    const std::string typed[] = {"safe-single_quote'", "my apostrofulaches",
                                 "'Safe-Single_Quotes'"};
    for (const std::string& name : typed) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(categories::InsertCategory(db(), name, "None", -1));
        const std::int64_t id = lastRowID();
        EXPECT_EQ(categories::ReadCategory(db(), id)->name, name);
        EXPECT_FALSE(categories::UpdateCategory(db(), id, name + name, "None", -1));
        EXPECT_EQ(categories::ReadCategory(db(), id)->name, name + name);
    }
    EXPECT_EQ(
        names(categories::ReadTopLevel(db())->roots),
        (std::vector<std::string>{typed[0] + typed[0], typed[1] + typed[1], typed[2] + typed[2]}));
}

// MoveSnippet reports a moved flag and an optional failure. A snippet id with no row is neither
// moved nor failed, and a failing update leaves the stored CatID unchanged.
TEST_F(CategoriesTest, MovingASnippetWritesItsCategoryOrNothing) {
    const std::int64_t from = AddCategory("from");
    const std::int64_t to = AddCategory("to");
    const std::int64_t snippet = AddSnippet({from, "moving"});
    auto moved = categories::MoveSnippet(db(), snippet, to);
    EXPECT_TRUE(moved.moved);
    EXPECT_FALSE(moved.failure);
    auto row = db().SQLSelect("SELECT CatID FROM tblSnippets WHERE SnipID = ?", {snippet});
    EXPECT_EQ(row->IdxField(1).Int64Value(), to);

    auto missing = categories::MoveSnippet(db(), snippet + 100, from);
    EXPECT_FALSE(missing.moved);
    EXPECT_FALSE(missing.failure);

    db().SQLExecute(
        "CREATE TRIGGER forced BEFORE UPDATE ON tblSnippets BEGIN SELECT RAISE(ABORT, 'locked'); "
        "END");
    auto failed = categories::MoveSnippet(db(), snippet, from);
    EXPECT_FALSE(failed.moved);
    ASSERT_TRUE(failed.failure);
    EXPECT_EQ(failed.failure->report, "locked (19)");
    row = db().SQLSelect("SELECT CatID FROM tblSnippets WHERE SnipID = ?", {snippet});
    EXPECT_EQ(row->IdxField(1).Int64Value(), to);
}

}  // namespace
