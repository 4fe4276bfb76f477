#define SQLITE_HAS_CODEC 1
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "database_fixture.h"
#include "platform/files.h"
#include "store/snippet_storing.h"
#include "store/stored_text.h"
#include "support/io_counters.h"
#include "support/library_lock.h"
#include "support/lock_probe.h"
#include "support/stamp_workers.h"

namespace {

using testing_support::DatabaseFixture;

// Bytes read by the thread of that name so far, or by the whole process.
std::int64_t BytesRead(const std::string& thread = {}) {
    return testing_support::IoBytes("rchar:", thread);
}

// Until the condition holds; false when it did not within a minute.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Keeps every core of the machine busy for its lifetime.
class BusyCores {
public:
    BusyCores() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            threads_.emplace_back([this] {
                while (!stop_) {
                }
            });
    }
    ~BusyCores() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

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
    std::int64_t AddLongSnippet(std::size_t bytes = 4'500'000) {
        std::string text;
        for (int i = 0; text.size() < bytes; ++i)
            text += "int value = " + std::to_string(i) + ";\n";
        return AddSnippet({category, "long", text});
    }

    // The library closed as the program's quit closes it. The quit waits for the stamps'
    // worker a moment only, and on a busy machine a rewrite may outlast that: the worker is
    // then left to end on its own, and is waited for here.
    void Quit() {
        modBazaDeDate::DBClose();
        modBazaDeDate::ZorvikDB.reset();
        ASSERT_TRUE(WaitUntil([] { return testing_support::StampWorkersRunning() == 0; }))
            << "the stamps' worker never ended after the quit";
    }

    // The library opened anew, as the program opens it at its next start.
    void Reopen() {
        ASSERT_NO_FATAL_FAILURE(Quit());
        OpenDatabase();
    }

    // Whether some connection holds the write lock: a third one cannot take it at once.
    bool WriteLockHeldElsewhere() {
        return testing_support::LockRefuses(dbPath(), "BEGIN IMMEDIATE");
    }

    snippetStoring::SnippetForm Form() {
        snippetStoring::SnippetForm form;
        form.catID = category;
        form.title = "Saved meanwhile";
        form.content = "int saved;";
        form.syntax = "C";
        return form;
    }

    // A date the stamp cannot write in place: it rewrites the row.
    static constexpr const char* kDateAsNumber =
        "UPDATE tblSnippets SET DateLastAccess = 20210101 WHERE SnipID = ?";

    // The user's writes: a delete, a save and a move of `other`, each checked to be done.
    std::vector<std::pair<const char*, std::function<void()>>> UsersWrites(std::int64_t other) {
        return {
            {"a delete",
             [this] {
                 dialogs.ScriptAnswer("Delete");
                 EXPECT_TRUE(modBazaDeDate::DeleteSnippet(AddSnippet({category, "doomed"})));
             }},
            {"a save",
             [this] {
                 EXPECT_TRUE(snippetStoring::metAdaugaSnippet(Form(), "2024-06-06 06:06:06"));
             }},
            {"a move",
             [this, other] {
                 db().SQLExecute("UPDATE tblSnippets SET CatID = ? WHERE SnipID = ?",
                                 {AddCategory("Elsewhere"), other});
                 EXPECT_FALSE(db().Error()) << db().ErrorReport();
             }},
        };
    }

    // Stamps the row, acts once `begun` holds, and expects the action to have shown no box
    // but the delete's question, and the stamp to be stored afterwards.
    void ActDuringTheStamp(std::int64_t id, const std::string& stamp,
                           const std::function<bool()>& begun, const std::function<void()>& act) {
        modBazaDeDate::StampLastAccess(id, stamp);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!begun() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        const std::size_t boxes = dialogs.shown.size();
        act();
        for (std::size_t i = boxes; i < dialogs.shown.size(); ++i)
            EXPECT_TRUE(dialogs.shown[i].buttons.size() > 1) << dialogs.shown[i].message;
        modBazaDeDate::FlushAccessStamps();
        EXPECT_EQ(LastAccess(id), stamp);
    }

