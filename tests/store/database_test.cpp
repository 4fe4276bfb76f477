/*
 * Tests how modBazaDeDate opens, creates, checks and closes the encrypted library database, and
 * how each kind of failure reaches the user. A test starts from the fixture's empty folder and may
 * first prepare a file at dbPath(): empty, random bytes, another key, foreign tables, locked, or
 * reached through a link. It then runs DBInit, CreateDBSchema or a first-use operation, and checks
 * the dialogs shown, the quit requests, the debug lines and, where required, that the file's bytes
 * did not change. Each parameterized suite uses a struct per case whose name PrintTo prints and
 * which also becomes the test's name.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "database_fixture.h"
#include "platform/files.h"
#include "store/mod_extra.h"
#include "support/fake_list_box.h"
#include "support/fake_popup_menu.h"

namespace {

namespace fs = std::filesystem;
using namespace modBazaDeDate;
using testing_support::DatabaseFixture;

// The last paragraph of several dialog explanations.
const std::string kReportRequest = "Please send this error message to the developer.";
// SQLite's message for a file it cannot read as a database, with its error code 26.
const std::string kNotADatabase = "file is encrypted or is not a database (26)";

// Returns the file's bytes, or an empty string after recording a failure when the file cannot be
// read.
std::string fileBytes(const fs::path& path) {
    auto bytes = platform::ReadWholeFile(path);
    EXPECT_TRUE(bytes.has_value()) << path;
    return bytes.value_or("");
}

// Opens the file on a separate connection with the given key. It also checks that the error
// message never contains the key; because find with an empty needle returns 0, an empty key
// searches for a control byte instead.
bool opensWithKey(const fs::path& path, const std::string& key) {
    SQLiteDatabase other;
    other.SetDatabaseFile(path);
    other.SetEncryptionKey(key);
    const bool connected = other.Connect();
    EXPECT_EQ(other.ErrorMessage().find(key.empty() ? "\x01" : key), std::string::npos)
        << "the key must not appear in a message";
    return connected;
}

// Makes a database file with its own key and one statement.
void makeDatabase(const fs::path& path, const std::string& key, const std::string& statements) {
    SQLiteDatabase other;
    other.SetDatabaseFile(path);
    other.SetEncryptionKey(key);
    // ASSERT inside a void function returns only from this function when creation fails.
    ASSERT_TRUE(other.CreateDatabaseFile()) << other.ErrorReport();
    other.SQLExecute(statements);
    ASSERT_FALSE(other.Error()) << other.ErrorReport();
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class DatabaseTest : public DatabaseFixture {};

TEST_F(DatabaseTest, NewFolderGetsAnEncryptedFileWithTheSchema) {
    OpenDatabase();
    // A freshly created file reports user_version 0 in the debug output.
    EXPECT_TRUE(contains(debug, "Database pragma version: 0"));
    // DBInit also records the file path and its folder in the module globals.
    EXPECT_EQ(dbFile, dbPath());
    EXPECT_EQ(modSetari::dbFolder, folder);

    // The statements are stored as written (without their closing semicolon), beside the
    // index of the lists by name.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"categ_idx", "CREATE INDEX categ_idx ON tblCategories (Name ASC)"},
        {"smart_idx", "CREATE INDEX smart_idx ON tblSmartCategories (Name ASC)"},
        {"snip_cat_name_idx",
         "CREATE INDEX snip_cat_name_idx ON tblSnippets (CatID ASC, Name ASC)"},
        {"snip_idx", "CREATE INDEX snip_idx ON tblSnippets (Name ASC, Tags ASC)"},
        {"tblCategories",
         "CREATE TABLE tblCategories (CatID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Name "
         "TEXT(40) NOT NULL, DefSyntax TEXT(20) NOT NULL DEFAULT None, sID INTEGER)"},
        {"tblSmartCategories",
         "CREATE TABLE tblSmartCategories (SmartID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
         "Name TEXT(50) NOT NULL, Command BLOB NOT NULL)"},
        {"tblSnippets",
         "CREATE TABLE tblSnippets (SnipID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CatID "
         "INTEGER NOT NULL, Name TEXT(150) NOT NULL, Content TEXT NOT NULL, Notes TEXT(500), "
         "Syntax TEXT(20) NOT NULL DEFAULT None, Tags TEXT(100), Url TEXT(150), ShellAppContent "
         "TEXT, AttachedFileName TEXT(25), AttachedFileContent BINARY, DateCreated TIMESTAMP NOT "
         "NULL, DateLastAccess TIMESTAMP NOT NULL)"},
    };
    // Leaves out SQLite's internal tables, such as the sqlite_sequence that AUTOINCREMENT creates.
    auto rows = db().SQLSelect(
        "SELECT name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name");
    ASSERT_TRUE(rows);
    std::vector<std::pair<std::string, std::string>> found;
    for (; !rows->AtEnd(); rows->MoveNext())
        found.emplace_back(rows->Field("name").StringValue(), rows->Field("sql").StringValue());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(Count("tblSnippets"), 0);
    // The record set is released before DBClose closes the connection.
    rows.reset();
    DBClose();

    const std::string bytes = fileBytes(dbPath());
    ASSERT_GE(bytes.size(), 16u);
    // The first 15 bytes are not the plain SQLite header, so the file is stored encrypted.
    EXPECT_NE(bytes.substr(0, 15), "SQLite format 3");
    EXPECT_FALSE(opensWithKey(dbPath(), "")) << "plain SQLite must not read it";
    // A key that differs only in its last character is refused.
    EXPECT_FALSE(opensWithKey(dbPath(), "T7kR4wQn"));
    EXPECT_TRUE(opensWithKey(dbPath(), "T7kR4wQm"));
}

// A file a killed first start can leave behind: empty, or a database with no table yet.
struct SchemalessCase {
    const char* name;
    friend void PrintTo(const SchemalessCase& c, std::ostream* os) { *os << c.name; }
    // Writes the case's file at the given path before DBInit runs.
    std::function<void(const fs::path&)> make;
};

class SchemalessFileTest : public DatabaseFixture,
                           public ::testing::WithParamInterface<SchemalessCase> {};

// The missing tables are created without a dialog, and loading and searching work afterwards; the
// file is still encrypted with the default key.
TEST_P(SchemalessFileTest, GetsTheSchemaAndWorks) {
    GetParam().make(dbPath());
    OpenDatabase();
    EXPECT_EQ(Count("tblCategories"), 0);
    EXPECT_EQ(Count("tblSnippets"), 0);
    EXPECT_EQ(Count("tblSmartCategories"), 0);
    const std::int64_t work = AddCategory("Work");
    AddSnippet({work, "first", "body"});
    testing_support::FakeListBox list;
    mSnippet::LoadSnippets(list);
    EXPECT_EQ(list.Column(1), std::vector<std::string>{"first"});
    mSnippet::searchSnippet(0, "bod", list);
    EXPECT_EQ(list.Column(1), std::vector<std::string>{"first"});
    EXPECT_TRUE(dialogs.shown.empty());
    DBClose();
    EXPECT_NE(fileBytes(dbPath()).substr(0, 15), "SQLite format 3");
    EXPECT_TRUE(opensWithKey(dbPath(), kDefaultDatabaseKey));
}

INSTANTIATE_TEST_SUITE_P(
    Store, SchemalessFileTest,
    ::testing::Values(SchemalessCase{"ZeroBytes",
                                     [](const fs::path& path) { std::ofstream{path}; }},
                      // Connected by a start that was killed before the schema was committed.
                      SchemalessCase{"CreatedWithoutTables",
                                     [](const fs::path& path) {
                                         // Connects with the default key and creates the file,
                                         // then drops the connection without running any
                                         // statement.
                                         SQLiteDatabase other;
                                         other.SetDatabaseFile(path);
                                         other.SetEncryptionKey(kDefaultDatabaseKey);
                                         ASSERT_TRUE(other.CreateDatabaseFile());
                                     }},
                      SchemalessCase{"EncryptedWithoutTables",
                                     [](const fs::path& path) {
                                         // The file has a user_version but no table.
                                         makeDatabase(path, kDefaultDatabaseKey,
                                                      "PRAGMA user_version = 3;");
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

// A database that holds only foreign tables makes DBInit show one Stop dialog naming the path and
// then throw QuitRequested; the file's bytes stay as they were.
TEST_F(DatabaseTest, AFileWithOtherTablesOnlyIsReportedAndLeftAlone) {
    makeDatabase(dbPath(), kDefaultDatabaseKey,
                 "CREATE TABLE notes (a); INSERT INTO notes "
                 "VALUES (1);");
    const std::string before = fileBytes(dbPath());
    EXPECT_THROW(DBInit(), platform::QuitRequested);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Zorvik cannot use the database file: it holds none of Zorvik's tables.");
    const std::string eol(platform::EndOfLine);
    EXPECT_EQ(dialogs.shown[0].explanation, dbPath().string() + eol + eol + kReportRequest);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
    EXPECT_EQ(dialogs.quitRequests, 1);
    DBClose();
    EXPECT_EQ(fileBytes(dbPath()), before);
}

// Each case sets or leaves out the dbKey preference. The new file opens only with the expected
// key, never without a key, and no debug line contains the key.
TEST_F(DatabaseTest, TheKeyComesFromTheDbKeySetting) {
    struct KeyCase {
        std::optional<std::string> setting;  // nullopt: no "dbKey" entry
        std::string key;                     // the key the file opens with
    };
    const KeyCase cases[] = {
        {std::nullopt, kDefaultDatabaseKey},
        {"Another-Key-42", "Another-Key-42"},
        // An empty entry must not give a plain, unencrypted file.
        {"", kDefaultDatabaseKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.value_or("<absent>"));
        VellEasyPrefs::prefNames.clear();
        VellEasyPrefs::prefItems.clear();
        if (c.setting) VellEasyPrefs::SetPrefString("dbKey", *c.setting);
        // The file is removed each round, so DBInit creates it again with this case's key.
        fs::remove(dbPath());
        OpenDatabase();
        DBClose();
        EXPECT_NE(fileBytes(dbPath()).substr(0, 15), "SQLite format 3");
        EXPECT_FALSE(opensWithKey(dbPath(), ""));
        EXPECT_TRUE(opensWithKey(dbPath(), c.key));
        for (const auto& line : debug) EXPECT_EQ(line.find(c.key), std::string::npos);
    }
}

// dbPath is a symlink to a valid database elsewhere. It opens with no dialog and no quit request,
// and Count works against the table the linked file already holds.
TEST_F(DatabaseTest, ALinkedFileIsOpenedNotTakenForALockedOne) {
    const fs::path real = folders.root() / "elsewhere" / "library.db";
    fs::create_directories(real.parent_path());
    makeDatabase(real, kDefaultDatabaseKey, "CREATE TABLE tblCategories (CatID, Name);");
    fs::create_symlink(real, dbPath());

    OpenDatabase();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.quitRequests, 0);
    EXPECT_EQ(Count("tblCategories"), 0);
}

// Reopening an existing file changes nothing: its user_version 7 is reported, its category is
// still there, and its bytes after close equal those before the reopen.
TEST_F(DatabaseTest, AnExistingFileIsOpenedAsFound) {
    OpenDatabase();
    AddCategory("Work");
    db().SQLExecute("PRAGMA user_version = 7");
    DBClose();
    const std::string before = fileBytes(dbPath());
    debug.clear();

    OpenDatabase();
    EXPECT_EQ(Count("tblCategories"), 1);
    EXPECT_TRUE(contains(debug, "Database pragma version: 7"));
    DBClose();
    EXPECT_EQ(fileBytes(dbPath()), before);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(DatabaseTest, TheLibraryFileIsForItsOwnerAlone) {
    // With umask 022 a new file would also be readable by group and others, so the owner-only mode
    // has to come from the code under test.
    testing_support::ScopedUmask umask(022);
    // The mask keeps only the permission bits.
    const auto mode = [this] { return fs::status(dbPath()).permissions() & fs::perms::mask; };
    OpenDatabase();
    EXPECT_EQ(mode(), fs::perms::owner_read | fs::perms::owner_write);
    DBClose();
    fs::permissions(dbPath(), fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::add);
    OpenDatabase();
    // Read bits added to group and others are removed again when the file is reopened.
    EXPECT_EQ(mode(), fs::perms::owner_read | fs::perms::owner_write) << "narrowed when opened";
}

struct LockCase {
    const char* name;
    // Test listings show the case by its name.
    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
    // Locks the file; the returned object keeps the lock while it lives.
    std::function<std::shared_ptr<void>(const fs::path&)> lock;
};

class LockedFileTest : public DatabaseFixture, public ::testing::WithParamInterface<LockCase> {};

// The file gets a category and the connection is reset, so DBInit builds a new connection while
// the case holds the lock. DBInit then throws after one Stop dialog with the locked message and
// writes no debug line. The lock is released before the file is compared.
TEST_P(LockedFileTest, ShowsTheLockedMessageAndQuitsWithoutTouchingTheFile) {
    OpenDatabase();
    AddCategory("Work");
    DBClose();
    modBazaDeDate::ZorvikDB.reset();
    const std::string before = fileBytes(dbPath());
    debug.clear();

    std::shared_ptr<void> holder = GetParam().lock(dbPath());
    EXPECT_THROW(DBInit(), platform::QuitRequested);
    holder.reset();

    EXPECT_EQ(dialogs.quitRequests, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto& box = dialogs.shown[0];
    EXPECT_EQ(box.icon, platform::MessageIcon::Stop);
    EXPECT_EQ(box.title, "Houston we have a problem...");
    EXPECT_EQ(box.message,
              "Zorvik has detected that the database file is locked and cannot continue.");
    const std::string eol(platform::EndOfLine);
    EXPECT_EQ(box.explanation,
              "Possible reasons for this error are: " + eol +
                  "An antivirus product is blocking the access to the database file;" + eol +
                  "Zorvik wasn't closed properly last time when it was used;" + eol + eol +
                  kReportRequest);
    EXPECT_TRUE(debug.empty());
    // Restores owner write, which the ReadOnly case removed.
    fs::permissions(dbPath(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fileBytes(dbPath()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Store, LockedFileTest,
    ::testing::Values(LockCase{"ReadOnly",
                               [](const fs::path& path) -> std::shared_ptr<void> {
                                   // Drops owner write; nothing needs holding, so it returns null.
                                   fs::permissions(path,
                                                   fs::perms::owner_read | fs::perms::group_read);
                                   return nullptr;
                               }},
                      LockCase{"InUseByAnotherConnection",
                               [](const fs::path& path) -> std::shared_ptr<void> {
                                   auto other = std::make_shared<SQLiteDatabase>();
                                   other->SetDatabaseFile(path);
                                   other->SetEncryptionKey(kDefaultDatabaseKey);
                                   EXPECT_TRUE(other->Connect());
                                   // BEGIN EXCLUSIVE on this second connection holds the lock for
                                   // as long as the returned pointer keeps it alive.
                                   other->SQLExecute("BEGIN EXCLUSIVE");
                                   EXPECT_FALSE(other->Error()) << other->ErrorReport();
                                   return other;
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ForeignFileCase {
    const char* name;
    friend void PrintTo(const ForeignFileCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(const fs::path&)> make;
};

class ForeignFileTest : public DatabaseFixture,
                        public ::testing::WithParamInterface<ForeignFileCase> {};

// DBInit fails silently and leaves the connection unconnected. The first LoadSnippets then shows
// SQLite's not-a-database message with a Stop icon and quits. Afterwards the file is unchanged and
// is the only entry in the folder.
TEST_P(ForeignFileTest, FailsAtConnectReportsOnFirstUseAndStaysUnchanged) {
    GetParam().make(dbPath());
    const std::string before = fileBytes(dbPath());

    DBInit();
    EXPECT_TRUE(dialogs.shown.empty()) << "DBInit stops silently";
    EXPECT_FALSE(db().IsConnected());
    EXPECT_TRUE(debug.empty());

    testing_support::FakeListBox list;
    list.AddRow("kept");
    EXPECT_THROW(mSnippet::LoadSnippets(list), platform::QuitRequested);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, kNotADatabase);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(dialogs.quitRequests, 1);

    DBClose();
    EXPECT_EQ(fileBytes(dbPath()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no journal or other file is left beside it";
}

INSTANTIATE_TEST_SUITE_P(Store, ForeignFileTest,
                         ::testing::Values(ForeignFileCase{"RandomBytes",
                                                           [](const fs::path& path) {
                                                               // A fixed seed gives the same 8192 bytes on every
                                                               // run.
                                                               std::mt19937 random(7);
                                                               std::string bytes(8192, '\0');
                                                               for (char& c : bytes)
                                                                   c = static_cast<char>(random());
                                                               std::ofstream(path, std::ios::binary)
                                                                   << bytes;
                                                           }},
                                           ForeignFileCase{
                                               "DatabaseWithAnotherKey",
                                               [](const fs::path& path) {
                                                   // A valid database, but encrypted with a key other
                                                   // than the default.
                                                   makeDatabase(path, "SomeoneElse",
                                                                "CREATE TABLE t (a); INSERT INTO t "
                                                                "VALUES (1);");
                                               }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each operation that connects reports an unusable database in its own way.
struct FirstUseCase {
    const char* name;
    friend void PrintTo(const FirstUseCase& c, std::ostream* os) { *os << c.name; }
    std::function<void()> run;
    std::string message;
    platform::MessageIcon icon;
    bool quits;
};

class FirstUseTest : public DatabaseFixture, public ::testing::WithParamInterface<FirstUseCase> {};

// A file of 4096 'x' bytes makes DBInit fail, so each operation meets the broken connection on
// first use. The clipboard text must stay "before" whether or not the operation quits.
TEST_P(FirstUseTest, ReportsTheDatabaseMessage) {
    std::ofstream(dbPath(), std::ios::binary) << std::string(4096, 'x');
    DBInit();
    clipboard.SetText("before");
    if (GetParam().quits) {
        EXPECT_THROW(GetParam().run(), platform::QuitRequested);
    } else {
        EXPECT_NO_THROW(GetParam().run());
    }
    EXPECT_EQ(dialogs.quitRequests, GetParam().quits ? 1 : 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, GetParam().message);
    EXPECT_EQ(dialogs.shown[0].icon, GetParam().icon);
    EXPECT_EQ(dialogs.shown[0].title, "Houston we have a problem...");
    EXPECT_EQ(clipboard.Text(), "before");
}

// File-scope targets for the case lambdas, which capture nothing from the fixture.
testing_support::FakeListBox scratchList;
testing_support::FakePopupMenu scratchPopup;

// LoadSnippets shows the database message with Stop and quits. Searching and copying show it with
// Caution and go on. LoadCategories shows its own message with Caution and quits.
INSTANTIATE_TEST_SUITE_P(
    Store, FirstUseTest,
    ::testing::Values(FirstUseCase{"LoadSnippets", [] { mSnippet::LoadSnippets(scratchList); },
                                   kNotADatabase, platform::MessageIcon::Stop, true},
                      FirstUseCase{"SearchSnippet",
                                   [] { mSnippet::searchSnippet(0, "a", scratchList); },
                                   kNotADatabase, platform::MessageIcon::Caution, false},
                      FirstUseCase{"CopySnippetToClipboard", [] { CopySnippetToClipboard(1); },
                                   kNotADatabase, platform::MessageIcon::Caution, false},
                      FirstUseCase{"LoadCategories", [] { modExtra::LoadCategories(scratchPopup); },
                                   "We got an error while loading the categories.",
                                   platform::MessageIcon::Caution, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SchemaFailureCase {
    const char* name;
    friend void PrintTo(const SchemaFailureCase& c, std::ostream* os) { *os << c.name; }
    // report is the SQLite error text expected in the dialog's explanation.
    std::string existing;  // what the file holds before the schema runs
    std::string report;
};

class SchemaFailureTest : public DatabaseFixture,
                          public ::testing::WithParamInterface<SchemaFailureCase> {};

// Connects directly instead of through DBInit, so that CreateDBSchema runs against a file that
// already holds a conflicting object. The failure shows one Stop dialog with SQLite's report, then
// the file is deleted and the code quits.
TEST_P(SchemaFailureTest, ReportsDeletesTheFileAndQuits) {
    makeDatabase(dbPath(), kDefaultDatabaseKey, GetParam().existing);
    ZorvikDB = std::make_unique<SQLiteDatabase>();
    ZorvikDB->SetDatabaseFile(dbPath());
    ZorvikDB->SetEncryptionKey(kDefaultDatabaseKey);
    ASSERT_TRUE(ZorvikDB->Connect());

    EXPECT_THROW(CreateDBSchema(), platform::QuitRequested);
    EXPECT_EQ(dialogs.quitRequests, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message, "There was a problem creating the database tables!");
    const std::string eol(platform::EndOfLine);
    EXPECT_EQ(dialogs.shown[0].explanation, GetParam().report + eol + eol + kReportRequest);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Stop);
    EXPECT_FALSE(fs::exists(dbPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Store, SchemaFailureTest,
    ::testing::Values(SchemaFailureCase{"FirstStatement", "CREATE TABLE tblCategories (a);",
                                        "table tblCategories already exists (1)"},
                      // A later statement succeeding must not hide the failed fifth one.
                      SchemaFailureCase{"FifthStatement",
                                        "CREATE TABLE x (a); CREATE INDEX snip_idx ON x (a);",
                                        "index snip_idx already exists (1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// DBClose does nothing harmful when no database was ever opened. Vacuum returns true while rs
// still holds a read. After DBClose the connection object still exists but is disconnected.
TEST_F(DatabaseTest, VacuumAndClose) {
    EXPECT_NO_THROW(DBClose()) << "no database was ever opened";
    OpenDatabase();
    AddCategory("One");
    // A read left open on the shared record set does not stop the vacuum.
    rs = db().SQLSelect("SELECT * FROM tblCategories");
    EXPECT_TRUE(Vacuum());
    DBClose();
    EXPECT_FALSE(db().IsConnected());
    EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
