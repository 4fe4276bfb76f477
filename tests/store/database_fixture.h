/*
 * Shared gtest fixture for the store tests. Before each test it makes a library folder in a fresh
 * temporary tree, points the LocatieDB setting at it, clears the preference tables and the
 * snippet-selection globals, and captures debug lines into debug. Tests call OpenDatabase after
 * SetUp to run DBInit, then reach the connection through db(), and the Add helpers insert rows and
 * return their rowid. TearDown drops the module's record set, connection and access stamps and
 * detaches the debug sink, so none of them carries into the next test.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/debug_output.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"

namespace testing_support {

// The process's file creation mask for the life of the object.
class ScopedUmask {
public:
    // umask returns the previous mask, which is kept here and put back by the destructor; copying
    // is deleted so that the restore happens exactly once.
    explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t saved_;
};

// A database folder in a fresh temporary tree, the settings pointing at it, and the store's
// module state reset before and after each test.
class DatabaseFixture : public ::testing::Test {
protected:
    // One snippet to insert; every field except the category and name has a default.
    struct SnippetRow {
        SnippetRow(std::int64_t catID, std::string name, std::string content = "content",
                   std::string tags = "", std::string lastAccess = "2021-01-01 10:00:00")
            : catID(catID),
              name(std::move(name)),
              content(std::move(content)),
              tags(std::move(tags)),
              lastAccess(std::move(lastAccess)) {}
        std::int64_t catID;
        std::string name;
        std::string content;
        std::string tags;
        std::string lastAccess;
    };

    void SetUp() override {
        folder = folders.root() / "library";
        std::filesystem::create_directories(folder);
        // Clearing both preference tables removes any dbKey that an earlier test set.
        VellEasyPrefs::prefNames.clear();
        VellEasyPrefs::prefItems.clear();
        modSetari::Setari = {};
        modSetari::Setari.LocatieDB = folder.string();
        mSnippet::pCategorieSelectata = mSnippet::kAllCategories;
        mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
        mSnippet::SnipplrRequests = nullptr;
        // The sink appends to this fixture's debug vector; TearDown replaces it with an empty sink
        // so it no longer refers to this object.
        platform::setDebugSink([this](const std::string& line) { debug.push_back(line); });
    }

    void TearDown() override {
        modBazaDeDate::rs.reset();
        modBazaDeDate::ZorvikDB.reset();
        modBazaDeDate::accessStamps.reset();
        platform::setDebugSink({});
    }

    // The database file DBInit is expected to use inside the library folder.
    std::filesystem::path dbPath() const { return folder / "zk2.db"; }

    // DBInit that must succeed.
    void OpenDatabase() {
        modBazaDeDate::DBInit();
        // ASSERT inside a void helper returns only from the helper, so a test that needs the
        // connection should not go on when this fails.
        ASSERT_TRUE(modBazaDeDate::ZorvikDB && modBazaDeDate::ZorvikDB->IsConnected());
    }

    // Dereferences ZorvikDB, so it is valid only after DBInit has created the connection.
    SQLiteDatabase& db() { return *modBazaDeDate::ZorvikDB; }

    // Reads the rowid of the latest insert on this connection.
    std::int64_t lastRowID() {
        auto last = db().SQLSelect("SELECT last_insert_rowid()");
        return last->IdxField(1).Int64Value();
    }

    // Stores the name as the category dialogs do (apostrophes as "safe-single_quotes").
    std::int64_t AddCategory(const std::string& name) {
        DatabaseRecord record;
        record.Column("Name", modBazaDeDate::metSaveSAFESQL(name));
        db().InsertRecord("tblCategories", record);
        // EXPECT rather than ASSERT, so the helper still returns a rowid when the insert fails.
        EXPECT_FALSE(db().Error()) << db().ErrorReport();
        return lastRowID();
    }

    // Stores the texts as given: callers pick the apostrophe form.
    std::int64_t AddStoredSnippet(const SnippetRow& row) {
        DatabaseRecord record;
        record.Int64Column("CatID", row.catID);
        record.Column("Name", row.name);
        record.Column("Content", row.content);
        record.Column("Tags", row.tags);
        record.Column("DateCreated", "2021-01-01 09:00:00");
        record.Column("DateLastAccess", row.lastAccess);
        db().InsertRecord("tblSnippets", record);
        EXPECT_FALSE(db().Error()) << db().ErrorReport();
        return lastRowID();
    }

    // Stores the texts as the snippet editor does (apostrophes doubled).
    std::int64_t AddSnippet(SnippetRow row) {
        // The row is taken by value, so doubling apostrophes in the name, content and tags leaves
        // the caller's row unchanged.
        row.name = modBazaDeDate::mSanitizeSql(row.name);
        row.content = modBazaDeDate::mSanitizeSql(row.content);
        row.tags = modBazaDeDate::mSanitizeSql(row.tags);
        return AddStoredSnippet(row);
    }

    std::int64_t Count(const std::string& table) {
        auto rows = db().SQLSelect("SELECT COUNT(*) FROM " + table);
        // -1 when the select fails, for example because the table is missing, so a failure cannot
        // be mistaken for an empty table.
        return rows ? rows->IdxField(1).Int64Value() : -1;
    }

    TempFolders folders;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    std::filesystem::path folder;
    std::vector<std::string> debug;
};

}  // namespace testing_support