    // The log lines of stamps that were not stored.
    std::vector<std::string> StampsLogged() const {
        std::vector<std::string> lines;
        for (const std::string& line : debug)
            if (line.find("last access") != std::string::npos) lines.push_back(line);
        return lines;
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
    ASSERT_NO_FATAL_FAILURE(Reopen());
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

// The pages of the file that differ between two copies of it.
int PagesChanged(const std::string& before, const std::string& after) {
    constexpr std::size_t kPage = 1024;
    int changed = 0;
    for (std::size_t at = 0; at < std::max(before.size(), after.size()); at += kPage) {
        if (at >= before.size() || at >= after.size() ||
            before.compare(at, kPage, after, at, kPage) != 0)
            ++changed;
    }
    return changed;
}

// A stamp changes the date where it lies, a page or two whatever the row's size; a value of
// another form, or a date an index holds, is still stored, as text, by rewriting the row.
TEST_F(AccessStampsTest, AStampWritesItsPageAloneWhereItCanAndAnyValueIsStored) {
    struct Case {
        const char* name;
        const char* storedAs;  // SQL of the value before the stamp
        const char* index;     // an index of the user's own, or none
        int mostPagesChanged;
    };
    const Case cases[] = {
        {"a date of the stored length", nullptr, nullptr, 3},
        {"a shorter date", "'2021-1-1'", nullptr, 1 << 30},
        {"a number", "20210101", nullptr, 1 << 30},
        {"bytes", "CAST('2021-01-01 10:00:00' AS BLOB)", nullptr, 1 << 30},
        {"a date an index holds", nullptr, "CREATE INDEX mine ON tblSnippets (DateLastAccess)",
         1 << 30},
    };
    std::string content;
    for (int i = 0; content.size() < 6'000'000; ++i)
        content += "int value = " + std::to_string(i) + ";\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t id = AddSnippet({category, "long", content});
        db().SQLExecute(
            "UPDATE tblSnippets SET AttachedFileName = 'a.bin', AttachedFileContent = "
            "randomblob(1000000) WHERE SnipID = ?",
            {id});
        if (c.storedAs)
            db().SQLExecute(std::string("UPDATE tblSnippets SET DateLastAccess = ") + c.storedAs +
                                " WHERE SnipID = ?",
                            {id});
        if (c.index) db().SQLExecute(c.index);
        ASSERT_FALSE(db().Error()) << db().ErrorReport();
        modBazaDeDate::DBClose();
        modBazaDeDate::ZorvikDB.reset();
        // Read while no connection holds the file.
        const std::string before = platform::ReadWholeFile(dbPath()).value_or("");
        OpenDatabase();
        if (c.index) db().SQLExecute(c.index);
        modBazaDeDate::StampLastAccess(id, "2024-07-07 07:07:07");
        modBazaDeDate::FlushAccessStamps();
        modBazaDeDate::DBClose();
        modBazaDeDate::ZorvikDB.reset();
        const std::string after = platform::ReadWholeFile(dbPath()).value_or("");
        EXPECT_LE(PagesChanged(before, after), c.mostPagesChanged);

        OpenDatabase();
        auto row = db().SQLSelect(
            "SELECT typeof(DateLastAccess), DateLastAccess FROM tblSnippets WHERE SnipID = ?",
            {id});
        ASSERT_TRUE(row && !row->AtEnd());
        EXPECT_EQ(row->IdxField(1).StringValue(), "text");
        EXPECT_EQ(row->IdxField(2).StringValue(), "2024-07-07 07:07:07");
        row.reset();
        auto check = db().SQLSelect("PRAGMA integrity_check");
        ASSERT_TRUE(check && !check->AtEnd());
        EXPECT_EQ(check->IdxField(1).StringValue(), "ok");
        check.reset();
        if (c.index) db().SQLExecute("DROP INDEX mine");
        db().SQLExecute("DELETE FROM tblSnippets");
        EXPECT_EQ(StampsLogged(), std::vector<std::string>{});
    }
}

// The user's writes go first: a stamp of a long row under way lets go of the file for them,
// and is stored afterwards. The user's connection waits a second at most here: the rewrite of
// the whole row took several.
TEST_F(AccessStampsTest, TheUsersWritesGoFirstAndTheStampIsStoredAfterThem) {
    std::string content;
    for (int i = 0; content.size() < 40'000'000; ++i)
        content += "int value = " + std::to_string(i) + ";\n";
    const std::int64_t id = AddSnippet({category, "long", content});
    content.clear();
    content.shrink_to_fit();
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    OpenDatabase();
    db().SetBusyTimeout(1000);
    db().Close();
    ASSERT_TRUE(db().Connect());
    const std::int64_t other = AddSnippet({category, "other"});

    int second = 0;
    for (const auto& [what, act] : UsersWrites(other)) {
        SCOPED_TRACE(what);
        ActDuringTheStamp(
            id, "2024-08-08 08:08:0" + std::to_string(second++),
            [&] { return testing_support::LockRefuses(dbPath(), "BEGIN EXCLUSIVE"); }, act);
    }
    EXPECT_EQ(StampsLogged(), std::vector<std::string>{});
}

// A value that cannot be written in place makes the stamp rewrite the whole row, which nothing
// cuts short. The user's delete, save or move that meets that rewrite waits for it and is done:
// on a healthy disk, none is refused.
TEST_F(AccessStampsTest, TheUsersWritesWaitForARowsRewriteAndAreNeverRefused) {
    const std::int64_t id = AddLongSnippet(30'000'000);
    const std::int64_t other = AddSnippet({category, "other"});
    struct Shape {
        const char* name;
        const char* before;  // SQL run before each stamp
    };
    const Shape shapes[] = {
        {"a date stored as a number", kDateAsNumber},
        {"a date an index of the user's holds",
         "CREATE INDEX IF NOT EXISTS mine ON tblSnippets (DateLastAccess)"},
    };
    int second = 0;
    for (const Shape& shape : shapes) {
        for (const auto& [what, act] : UsersWrites(other)) {
            SCOPED_TRACE(std::string(shape.name) + ", " + what);
            db().SQLExecute(shape.before, shape.before[0] == 'U' ? SqlValues(id) : SqlValues());
            ASSERT_FALSE(db().Error()) << db().ErrorReport();
            // The rewrite has begun once its connection holds the write lock.
            ActDuringTheStamp(
                id, "2024-08-08 08:08:" + std::to_string(10 + second++),
                [&] { return SQLiteDatabase::WriteLockHeld(dbPath()); }, act);
        }
    }
    EXPECT_EQ(StampsLogged(), std::vector<std::string>{});
}

// Another connection may hold a read for a long time, as a shell left inside a transaction
// does: the stamp waits for it, trying again now and then, without reading the row again at
// every try; it is stored once the read ends.
TEST_F(AccessStampsTest, AStampWaitingForAnotherConnectionsReadReadsTheRowOnce) {
    const std::int64_t id = AddLongSnippet(20'000'000);
    Reopen();
    const auto rowBytes = static_cast<std::int64_t>(std::filesystem::file_size(dbPath()));
    SQLiteDatabase reader;
    reader.SetDatabaseFile(dbPath());
    reader.SetEncryptionKey(modBazaDeDate::kDefaultDatabaseKey);
    ASSERT_TRUE(reader.Connect());
    reader.SQLExecute("BEGIN");
    reader.SQLExecute("SELECT count(*) FROM tblSnippets");
    ASSERT_FALSE(reader.Error()) << reader.ErrorReport();

    modBazaDeDate::StampLastAccess(id, "2024-10-10 10:10:10");
    // Each try holds the write lock until the read refuses it the commit.
    for (int tries = 0; tries < 4; ++tries) {
        ASSERT_TRUE(WaitUntil([&] { return SQLiteDatabase::WriteLockHeld(dbPath()); }));
        ASSERT_TRUE(WaitUntil([&] { return !SQLiteDatabase::WriteLockHeld(dbPath()); }));
    }
    const std::int64_t read = BytesRead(AccessStamps::kThreadName);
    EXPECT_GT(read, rowBytes / 2);
    EXPECT_LT(read, rowBytes * 3 / 2);

    reader.Rollback();
    modBazaDeDate::FlushAccessStamps();
    EXPECT_EQ(LastAccess(id), "2024-10-10 10:10:10");
    EXPECT_EQ(StampsLogged(), std::vector<std::string>{});
}

// A quit that comes while the stamp of a long row is reading it goes on from the pages already
// read: the row is read once, and the stamp is stored, also with every core of the machine busy.
TEST_F(AccessStampsTest, AQuitDuringALongRowsStampStoresItFromThePagesAlreadyRead) {
    // Longer than the usual cache, so that what was read does not stay cached by chance.
    const std::int64_t id = AddLongSnippet(90'000'000);
    Reopen();
    const auto rowBytes = static_cast<std::int64_t>(std::filesystem::file_size(dbPath()));
    // The stamps' connection is open and has read the schema.
    modBazaDeDate::StampLastAccess(AddSnippet({category, "short"}), "2024-02-02 12:00:00");
    modBazaDeDate::FlushAccessStamps();
    const std::int64_t before = BytesRead();
    {
        BusyCores busy;
        modBazaDeDate::StampLastAccess(id, "2024-11-11 11:11:11");
        ASSERT_TRUE(
            WaitUntil([&] { return BytesRead(AccessStamps::kThreadName) > rowBytes * 2 / 3; }));
        ASSERT_NO_FATAL_FAILURE(Quit());
    }
    // Counted once the worker has ended: one the quit left running may still have been reading.
    EXPECT_LT(BytesRead() - before, rowBytes * 5 / 4);
    EXPECT_EQ(StampsLogged(), std::vector<std::string>{});
    OpenDatabase();
    EXPECT_EQ(LastAccess(id), "2024-11-11 11:11:11");
}

// A long row whose stamp must rewrite it waits for the user to be quiet, and meanwhile the
// stamps of the other snippets the user selects are stored as if it were not there: each
// before the next selection. The long row is read once for all its tries, and is stored once
// the user is quiet; at the quit, the stamps still waiting are stored, the long one too.
TEST_F(AccessStampsTest, ALongRowWaitingForQuietLetsTheOtherStampsPass) {
    const std::int64_t longRow = AddLongSnippet(8'000'000);
    db().SQLExecute(kDateAsNumber, {longRow});
    std::vector<std::int64_t> shortRows;
    for (int i = 0; i < 8; ++i)
        shortRows.push_back(AddSnippet({category, "short " + std::to_string(i)}));
    Reopen();
    const auto rowBytes = static_cast<std::int64_t>(std::filesystem::file_size(dbPath()));

    // The user selects the long row, then a short one after another, reading as they go.
    modBazaDeDate::StampLastAccess(longRow, "2024-12-12 12:12:00");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string stamp = "2024-12-12 12:12:1" + std::to_string(i);
        modBazaDeDate::StampLastAccess(shortRows[i], stamp);
        ASSERT_TRUE(WaitUntil([&] { return LastAccess(shortRows[i]) == stamp; }))
            << "held back by the long row's stamp";
        EXPECT_EQ(LastAccess(longRow), "20210101") << "rewritten while the user was at work";
    }
    // Quiet: the long row is stored from the pages read for its first try.
    modBazaDeDate::FlushAccessStamps();
    EXPECT_EQ(LastAccess(longRow), "2024-12-12 12:12:00");
    EXPECT_LT(BytesRead(AccessStamps::kThreadName), rowBytes * 3 / 2);

