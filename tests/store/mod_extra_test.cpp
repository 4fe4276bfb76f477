/*
 * Checks the helpers that show error and delete-confirmation boxes, fill a popup with categories
 * read from the database, and select or remove popup rows by text or tag. Dialog tests use fake
 * dialogs that record each shown box and can script the answer. Category tests use a database
 * fixture with an open database and a popup that already holds one selected row, so a failed load
 * can be seen to leave that row untouched. The popup-helper tests run on fake popups made by
 * makePopup.
 */
#include "store/mod_extra.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database_fixture.h"
#include "platform/files.h"
#include "support/fake_dialogs.h"
#include "support/fake_popup_menu.h"
#include "support/library_lock.h"

namespace {

using testing_support::FakePopupMenu;
using Tag = platform::PopupTag;

// MsgBoxExtra adds this text to icons 1 and 2. When an explanation is present, two line ends
// separate the two.
const std::string kReportRequest = "Please send this error message to the developer.";

struct BoxCase {
    std::int64_t icon;
    std::string explanation;
    std::string shown;
};

TEST(MsgBoxExtra, AddsTheReportRequestToCautionAndStop) {
    const std::string eol(platform::EndOfLine);
    // Only icons 1 and 2 get the request. An explanation of spaces still counts as present and
    // gets the two line ends; icons 0, 3 and -1 leave the explanation as given.
    const BoxCase cases[] = {
        {1, "", kReportRequest},
        {2, "", kReportRequest},
        {2, "disk I/O error (10)", "disk I/O error (10)" + eol + eol + kReportRequest},
        {1, "   ", "   " + eol + eol + kReportRequest},
        {0, "", ""},
        {3, "", ""},
        {-1, "why", "why"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.icon) + " '" + c.explanation + "'");
        // A fresh fake for each case, so shown holds only this call's box.
        testing_support::FakeDialogs dialogs;
        modExtra::MsgBoxExtra("message", c.explanation, c.icon, "title");
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const auto& box = dialogs.shown[0];
        EXPECT_EQ(box.explanation, c.shown);
        EXPECT_EQ(static_cast<int>(box.icon), c.icon);
        EXPECT_EQ(box.message, "message");
        EXPECT_EQ(box.title, "title");
        EXPECT_EQ(box.buttons, std::vector<std::string>{"OK"});
    }
}

struct ConfirmCase {
    std::string kind;
    std::string answer;
    std::string question;
    std::string explanation;
    bool result;
};

TEST(ConfirmaStergere, AsksWithTheKindAndTrustsOnlyDelete) {
    const std::string categoryWarning =
        "THIS ACTION CANNOT BE UNDONE AND IT WILL DELETE ALL THE SUBCATEGORIES (IF ANY) AND THE "
        "SNIPPETS CONTAINED!";
    const ConfirmCase cases[] = {
        {"category", "Delete", "ARE YOU SURE YOU WANT TO DELETE THE SELECTED CATEGORY?",
         categoryWarning, true},
        {"Category", "Cancel", "ARE YOU SURE YOU WANT TO DELETE THE SELECTED CATEGORY?",
         categoryWarning, false},
        {"Snippet", "Delete", "ARE YOU SURE YOU WANT TO DELETE THE SELECTED SNIPPET?",
         "This action cannot be undone.", true},
        {"Snippet", "", "ARE YOU SURE YOU WANT TO DELETE THE SELECTED SNIPPET?",
         "This action cannot be undone.", false},
    };
    // Only the scripted answer "Delete" gives true; Cancel and an empty answer both give false.
    // The kind's case does not change the question, since "category" and "Category" both ask about
    // the category.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind + " " + c.answer);
        testing_support::FakeDialogs dialogs;
        dialogs.ScriptAnswer(c.answer);
        EXPECT_EQ(modExtra::ConfirmaStergere(c.kind), c.result);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        const auto& box = dialogs.shown[0];
        EXPECT_EQ(box.message, c.question);
        EXPECT_EQ(box.explanation, c.explanation);
        EXPECT_EQ(box.icon, platform::MessageIcon::Caution);
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.buttons, (std::vector<std::string>{"Delete", "Cancel"}));
    }
}

class LoadCategoriesTest : public testing_support::DatabaseFixture {
protected:
    // The popup starts with one selected row, so a test can tell whether LoadCategories replaced
    // its rows or left them alone.
    void SetUp() override {
        DatabaseFixture::SetUp();
        OpenDatabase();
        popup.AddRow("previous");
        popup.SetListIndex(0);
    }
    FakePopupMenu popup;
};

