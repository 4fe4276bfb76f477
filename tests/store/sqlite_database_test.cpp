/*
 * Exercises SQLiteDatabase directly on temporary files: values bound and read back, the error
 * state each call leaves, record-set navigation, transaction ends, a read that fails midway, and
 * the permission bits of the library file and its journal. Most tests share a fixture that creates
 * a keyed file with one table t(id, v). The file-mode tests build their own connections in fresh
 * temporary folders, some under a set umask.
 */
#include "store/sqlite_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "database_fixture.h"
#include "support/temp_folders.h"

namespace {

class SQLiteDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.SetDatabaseFile(folders.root() / "test.db");
        db.SetEncryptionKey("test-key");
        // Creating the file must succeed before any statement runs. Column v has no declared type,
        // so each value keeps the storage class it was bound with.
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorReport();
        db.SQLExecute("CREATE TABLE t (id INTEGER PRIMARY KEY, v)");
        ASSERT_FALSE(db.Error()) << db.ErrorReport();
    }

    testing_support::TempFolders folders;
    SQLiteDatabase db;
};

TEST_F(SQLiteDatabaseTest, ValuesTravelWholeAndKeepTheirKind) {
    using namespace std::string_literals;
    // Each case pairs a value with the typeof() name SQLite should report. The embedded NUL checks
    // that text is bound by its length, and the minimum int64 checks the full integer range.
    const std::pair<SqlValue, std::string> cases[] = {
        {SqlValue{"it's \"quoted\"; DROP TABLE t; --"s}, "text"},
        {SqlValue{"nul\0inside"s}, "text"},
        {SqlValue{""s}, "text"},
        {SqlValue{SqlBlob{"\x00\xFF\x01"s}}, "blob"},
        {SqlValue{SqlBlob{""}}, "blob"},  // an empty attachment is not NULL
        {SqlValue{std::numeric_limits<std::int64_t>::min()}, "integer"},
        {SqlValue{}, "null"},
    };
    for (const auto& [value, kind] : cases) {
        SCOPED_TRACE(kind);
        DatabaseRecord record;
        record.Set("v", value);
        db.InsertRecord("t", record);
        ASSERT_FALSE(db.Error()) << db.ErrorReport();
        auto row = db.SQLSelect("SELECT typeof(v), v FROM t WHERE id = last_insert_rowid()");
        ASSERT_TRUE(row && !row->AtEnd());
        EXPECT_EQ(row->IdxField(1).StringValue(), kind);
        // Looking the field up as "V" checks that column names match regardless of letter case.
        const DatabaseField field = row->Field("V");
        if (const auto* text = std::get_if<std::string>(&value)) {
            EXPECT_EQ(field.StringValue(), *text);
        } else if (const auto* blob = std::get_if<SqlBlob>(&value)) {
            EXPECT_EQ(field.BlobValue(), blob->bytes);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            EXPECT_EQ(field.Int64Value(), *number);
        }
        // Only the NULL case reads as null; the empty text and the empty blob do not.
        EXPECT_EQ(field.IsNull(), kind == "null");
    }
    EXPECT_EQ(db.SQLSelect("SELECT * FROM t")->RecordCount(), 7);
}

TEST_F(SQLiteDatabaseTest, EachCallSetsTheErrorFlagAnew) {
    // A failed select returns nullptr and reports SQLite's message with its code in brackets.
    EXPECT_EQ(db.SQLSelect("SELECT * FROM missing"), nullptr);
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.ErrorReport(), "no such table: missing (1)");

    db.SQLExecute("INSERT INTO t (v) VALUES (?)", {});
    // Code 25 is SQLite's range error: one placeholder given either no values or two.
    EXPECT_EQ(db.ErrorCode(), 25) << "a value missing for a parameter";
    db.SQLExecute("INSERT INTO t (v) VALUES (?)", {std::int64_t{1}, std::int64_t{2}});
    EXPECT_EQ(db.ErrorCode(), 25) << "a value too many";

    db.SQLExecute("INSERT INTO t (v) VALUES (?)", {std::string("ok")});
    // A later successful call clears both the flag and the message left by the failure.
    EXPECT_FALSE(db.Error());
    EXPECT_EQ(db.ErrorMessage(), "");

    db.Close();
    db.SQLExecute("SELECT 1");
    // Code 21 is SQLite's misuse code, given for a statement on a closed connection; Connect
    // reopens it.
    EXPECT_EQ(db.ErrorCode(), 21);
    EXPECT_TRUE(db.Connect());
    EXPECT_TRUE(db.Connect()) << "connecting an open connection succeeds";
}