    // At the quit, the stamps that wait with the long row's are stored; the long row's is
    // stored, or logged where the quit's wait was too short for it.
    db().SQLExecute(kDateAsNumber, {longRow});
    modBazaDeDate::StampLastAccess(longRow, "2024-12-12 12:13:00");
    modBazaDeDate::StampLastAccess(shortRows[5], "2024-12-12 12:13:15");
    ASSERT_TRUE(WaitUntil([&] { return LastAccess(shortRows[5]) == "2024-12-12 12:13:15"; }));
    for (int i = 6; i < 8; ++i)
        modBazaDeDate::StampLastAccess(shortRows[i], "2024-12-12 12:13:1" + std::to_string(i));
    const int leftRunning = AccessStamps::WorkersLeftRunning();
    ASSERT_NO_FATAL_FAILURE(Reopen());
    for (int i = 6; i < 8; ++i)
        EXPECT_EQ(LastAccess(shortRows[i]), "2024-12-12 12:13:1" + std::to_string(i));
    const std::vector<std::string> logged = StampsLogged();
    if (AccessStamps::WorkersLeftRunning() > leftRunning) {
        // The quit's wait was too short: the worker, left running, still stores every stamp,
        // those the quit logged as not stored too.
        EXPECT_EQ(LastAccess(longRow), "2024-12-12 12:13:00");
    } else if (LastAccess(longRow) != "2024-12-12 12:13:00") {
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("snippet " + std::to_string(longRow) + " "), std::string::npos)
            << logged[0];
    } else {
        EXPECT_EQ(logged, std::vector<std::string>{});
    }
}

