/*
 * Drives the snippet store's listing, search, delete and copy calls against a real database opened
 * by the fixture, with a fake list box, fake dialogs and a fake clipboard in place of the screen.
 * Each test seeds rows through the fixture's AddCategory, AddSnippet and AddStoredSnippet helpers.
 * It then sets the selection held in mSnippet and the sort setting in modSetari, calls the code
 * under test and reads the list columns, boxes or clipboard back. The selection caption and id
 * stay in force until a later case sets them again. Table-driven cases run under SCOPED_TRACE so a
 * failure names its case.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database_fixture.h"
#include "store/m_snippet.h"
#include "store/mod_extra.h"
#include "support/fake_list_box.h"
#include "support/fake_popup_menu.h"
#include "support/library_lock.h"

namespace {

using namespace modBazaDeDate;
using testing_support::FakeListBox;

class SnippetTest : public testing_support::DatabaseFixture {
protected:
    // Opens the library after the fixture's own setup, so every test starts with a connection
    // ready.
    void SetUp() override {
        DatabaseFixture::SetUp();
        OpenDatabase();
    }

    std::vector<std::string> ids(std::initializer_list<std::int64_t> snipIDs) {
        std::vector<std::string> texts;
        for (auto id : snipIDs) texts.push_back(std::to_string(id));
        return texts;
    }

    // Shared fake list; several tests plant a stale row in it first to prove that a load or search
    // replaces the rows rather than appending to them.
    FakeListBox list;
};

// One expected listing: the selection caption, the sort setting (true for most recent access
// first), the exact SQL text LoadSnippets should build, and the titles in displayed order.
struct ListingCase {
    std::string caption;  // "All Categories" selects the pseudo-row; any other the category "Work"
    bool sortType;
    std::string statement;
    std::vector<std::string> titles;
};

TEST_F(SnippetTest, LoadSnippetsRunsTheStatementOfEachCase) {
    const std::int64_t work = AddCategory("Work");
    const std::int64_t home = AddCategory("Home");
    // Three Work snippets and one Home, with access stamps chosen so that access order (gamma,
    // alpha2, beta, Alpha) differs from name order (Alpha, alpha2, beta, gamma).
    AddSnippet({work, "beta", "b", "", "2021-03-01 00:00:00"});
    AddSnippet({work, "Alpha", "a", "", "2021-01-01 00:00:00"});
    AddSnippet({home, "gamma", "g", "", "2021-05-01 00:00:00"});
    AddSnippet({work, "alpha2", "a2", "", "2021-04-01 00:00:00"});

    // The expected statements are built from these pieces; the double space before ORDER BY in the
    // category cases is part of the exact text compared.
    const std::string columns = "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax";
    const std::string withAccess = columns + ", tblSnippets.DateLastAccess FROM tblSnippets";
    const ListingCase cases[] = {
        {"All Categories",
         true,
         withAccess + " ORDER BY tblSnippets.DateLastAccess DESC",
         {"gamma", "alpha2", "beta", "Alpha"}},
        {"All Categories",
         false,
         columns + " FROM tblSnippets ORDER BY tblSnippets.Name ASC",
         {"Alpha", "alpha2", "beta", "gamma"}},
        {"",
         true,
         withAccess + " WHERE tblSnippets.CatID = ?  ORDER BY tblSnippets.DateLastAccess DESC",
         {"alpha2", "beta", "Alpha"}},
        {"",
         false,
         columns + " FROM tblSnippets WHERE tblSnippets.CatID = ?  ORDER BY tblSnippets.Name ASC",
         {"Alpha", "alpha2", "beta"}},
        // A category bearing the pseudo-row's caption lists its own snippets.
        {"ALL categories",
         false,
         columns + " FROM tblSnippets WHERE tblSnippets.CatID = ?  ORDER BY tblSnippets.Name ASC",
         {"Alpha", "alpha2", "beta"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption + (c.sortType ? " by access" : " by name"));
        // An empty caption stands for the category Work. Only the exact caption "All Categories"
        // gets the all-categories tag, so "ALL categories" is loaded by the Work id.
        mSnippet::pCategorieSelectata = c.caption.empty() ? "Work" : c.caption;
        mSnippet::pIDCategorieSelectata =
            c.caption == "All Categories" ? mSnippet::kAllCategoriesTag : work;
        modSetari::Setari.sortType = c.sortType;
        // The stale row must be gone after the load, whatever the result.
        list.rows = {{"stale", "row"}};
        mSnippet::LoadSnippets(list);
        // The category id shows up as a ? placeholder in the expected text, so it is bound rather
        // than written into the statement.
        EXPECT_EQ(sql, c.statement);
        EXPECT_EQ(list.Column(1), c.titles);
        // Column 0 holds each row's id.
        for (int row = 0; row < list.RowCount(); ++row) {
            // Looks each displayed id up again to check that the id in column 0 and the title in
            // column 1 come from the same stored row.
            auto stored = db().SQLSelect("SELECT Name FROM tblSnippets WHERE SnipID = ?",
                                         {std::stoll(list.CellText(row, 0))});
            ASSERT_TRUE(stored && !stored->AtEnd());
            EXPECT_EQ(stored->IdxField(1).StringValue(), list.CellText(row, 1));
        }
    }
    // No box across all five loads means none of them reported an error.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SnippetTest, TitlesComeBackWholeAndDecoded) {
    std::string longTitle;
    for (int i = 0; i < 150; ++i) longTitle += "ș";  // 300 bytes
    const std::string titles[] = {"it's", "don't 'quote' me", longTitle, "日本語のタイトル's"};
    // Titles with apostrophes, a 300-byte title and multibyte text go in through AddSnippet. The
    // two stored rows are planted already encoded: one in the token form, one in an older form
    // whose word must come back as an apostrophe.
    for (const auto& title : titles) AddSnippet({1, title});
    AddStoredSnippet({1, metSaveSAFESQL("token's form")});
    AddStoredSnippet({1, "old apostrofulaches form"});

    mSnippet::LoadSnippets(list);
    auto shown = list.Column(1);
    // Both sides are sorted because this case checks which titles are shown, not their order.
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> expected(std::begin(titles), std::end(titles));
    expected.push_back("token's form");
    expected.push_back("old ' form");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected);

    // A mode 0 search for a single two-byte letter must return the long title alone, since no
    // other title holds that letter.
    mSnippet::searchSnippet(0, "ș", list);
    EXPECT_EQ(list.Column(1), std::vector<std::string>{longTitle});
}

TEST_F(SnippetTest, AnEmptyLibraryEmptiesTheList) {
    // A leftover row must vanish even when the query returns nothing, and an empty result is not
    // an error.
    list.rows = {{"7", "a favourite from the online service"}};
    mSnippet::LoadSnippets(list);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SnippetTest, TheOnlineFavouritesSendARequestAndLeaveTheList) {
    AddSnippet({999, "local"});
    std::vector<std::pair<std::int64_t, std::string>> requests;
    // Records each request the load sends, as its kind and id, instead of reaching the online
    // service.
    mSnippet::SnipplrRequests = [&](std::int64_t kind, const std::string& id) {
        requests.emplace_back(kind, id);
    };
    list.rows = {{"1", "shown"}};
    // The pseudo-category is chosen by its tag. The load must send one request of kind 1 with an
    // empty id and leave the list exactly as it was.
    mSnippet::pCategorieSelectata = "Snipplr Favorites";
    mSnippet::pIDCategorieSelectata = mSnippet::kSnipplrFavoritesTag;
    mSnippet::LoadSnippets(list);
    using Request = std::pair<std::int64_t, std::string>;
    EXPECT_EQ(requests, (std::vector<Request>{{1, ""}}));
    EXPECT_EQ(list.rows, (std::vector<std::vector<std::string>>{{"1", "shown"}}));

    // A category of that name is a category like any other: its own snippets, no request.
    const std::int64_t named = AddCategory("snipplr favorites");
    AddSnippet({named, "filed under the name"});
    mSnippet::pCategorieSelectata = "snipplr favorites";
    mSnippet::pIDCategorieSelectata = named;
    mSnippet::LoadSnippets(list);
    // Still one request: the category that only shares the name went to the database.
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(list.Column(1), std::vector<std::string>{"filed under the name"});
}

// Mode 0 is the pattern search and mode 1 the exact match, as the cases below show.
struct SearchCase {
    std::int64_t mode;
    std::string text;
    std::vector<std::string> titles;  // found, sorted
};

TEST_F(SnippetTest, SearchComparesTheDecodedTexts) {
    // The first three rows hold an apostrophe in three stored forms: in the title through
    // AddSnippet, in the tags as a token, and in the content in the old word form. A search must
    // see each of them as one apostrophe.
    AddSnippet({1, "it's doubled", "body"});
    AddStoredSnippet({1, "tags in token form", "body", metSaveSAFESQL("it's")});
    AddStoredSnippet({1, "content in the old form", "say itapostrofulachess"});
    AddSnippet({1, "abc", "x"});
    AddSnippet({1, "a%c", "x"});
    AddSnippet({1, "Mixed CASE", "x"});
    AddSnippet({1, "typed Apostrofulaches", "x"});
    // In mode 0 the old word in "say it…" content is decoded before matching, so "a%c" misses that
    // row although its stored letters hold an a followed by a c. Mode 1 matches a whole field
    // exactly, whether name, content or tags: "body" is the content of two snippets and "it's" the
    // whole tags of one, while "it" equals no field.
    const SearchCase cases[] = {
        {0, "it's", {"content in the old form", "it's doubled", "tags in token form"}},
        {0, "'", {"content in the old form", "it's doubled", "tags in token form"}},
        {0, "quotes", {}},  // the token is not the text
        {0, "SAFE", {}},
        // "_" stands for the decoded apostrophe, not for the two stored ones.
        {0, "IT_S DOUBLED", {"it's doubled"}},
        {0, "say it_s", {"content in the old form"}},
        {0, "a_c", {"a%c", "abc"}},
        {0, "a%c", {"a%c", "abc", "typed Apostrofulaches"}},
        {0, "mixed case", {"Mixed CASE"}},
        // A token word the user typed is text, unlike the stored token of the old form.
        {0, "apostroful", {"typed Apostrofulaches"}},
        {1, "typed Apostrofulaches", {"typed Apostrofulaches"}},
        {1, "it's doubled", {"it's doubled"}},
        {1, "it's", {"tags in token form"}},
        {1, "body", {"it's doubled", "tags in token form"}},
        {1, "it", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
        list.rows = {{"stale", "row"}};
        mSnippet::searchSnippet(c.mode, c.text, list);
        auto found = list.Column(1);
        // Sorted because the search gives no order this test relies on.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.titles);
    }
}

TEST_F(SnippetTest, SearchIgnoresLetterCaseInEveryScript) {
    // Non-ASCII text is spread over titles, content and tags, so letter-case folding is checked on
    // each field the search reads.
    AddSnippet({1, "äpfel", "x"});
    AddSnippet({1, "notes", "ÖLWECHSEL am Montag", "Straße"});
    AddSnippet({1, "greeting", "x", "ПРИВЕТ мир"});
    AddSnippet({1, "σοφία", "x"});
    AddSnippet({1, "it's Éclair", "x"});
    AddSnippet({1, "plain ascii", "x"});
    AddSnippet({1, "kelvin", "at 300 \u212A (the Kelvin sign)"});
    // Underscore counts characters: "Ä_FEL" and "_pfel" each cover one letter of the five in
    // äpfel, even the two-byte ä. "ä__fel" asks for six letters and finds nothing.
    const SearchCase cases[] = {
        // Letters beyond ASCII that fold into it.
        {0, "300 k (", {"kelvin"}},
        {0, "ÄPFEL", {"äpfel"}},
        {0, "ölwechsel", {"notes"}},
        {0, "привет МИР", {"greeting"}},
        {0, "ΣΟΦΊΑ", {"σοφία"}},
        {0, "STRASSE", {}},  // one letter is never two
        {0, "STRAẞE", {"notes"}},
        {0, "IT'S éCLAIR", {"it's Éclair"}},
        {0, "PLAIN", {"plain ascii"}},
        // "_" stands for one character, however many bytes it takes; "%" for any run.
        {0, "Ä_FEL", {"äpfel"}},
        {0, "_pfel", {"äpfel"}},
        {0, "ö%montag", {"notes"}},
        {0, "ä__fel", {}},
        // Equality stays exact.
        {1, "ÄPFEL", {}},
        {1, "äpfel", {"äpfel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.text);
        mSnippet::searchSnippet(c.mode, c.text, list);
        auto found = list.Column(1);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.titles);
    }
}

// The lists by name read through an index; no index holds DateLastAccess, whose stamps would
// otherwise rewrite whole rows: the lists by access sort their rows, newest first.
TEST_F(SnippetTest, ListsByNameReadThroughAnIndexAndNoIndexHoldsTheAccessDate) {
    // Two starting schemas: the fixture's own indexes, and one that also carries two access-date
    // indexes, which reopening is expected to remove.
    const std::pair<const char*, std::vector<const char*>> olderFiles[] = {
        {"only the schema's own indexes", {}},
        {"the access indexes of an earlier version",
         {"CREATE INDEX snip_cat_access_idx ON tblSnippets (CatID ASC, DateLastAccess ASC)",
          "CREATE INDEX snip_access_idx ON tblSnippets (DateLastAccess ASC)"}},
    };
    for (const auto& [older, indexes] : olderFiles) {
        SCOPED_TRACE(older);
        std::vector<std::string> added;
        {
            // Collects every index except the three named schema ones. sql IS NOT NULL leaves out
            // SQLite's automatic indexes, which cannot be dropped.
            auto rows = db().SQLSelect(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND "
                "name NOT IN ('categ_idx', 'snip_idx', 'smart_idx')");
            for (; rows && !rows->AtEnd(); rows->MoveNext())
                added.push_back(rows->IdxField(1).StringValue());
        }
        // Dropping them makes each pass start from the schema's own indexes plus exactly the
        // listed ones.
        for (const auto& name : added) db().SQLExecute("DROP INDEX \"" + name + "\"");
        for (const char* index : indexes) db().SQLExecute(index);
        // The cleanup is expected to happen on open, so the file is closed and opened again before
        // checking.
        DBClose();
        OpenDatabase();

        // Counts any index whose definition mentions the column; zero means both older indexes
        // were removed.
        auto onDate = db().SQLSelect(
            "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE "
            "'%DateLastAccess%'");
        ASSERT_TRUE(onDate);
        EXPECT_EQ(onDate->IdxField(1).Int64Value(), 0);

        const std::int64_t work = AddCategory("Work");
        AddSnippet({work, "alpha", "a", "", "2021-01-01 10:00:00"});
        AddSnippet({work, "beta", "b", "", "2022-01-01 10:00:00"});
        for (const bool byAccess : {false, true}) {
            for (const char* caption : {"Work", "All Categories"}) {
                SCOPED_TRACE(std::string(caption) + (byAccess ? " by access" : " by name"));
                modSetari::Setari.sortType = byAccess;
                const bool all = std::string(caption) == "All Categories";
                mSnippet::pCategorieSelectata = caption;
                mSnippet::pIDCategorieSelectata = all ? mSnippet::kAllCategoriesTag : work;
                mSnippet::LoadSnippets(list);
                const std::vector<std::string> expected =
                    byAccess ? std::vector<std::string>{"beta", "alpha"}
                             : std::vector<std::string>{"alpha", "beta"};
                // Only the Work listing's order is compared. For All Categories only the query
                // plan is checked.
                if (!all) EXPECT_EQ(list.Column(1), expected);
                // Plans are checked only for name order, since the lists by access are expected to
                // sort their rows.
                if (byAccess) continue;
                // Explains the exact statement LoadSnippets just built, binding the Work id only
                // where the statement has a placeholder.
                auto plan = all ? db().SQLSelect("EXPLAIN QUERY PLAN " + sql)
                                : db().SQLSelect("EXPLAIN QUERY PLAN " + sql, {work});
                ASSERT_TRUE(plan);
                std::string steps;
                for (; !plan->AtEnd(); plan->MoveNext())
                    steps += plan->Field("detail").StringValue() + "; ";
                // A name-ordered read must walk an index and need no temporary B-tree to satisfy
                // ORDER BY.
                EXPECT_NE(steps.find("USING INDEX"), std::string::npos) << steps;
                EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
            }
        }
    }
}

// A read refused while another connection holds the file is said in a box; the list and the
// clipboard keep what they held instead of passing an empty list or no copy for success.
TEST_F(SnippetTest, AReadTheLibraryRefusesIsReportedAndChangesNothingShown) {
    const std::int64_t work = AddCategory("Work");
    const std::int64_t id = AddSnippet({work, "kept", "body"});
    // Shortens the wait on a busy file, so the locked reads below fail promptly instead of
    // stalling.
    ASSERT_NO_FATAL_FAILURE(testing_support::ShortenBusyTimeout());
    // Two listings and a copy, each expected to fail while the lock is held.
    const std::pair<const char*, std::function<void()>> reads[] = {
        {"the list of a category",
         [&] {
             mSnippet::pCategorieSelectata = "Work";
             mSnippet::pIDCategorieSelectata = work;
             mSnippet::LoadSnippets(list);
         }},
        {"the list of every snippet",
         [&] {
             mSnippet::pCategorieSelectata = mSnippet::kAllCategories;
             mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
             mSnippet::LoadSnippets(list);
         }},
        {"a copy", [&] { modBazaDeDate::CopySnippetToClipboard(id); }},
    };
    for (const auto& [what, read] : reads) {
        SCOPED_TRACE(what);
        // Plants a known row and clipboard text, so the checks can tell whether the failed read
        // touched either.
        list.DeleteAllRows();
        list.AddRow("");
        list.SetCellText(0, 1, "shown before");
        clipboard.SetText("copied before");
        dialogs.shown.clear();
        {
            // The lock lives only in this block and is released before the retry below.
            testing_support::LibraryLock lock;
            read();
        }
        ASSERT_EQ(dialogs.shown.size(), 1u);
        // The box must begin with SQLite's lock message and code 5, SQLITE_BUSY.
        EXPECT_EQ(dialogs.shown[0].message.rfind("database is locked (5)", 0), 0u)
            << dialogs.shown[0].message;
        EXPECT_EQ(list.Column(1), std::vector<std::string>{"shown before"});
        EXPECT_EQ(clipboard.Text(), "copied before");

        // Once the file answers, the same read gives the snippet.
        dialogs.shown.clear();
        read();
        EXPECT_TRUE(dialogs.shown.empty());
        // Either check may pass: the listings show "kept", and the copy puts the content "body" on
        // the clipboard.
        EXPECT_TRUE(list.Column(1) == std::vector<std::string>{"kept"} ||
                    clipboard.Text() == "body");
    }
}

TEST_F(SnippetTest, DeleteAsksAndDeletesOnlyOnDelete) {
    // Only the exact answer "Delete" deletes. "Cancel" and an empty answer both keep the row and
    // make DeleteSnippet return false.
    const std::pair<std::string, bool> answers[] = {
        {"Cancel", false}, {"", false}, {"Delete", true}};
    for (const auto& [answer, deleted] : answers) {
        SCOPED_TRACE(answer);
        // A fresh snippet on each pass, so the count taken before includes it.
        const std::int64_t id = AddSnippet({1, "doomed"});
        const std::int64_t before = Count("tblSnippets");
        dialogs.shown.clear();
        dialogs.ScriptAnswer(answer);
        EXPECT_EQ(DeleteSnippet(id), deleted);
        EXPECT_EQ(Count("tblSnippets"), deleted ? before - 1 : before);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message,
                  "ARE YOU SURE YOU WANT TO DELETE THE SELECTED SNIPPET?");
    }
}

TEST_F(SnippetTest, AFailedDeleteRollsBack) {
    const std::int64_t id = AddSnippet({1, "kept"});
    // The trigger aborts every delete, so the statement itself fails after the user has agreed.
    db().SQLExecute(
        "CREATE TRIGGER keep BEFORE DELETE ON tblSnippets BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END;");
    dialogs.ScriptAnswer("Delete");
    EXPECT_FALSE(DeleteSnippet(id));
    // Two boxes: the confirmation, then the failure with the trigger's text and code 19, SQLite's
    // constraint code.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].message, "refused (19)");
    EXPECT_EQ(dialogs.shown[1].icon, platform::MessageIcon::Caution);
    // No transaction is left open for a later statement to commit by accident.
    db().SQLExecute("begin transaction");
    EXPECT_FALSE(db().Error()) << db().ErrorReport();
    db().Rollback();
    EXPECT_EQ(Count("tblSnippets"), 1);
}

TEST_F(SnippetTest, CopyPutsCrLfLineEndsOnTheClipboard) {
    // Each lone LF or lone CR becomes CRLF, and existing CRLF pairs stay as they are. For example,
    // "\r\r\n\n" reads as CR, CRLF, LF and so yields three CRLF pairs.
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb\n", "a\r\nb\r\n"},     {"a\rb\r", "a\r\nb\r\n"},   {"a\r\nb", "a\r\nb"},
        {"\r\r\n\n", "\r\n\r\n\r\n"}, {"it's\nok", "it's\r\nok"}, {"", ""},
    };
    for (const auto& [content, copied] : cases) {
        const std::int64_t id = AddSnippet({1, "s", content});
        clipboard.SetText("before");
        CopySnippetToClipboard(id);
        EXPECT_EQ(clipboard.Text(), copied);
        auto stored = db().SQLSelect("SELECT Content FROM tblSnippets WHERE SnipID = ?", {id});
        // The stored content keeps its sanitized form; only the copy on the clipboard gets the new
        // line ends.
        EXPECT_EQ(stored->IdxField(1).StringValue(), mSanitizeSql(content));
    }
    clipboard.SetText("before");
    // An id with no row leaves the clipboard untouched and shows no box.
    CopySnippetToClipboard(9999);
    EXPECT_EQ(clipboard.Text(), "before");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(SnippetTest, InjectionTextsAreStoredAndFoundAsTheyAre) {
    const std::string texts[] = {
        "' OR 1=1 --",
        "'; DROP TABLE tblSnippets; --",
        "Robert'); DELETE FROM tblCategories; --",
        "\" OR \"\"=\"",
        "x' UNION SELECT 1, 'pwned', 'None' --",
        "%' OR '1'='1",
    };
    // A control row that none of the searches or listings below may return.
    AddSnippet({999, "innocent", "plain", "plain"});
    std::vector<std::int64_t> categories;
    for (const auto& text : texts) {
        categories.push_back(AddCategory(text));
        // Each text becomes a category name, a title, part of the content and the whole tags, so
        // both search modes and the category listing meet it.
        AddSnippet({categories.back(), text, "body " + text, text});
    }
    const std::int64_t snippets = Count("tblSnippets");

    for (std::size_t i = 0; i < std::size(texts); ++i) {
        const std::string& text = texts[i];
        SCOPED_TRACE(text);
        for (std::int64_t mode : {0, 1}) {
            // Each mode must return exactly the one snippet carrying this text, never the control
            // row or a neighbour's.
            mSnippet::searchSnippet(mode, text, list);
            EXPECT_EQ(list.Column(1), std::vector<std::string>{text});
        }
        // The caption is given in encoded form, while the id decides which rows are read.
        mSnippet::pCategorieSelectata = metSaveSAFESQL(text);
        mSnippet::pIDCategorieSelectata = categories[i];
        mSnippet::LoadSnippets(list);
        EXPECT_EQ(list.Column(1), std::vector<std::string>{text});
    }
    testing_support::FakePopupMenu popup;
    // The category menu must show each name as it was typed.
    modExtra::LoadCategories(popup);
    auto names = popup.Texts();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected(std::begin(texts), std::end(texts));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // Unchanged row counts show that none of the texts ran as a statement.
    EXPECT_EQ(Count("tblSnippets"), snippets);
    EXPECT_EQ(Count("tblCategories"), static_cast<std::int64_t>(std::size(texts)));
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