TEST_F(SQLiteDatabaseTest, RecordSetsWalkCountAndNameTheirColumns) {
    for (std::int64_t i = 1; i <= 5; ++i) db.SQLExecute("INSERT INTO t (v) VALUES (?)", {i * 10});
    auto rows =
        db.SQLSelect("SELECT id AS Ident, v FROM t WHERE v > ?1 ORDER BY v", {std::int64_t{20}});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->RecordCount(), 3);
    std::vector<std::int64_t> values;
    for (; !rows->AtEnd(); rows->MoveNext()) values.push_back(rows->Field("v").Int64Value());
    EXPECT_EQ(values, (std::vector<std::int64_t>{30, 40, 50}));
    EXPECT_THROW(rows->IdxField(1), std::out_of_range) << "past the last row";

    auto first = db.SQLSelect("SELECT id AS Ident, v FROM t");
    // Field names match the alias in any letter case. IdxField counts from 1, so index 3 is past
    // the two columns and throws like an unknown name does.
    EXPECT_EQ(first->Field("ident").Int64Value(), 1);
    EXPECT_THROW(first->Field("nothing"), std::out_of_range);
    EXPECT_THROW(first->IdxField(3), std::out_of_range);
    EXPECT_EQ(db.SQLSelect("PRAGMA table_info(t)")->RecordCount(), 2);
    // An empty result still yields a record set, already at its end with zero rows.
    auto none = db.SQLSelect("SELECT * FROM t WHERE 0");
    EXPECT_TRUE(none->AtEnd());
    EXPECT_EQ(none->RecordCount(), 0);
}

TEST_F(SQLiteDatabaseTest, CommitAndRollbackEndTheOpenTransactionOnly) {
    // Commit and Rollback with no transaction open are not errors. Only the committed insert,
    // value 2, remains.
    db.Commit();
    EXPECT_FALSE(db.Error());
    db.SQLExecute("begin transaction");
    db.SQLExecute("INSERT INTO t (v) VALUES (1)");
    db.Rollback();
    EXPECT_FALSE(db.Error());
    db.SQLExecute("begin transaction");
    db.SQLExecute("INSERT INTO t (v) VALUES (2)");
    db.Commit();
    EXPECT_FALSE(db.Error());
    db.Rollback();
    EXPECT_FALSE(db.Error());
    auto rows = db.SQLSelect("SELECT v FROM t");
    EXPECT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->IdxField(1).Int64Value(), 2);
}

}  // namespace