// A stamp refused the file until the program ends is logged, not dropped in silence, and the
// end does not wait for it beyond a moment.
TEST_F(AccessStampsTest, AStampTheLibraryRefusesUntilTheEndIsLogged) {
    const std::int64_t id = AddSnippet({category, "one"});
    SQLiteDatabase holder;
    holder.SetDatabaseFile(dbPath());
    holder.SetEncryptionKey(modBazaDeDate::kDefaultDatabaseKey);
    ASSERT_TRUE(holder.Connect());
    holder.SQLExecute("BEGIN EXCLUSIVE");
    ASSERT_FALSE(holder.Error()) << holder.ErrorReport();
    modBazaDeDate::StampLastAccess(id, "2024-09-09 09:09:09");
    modBazaDeDate::DBClose();
    holder.Rollback();
    const std::vector<std::string> logged = StampsLogged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("snippet " + std::to_string(id) + " "), std::string::npos)
        << logged[0];
    modBazaDeDate::ZorvikDB.reset();
    OpenDatabase();
    EXPECT_EQ(LastAccess(id), "2021-01-01 10:00:00");
}

// Runs a helper program on the file and waits for it; its wait status.
int RunOnFile(const char* program, const std::filesystem::path& file) {
    std::string path = file.string();
    char* argv[] = {const_cast<char*>(program), path.data(), nullptr};
    std::string key = std::string("ZORVIK_PROBE_KEY=") + modBazaDeDate::kDefaultDatabaseKey;
    char* env[] = {key.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program, nullptr, nullptr, argv, env), 0);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    return status;
}

