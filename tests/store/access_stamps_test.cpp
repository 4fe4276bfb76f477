#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "database_fixture.h"
#include "store/snippet_storing.h"

namespace {

using testing_support::DatabaseFixture;

class AccessStampsTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        OpenDatabase();
        category = AddCategory("Work");
    }

    std::string LastAccess(std::int64_t id) {
        auto row = db().SQLSelect("SELECT DateLastAccess FROM tblSnippets WHERE SnipID = ?", {id});
        return row && !row->AtEnd() ? row->IdxField(1).StringValue() : "<none>";
    }

    // A long row, whose rewrite keeps the stamps' writer busy for a while.
    std::int64_t AddLongSnippet() {
        std::string text;
        for (int i = 0; i < 200000; ++i) text += "int value = " + std::to_string(i) + ";\n";
        return AddSnippet({category, "long", text});
    }

    // Whether some connection holds the write lock: a third one cannot take it at once.
    bool WriteLockHeldElsewhere() {
        sqlite3* probe = nullptr;
        sqlite3_open_v2(dbPath().c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr);
        const std::string key = modBazaDeDate::kDefaultDatabaseKey;
        sqlite3_key_v2(probe, "main", key.data(), static_cast<int>(key.size()));
        const bool held =
            sqlite3_exec(probe, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
        sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(probe);
        return held;
    }

    snippetStoring::SnippetForm Form() {
        snippetStoring::SnippetForm form;
        form.catID = category;
        form.title = "Saved meanwhile";
        form.content = "int saved;";
        form.syntax = "C";
        return form;
    }

    std::int64_t category = 0;
};

TEST_F(AccessStampsTest, AStampIsStoredOnceFlushedAndWhenTheStoreClosesRightAway) {
    const std::int64_t first = AddSnippet({category, "one"});
    const std::int64_t second = AddLongSnippet();
    modBazaDeDate::StampLastAccess(first, "2024-03-01 12:00:00");
    modBazaDeDate::FlushAccessStamps();
    EXPECT_EQ(LastAccess(first), "2024-03-01 12:00:00");

    // Asked twice before its turn: the later time is the one stored.
    modBazaDeDate::StampLastAccess(second, "2024-03-02 12:00:00");
    modBazaDeDate::StampLastAccess(first, "2024-03-02 13:00:00");
    modBazaDeDate::StampLastAccess(first, "2024-03-02 14:00:00");
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    OpenDatabase();
    EXPECT_EQ(LastAccess(first), "2024-03-02 14:00:00");
    EXPECT_EQ(LastAccess(second), "2024-03-02 12:00:00");
}

TEST_F(AccessStampsTest, AStampOfALongRowKeepsNoneOfItsPagesOnceStored) {
    const std::int64_t id = AddLongSnippet();
    // The writer's connection is open and has read the schema.
    modBazaDeDate::StampLastAccess(AddSnippet({category, "short"}), "2024-02-02 12:00:00");
    modBazaDeDate::FlushAccessStamps();
    const sqlite3_int64 before = sqlite3_memory_used();
    modBazaDeDate::StampLastAccess(id, "2024-02-03 12:00:00");
    modBazaDeDate::FlushAccessStamps();
    EXPECT_EQ(LastAccess(id), "2024-02-03 12:00:00");
    EXPECT_LT(sqlite3_memory_used() - before, 512 * 1024);
}

TEST_F(AccessStampsTest, ASaveWhileALongRowIsStampedWaitsAndBothAreStored) {
    const std::int64_t id = AddLongSnippet();
    const std::string content = snippetStoring::ReadSnippet(id)->content;
    for (const bool readOpen : {false, true}) {
        SCOPED_TRACE(readOpen ? "with a read left open" : "without a read open");
        // A read left open makes the stamps' writer wait for it to commit, and lets this
        // connection's write find the lock taken where waiting could deadlock.
        std::unique_ptr<RecordSet> open;
        if (readOpen) open = db().SQLSelect("SELECT SnipID FROM tblSnippets");
        const std::string stamp = readOpen ? "2024-05-05 05:05:05" : "2024-04-04 04:04:04";
        modBazaDeDate::StampLastAccess(id, stamp);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!WriteLockHeldElsewhere() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();

        EXPECT_TRUE(snippetStoring::metAdaugaSnippet(Form(), "2024-06-06 06:06:06"));
        EXPECT_TRUE(dialogs.shown.empty());
        const std::int64_t saved = lastRowID();
        open.reset();
        modBazaDeDate::FlushAccessStamps();
        EXPECT_EQ(LastAccess(id), stamp);
        EXPECT_EQ(snippetStoring::ReadSnippet(saved)->content, "int saved;");
        EXPECT_EQ(snippetStoring::ReadSnippet(id)->content, content);
    }
}

}  // namespace