namespace {

// A read that fails part-way ends the rows and says so, instead of passing for the end.
TEST(SQLiteDatabaseRead, AnErrorPartWayIsKeptApartFromTheEnd) {
    testing_support::TempFolders folders;
    SQLiteDatabase db;
    db.SetDatabaseFile(folders.root() / "read.db");
    db.SetEncryptionKey("test-key");
    // Registers a SQL function whose callback throws on one value, so stepping fails on the second
    // row.
    db.AddTextFunction("checked", [](std::string_view text) -> std::string {
        if (text == "bad") throw std::runtime_error("unreadable row");
        return std::string(text);
    });
    ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorReport();
    db.SQLExecute("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)");
    db.SQLExecute("INSERT INTO t (v) VALUES ('good'), ('bad'), ('never read')");

    auto rows = db.SQLSelect("SELECT checked(v) FROM t ORDER BY id");
    ASSERT_TRUE(rows);
    int read = 0;
    for (; !rows->AtEnd(); rows->MoveNext()) ++read;
    // Only the first row is read. The failure on the second ends the walk and is kept in
    // ReadFailed rather than passing for the end of the rows.
    EXPECT_EQ(read, 1);
    EXPECT_TRUE(rows->ReadFailed());
    EXPECT_NE(rows->ReadErrorReport().find("unreadable row"), std::string::npos);

    auto whole = db.SQLSelect("SELECT v FROM t");
    ASSERT_TRUE(whole);
    while (!whole->AtEnd()) whole->MoveNext();
    // A full read that reaches the real end leaves ReadFailed false.
    EXPECT_FALSE(whole->ReadFailed());
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Permission bits of the file, and of every other file in its folder (the journal).
std::vector<unsigned> folderModes(const fs::path& file) {
    std::vector<unsigned> modes;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        struct stat info {};
        EXPECT_EQ(::stat(entry.path().c_str(), &info), 0);
        // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file-type
        // bits.
        modes.push_back(info.st_mode & 07777);
    }
    return modes;
}

// The library file holds every snippet under a key anyone can read in the program: it and its
// journal are for the owner alone.
TEST(SQLiteDatabaseFile, IsCreatedForItsOwnerAloneWhateverTheUmask) {
    // Umasks range from the usual one to ones that clear the owner's bits; 0277 would leave the
    // owner read-only, yet the file must still come out 0600.
    for (const mode_t mask : {022, 0, 077, 0277}) {
        SCOPED_TRACE(mask);
        testing_support::TempFolders folders;
        const fs::path file = folders.root() / "library" / "new.db";
        fs::create_directories(file.parent_path());
        testing_support::ScopedUmask umask(mask);
        SQLiteDatabase db;
        db.SetDatabaseFile(file);
        db.SetEncryptionKey("test-key");
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorReport();
        // An open write transaction keeps a rollback journal beside the file, so the first check
        // sees two files.
        db.SQLExecute("BEGIN");
        db.SQLExecute("CREATE TABLE t (v)");
        ASSERT_FALSE(db.Error()) << db.ErrorReport();
        EXPECT_EQ(folderModes(file), (std::vector<unsigned>{0600, 0600})) << "file and journal";
        db.Commit();
        // Commit removes the journal, leaving only the file.
        EXPECT_EQ(folderModes(file), std::vector<unsigned>{0600});
    }
}

TEST(SQLiteDatabaseFile, AnExistingFileLosesGroupAndOtherBitsOnly) {
    // Group and other bits are cleared while the owner's bits stay, so 0755 becomes 0700 and 0400
    // stays 0400.
    const std::pair<unsigned, unsigned> cases[] = {
        {0644, 0600}, {0666, 0600}, {0640, 0600}, {0604, 0600},
        {0600, 0600}, {0700, 0700}, {0755, 0700}, {0400, 0400},
    };
    testing_support::TempFolders folders;
    const fs::path file = folders.root() / "library" / "old.db";
    fs::create_directories(file.parent_path());
    // Each mode is tried with both ways of opening an existing file: Connect and
    // CreateDatabaseFile.
    for (bool connect : {true, false}) {
        for (const auto& [before, after] : cases) {
            SCOPED_TRACE(std::to_string(connect) + " " + std::to_string(before));
            {
                // The maker makes sure the file and table exist and goes out of scope before chmod
                // sets the starting mode.
                SQLiteDatabase maker;
                maker.SetDatabaseFile(file);
                ASSERT_TRUE(maker.CreateDatabaseFile()) << maker.ErrorReport();
                maker.SQLExecute("CREATE TABLE IF NOT EXISTS t (v)");
            }
            ASSERT_EQ(::chmod(file.c_str(), before), 0);
            SQLiteDatabase db;
            db.SetDatabaseFile(file);
            ASSERT_TRUE(connect ? db.Connect() : db.CreateDatabaseFile()) << db.ErrorReport();
            EXPECT_EQ(folderModes(file), std::vector<unsigned>{after});
        }
    }
}

}  // namespace