// Whether another process is refused the library's write lock at this moment.
bool AnotherProcessIsRefusedTheWriteLock(const std::filesystem::path& file) {
    const int status = RunOnFile(WRITE_LOCK_PROBE, file);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "the probe failed";
    return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// Descriptors of this process open on the file, or all of them when no file is given.
int OpenDescriptors(const std::filesystem::path& file = {}) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code readError;
        if (file.empty() || std::filesystem::read_symlink(entry.path(), readError) == file) ++count;
    }
    return count;
}

// A connection that opens while another holds the write lock must not undo that lock: on
// POSIX, closing any descriptor of the file drops every lock the process holds on it.
TEST_F(AccessStampsTest, ConnectionsOpenedDuringAWriteKeepItLockedAgainstOtherProcesses) {
    const std::int64_t id = AddSnippet({category, "one"});
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    // Opened wider than its owner, as an older copy left it: the opens narrow it.
    std::filesystem::permissions(dbPath(), std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    OpenDatabase();
    db().SQLExecute("BEGIN IMMEDIATE");
    db().SQLExecute("UPDATE tblSnippets SET Name = 'two' WHERE SnipID = ?", {id});
    ASSERT_FALSE(db().Error()) << db().ErrorReport();
    ASSERT_TRUE(AnotherProcessIsRefusedTheWriteLock(dbPath()));

    // The stamps' connection opens on its worker, which then waits for the lock.
    const int before = OpenDescriptors(dbPath());
    modBazaDeDate::StampLastAccess(id, "2024-05-01 12:00:00");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (OpenDescriptors(dbPath()) <= before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(OpenDescriptors(dbPath()), before) << "the stamps' connection never opened";
    EXPECT_TRUE(AnotherProcessIsRefusedTheWriteLock(dbPath())) << "after the stamps' open";

    SQLiteDatabase other;
    other.SetDatabaseFile(dbPath());
    other.SetEncryptionKey(modBazaDeDate::kDefaultDatabaseKey);
    ASSERT_TRUE(other.Connect()) << other.ErrorReport();
    EXPECT_TRUE(AnotherProcessIsRefusedTheWriteLock(dbPath())) << "after a second open";
    other.Close();
    EXPECT_TRUE(AnotherProcessIsRefusedTheWriteLock(dbPath())) << "after its close";

    db().SQLExecute("COMMIT");
    ASSERT_FALSE(db().Error()) << db().ErrorReport();
    modBazaDeDate::FlushAccessStamps();
    EXPECT_EQ(LastAccess(id), "2024-05-01 12:00:00");
    EXPECT_EQ((std::filesystem::status(dbPath()).permissions() & std::filesystem::perms::mask),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// The library itself may be chosen as an attachment or dropped on the window: reading it must
// not undo the lock a connection holds on it.
TEST_F(AccessStampsTest, ReadingTheLibraryAsAFileKeepsItLockedAgainstOtherProcesses) {
    const std::int64_t id = AddSnippet({category, "one"});
    const std::pair<const char*, std::function<bool(const std::filesystem::path&)>> readers[] = {
        {"as an attachment",
         [](const auto& file) { return snippetStoring::ReadFileBytes(file).bytes.has_value(); }},
        {"as a dropped file",
         [](const auto& file) { return platform::ReadWholeFile(file).has_value(); }},
    };
    for (const auto& [what, read] : readers) {
        SCOPED_TRACE(what);
        db().SQLExecute("BEGIN IMMEDIATE");
        db().SQLExecute("UPDATE tblSnippets SET Name = 'two' WHERE SnipID = ?", {id});
        ASSERT_FALSE(db().Error()) << db().ErrorReport();
        EXPECT_TRUE(read(dbPath()));
        EXPECT_TRUE(AnotherProcessIsRefusedTheWriteLock(dbPath()));
        db().SQLExecute("ROLLBACK");
    }
    // Once the library is closed, nothing of ours keeps it open.
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    EXPECT_EQ(OpenDescriptors(dbPath()), 0);
}

// Dropping or attaching the library again and again must neither run the process out of
// descriptors (the next write of the library would fail) nor undo its lock.
TEST_F(AccessStampsTest, ReadingTheOpenLibraryOftenKeepsOneDescriptorAndTheLock) {
    const std::int64_t id = AddSnippet({category, "one"});
    // Read while the library is closed, and so nothing of ours holds it.
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    const std::optional<std::string> bytes = platform::ReadWholeFile(dbPath());
    ASSERT_TRUE(bytes && !bytes->empty());
    OpenDatabase();
    const std::pair<const char*, std::function<std::optional<std::string>()>> readers[] = {
        {"as an attachment", [&] { return snippetStoring::ReadFileBytes(dbPath()).bytes; }},
        {"as a dropped file", [&] { return platform::ReadWholeFile(dbPath()); }},
    };
    db().SQLExecute("BEGIN IMMEDIATE");
    db().SQLExecute("UPDATE tblSnippets SET Name = 'two' WHERE SnipID = ?", {id});
    ASSERT_FALSE(db().Error()) << db().ErrorReport();
    ASSERT_EQ(readers[0].second(), bytes);
    const int descriptors = OpenDescriptors();
    for (const auto& [what, read] : readers) {
        SCOPED_TRACE(what);
        for (int i = 0; i < 2000; ++i) {
            const std::optional<std::string> got = read();
            ASSERT_EQ(got, bytes) << "read " << i;
        }
        EXPECT_EQ(OpenDescriptors(), descriptors);
        EXPECT_TRUE(AnotherProcessIsRefusedTheWriteLock(dbPath()));
    }
    db().SQLExecute("COMMIT");
    EXPECT_FALSE(db().Error()) << db().ErrorReport();
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    EXPECT_EQ(OpenDescriptors(dbPath()), 0);
}

// A process may end with a connection still open (a test, a quit whose close event failed):
// what the connection's close uses must still be there.
TEST_F(AccessStampsTest, AProcessEndingWithTheLibraryOpenEndsCleanly) {
    const int status = RunOnFile(LIBRARY_OPEN_AT_EXIT, folders.root() / "open at exit.db");
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A user may save an attachment over the library itself: replacing the file would leave the
// open connection writing to one without a name, and every later snippet would be lost.
TEST_F(AccessStampsTest, SavingAnAttachmentOverTheOpenLibraryIsRefusedAndLosesNothing) {
    const std::int64_t id = AddSnippet({category, "kept"});
    const std::string before = platform::ReadWholeFile(dbPath()).value_or("");
    EXPECT_THROW(modBazaDeDate::StringToData("zk2.db", "attachment bytes", dbPath(), 1),
                 std::system_error);
    EXPECT_EQ(platform::ReadWholeFile(dbPath()).value_or(""), before);
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    OpenDatabase();
    auto row = db().SQLSelect("SELECT Name FROM tblSnippets WHERE SnipID = ?", {id});
    ASSERT_TRUE(row && !row->AtEnd());
    EXPECT_EQ(row->IdxField(1).StringValue(), "kept");
}

}  // namespace