TEST_F(LoadCategoriesTest, ListsDecodedNamesInStoredOrderTaggedWithTheirIDs) {
    const std::int64_t zeta = AddCategory("zeta");
    const std::int64_t apostrophe = AddCategory("Bob's");
    const std::int64_t alpha = AddCategory("Alpha");
    // Sorted by the stored names: "Alpha" < "Bobsafe-single_quotess" < "zeta".
    modExtra::LoadCategories(popup);
    // Rows hold the decoded names in query order, each tagged with the ID that AddCategory
    // returned, and the first row ends up selected.
    EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"Alpha", "Bob's", "zeta"}));
    const std::vector<Tag> tags = {popup.RowTag(0), popup.RowTag(1), popup.RowTag(2)};
    EXPECT_EQ(tags, (std::vector<Tag>{alpha, apostrophe, zeta}));
    EXPECT_EQ(popup.ListIndex(), 0);
    // The query text left in modBazaDeDate::sql must be the select ordered by name.
    EXPECT_EQ(modBazaDeDate::sql, "SELECT * FROM tblCategories ORDER BY Name ASC");
}

// With no categories, the previous row goes too and nothing is selected. An empty table is not an
// error, so no box is shown.
TEST_F(LoadCategoriesTest, NoCategoryEmptiesThePopup) {
    modExtra::LoadCategories(popup);
    EXPECT_EQ(popup.RowCount(), 0);
    EXPECT_EQ(popup.ListIndex(), -1);
    EXPECT_TRUE(dialogs.shown.empty());
}

// Makes the next read of the categories fail; what it returns lives until the read is done.
struct RefusedReadCase {
    const char* name;
    friend void PrintTo(const RefusedReadCase& c, std::ostream* os) { *os << c.name; }
    std::function<std::unique_ptr<testing_support::LibraryLock>(SQLiteDatabase& db)> refuse;
    std::string report;
};

class RefusedCategoriesTest : public LoadCategoriesTest,
                              public ::testing::WithParamInterface<RefusedReadCase> {};

TEST_P(RefusedCategoriesTest, IsReportedAndThePopupKeepsItsRows) {
    // Any returned lock stays held in refusal until the test body ends, so the database is busy
    // for the whole load.
    const auto refusal = GetParam().refuse(db());
    // A failed read returns false, keeps the earlier row and selection, shows exactly one caution
    // box and requests no quit.
    EXPECT_FALSE(modExtra::LoadCategories(popup));
    EXPECT_EQ(popup.Texts(), std::vector<std::string>{"previous"});
    EXPECT_EQ(popup.ListIndex(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "We got an error while loading the categories.");
    EXPECT_EQ(dialogs.shown[0].explanation.rfind(GetParam().report, 0), 0u)
        << dialogs.shown[0].explanation;
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Caution);
    EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
    EXPECT_EQ(dialogs.quitRequests, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Store, RefusedCategoriesTest,
    ::testing::Values(RefusedReadCase{"LockedByAnotherConnection",
                                      [](SQLiteDatabase&) {
                                          // A shorter busy timeout makes the locked read give up
                                          // quickly.
                                          testing_support::ShortenBusyTimeout();
                                          // The lock stands for another connection holding the
                                          // library; it lasts as long as the returned pointer.
                                          return std::make_unique<testing_support::LibraryLock>();
                                      },
                                      "database is locked (5)"},
                      RefusedReadCase{"TableGone",
                                      [](SQLiteDatabase& db) {
                                          // Dropping the table makes the select fail outright;
                                          // nothing needs holding, so null is returned.
                                          db.SQLExecute("DROP TABLE tblCategories");
                                          return nullptr;
                                      },
                                      "no such table: tblCategories (1)"},
                      // The first read finds a category, the ordered one fails.
                      RefusedReadCase{
                          "NamesGone",
                          [](SQLiteDatabase& db) {
                              db.SQLExecute("DROP TABLE tblCategories");
                              db.SQLExecute(
                                  "CREATE TABLE tblCategories (CatID INTEGER PRIMARY KEY)");
                              db.SQLExecute("INSERT INTO tblCategories (CatID) VALUES (1)");
                              return nullptr;
                          },
                          "no such column: Name (1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills a fake popup with rows carrying the given texts and tags, then selects the given index.
FakePopupMenu makePopup(const std::vector<std::pair<std::string, Tag>>& rows, int selected) {
    FakePopupMenu popup;
    for (const auto& [text, tag] : rows) {
        popup.AddRow(text);
        popup.SetRowTag(popup.RowCount() - 1, tag);
    }
    popup.SetListIndex(selected);
    return popup;
}

TEST(PopupHelpers, PopupSetTextSelectsTheFirstMatchIgnoringCase) {
    // Rows hold the user's category names: letters of any script ignore case too.
    const std::pair<std::string, int> cases[] = {
        {"python", 1}, {"PYTHON", 1},  {"None", 0},    {"Ruby", 2},    {"missing", 2},
        {"", 2},       {"ȘTIINȚE", 3}, {"științe", 3}, {"Stiinte", 2}, {"ÉTÉ", 4},
        {"Ωμέγα", 5},  {"ΩΜΈΓΑ", 5},   {"\xFF", 2},    {"été", 4},
    };
    // Every case gets a fresh popup with row 2 selected, so an unmatched text shows as a selection
    // still at 2. The first row that matches ignoring case wins: "PYTHON" picks row 1, not row 2.
    // Case is ignored in any script, but accents are not, so "Stiinte" matches nothing; an invalid
    // byte also changes nothing.
    for (const auto& [text, selected] : cases) {
        FakePopupMenu popup = makePopup({{"None", {}},
                                         {"Python", {}},
                                         {"python", {}},
                                         {"Științe", {}},
                                         {"été", {}},
                                         {"ωμέγα", {}}},
                                        2);
        modExtra::PopupSetText(popup, text);
        EXPECT_EQ(popup.ListIndex(), selected) << text;
    }
}

TEST(PopupHelpers, SetPopupMenuSelectionMatchesTagsElseSelectsTheFirstRow) {
    auto definition = std::make_shared<int>(1);
    auto sameLooking = std::make_shared<int>(1);
    // A tag matches only a row tag of the same type and equal value, and pointer tags compare by
    // object. sameLooking points to the same number as definition yet matches nothing, and any
    // miss selects row 0 rather than keeping row 1.
    const std::pair<Tag, int> cases[] = {
        {Tag{std::int64_t{7}}, 2},
        {Tag{std::int64_t{8}}, 0},
        {Tag{std::string("7")}, 0},  // a text is not the number
        {Tag{}, 0},                  // the "None" row's empty tag never matches
        {Tag{std::static_pointer_cast<void>(definition)}, 3},
        {Tag{std::static_pointer_cast<void>(sameLooking)}, 0},
    };
    for (const auto& [value, selected] : cases) {
        FakePopupMenu popup = makePopup({{"None", {}},
                                         {"Work", std::int64_t{5}},
                                         {"Home", std::int64_t{7}},
                                         {"C++", std::static_pointer_cast<void>(definition)}},
                                        1);
        modExtra::SetPopupMenuSelection(popup, value);
        EXPECT_EQ(popup.ListIndex(), selected) << value.index();
    }
}

// Each call removes at most one row: the first whose text matches ignoring case. A number is
// compared with the row text, so 42 removes the "42" row, and a miss leaves the popup unchanged.
TEST(PopupHelpers, RemovePopupMenuItemRemovesOnlyTheFirstMatch) {
    FakePopupMenu popup =
        makePopup({{"Work", std::int64_t{1}}, {"42", {}}, {"work", std::int64_t{2}}}, 0);
    modExtra::RemovePopupMenuItem(popup, std::string("WORK"));
    EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"42", "work"}));
    // After "Work" goes, "work" moves up to row 1 with its own tag 2, so a row and its tag are
    // removed and shifted together.
    EXPECT_EQ(popup.RowTag(1), Tag{std::int64_t{2}});
    modExtra::RemovePopupMenuItem(popup, std::int64_t{42});
    EXPECT_EQ(popup.Texts(), std::vector<std::string>{"work"});
    modExtra::RemovePopupMenuItem(popup, std::string("Home"));
    EXPECT_EQ(popup.Texts(), std::vector<std::string>{"work"});

    popup = makePopup({{"Kaffee", {}}, {"Äpfel", {}}, {"äpfel", {}}}, 0);
    // Case is ignored beyond ASCII too: "ÄPFEL" removes "Äpfel" and keeps the later "äpfel".
    modExtra::RemovePopupMenuItem(popup, std::string("ÄPFEL"));
    EXPECT_EQ(popup.Texts(), (std::vector<std::string>{"Kaffee", "äpfel"}));
}

}  // namespace
