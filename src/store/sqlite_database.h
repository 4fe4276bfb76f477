#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/held_files.h"

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_blob;

// Bytes stored as a BLOB value rather than as text.
struct SqlBlob {
    std::string bytes;
    bool operator==(const SqlBlob&) const = default;
};

// A value bound to a statement parameter or an insert column; monostate is NULL.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string, SqlBlob>;
// Values bound where they lie, in parameter order.
using ValueRefs = std::vector<const SqlValue*>;

// The values in order, each moved in: a braced list would copy every text once more.
template <typename... Values>
std::vector<SqlValue> SqlValues(Values&&... values) {
    std::vector<SqlValue> list;
    list.reserve(sizeof...(values));
    (list.emplace_back(std::forward<Values>(values)), ...);
    return list;
}

// One column of the current row of a record set; read it before moving on.
class DatabaseField {
public:
    DatabaseField(sqlite3_stmt* statement, int column) : statement_(statement), column_(column) {}
    std::string Name() const;
    bool IsNull() const;
    // Text of the value; NULL reads as empty.
    std::string StringValue() const;
    // The same text where the record set holds it, valid until it moves or closes: a long
    // text is decoded from there without a copy of its own.
    std::string_view TextView() const;
    std::int64_t Int64Value() const;
    // The value's bytes, whatever its storage class.
    std::string BlobValue() const;

private:
    sqlite3_stmt* statement_;
    int column_;
};

// The rows of a select, read one at a time; a new record set starts on its first row.
class RecordSet {
public:
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    bool AtEnd() const { return atEnd_; }
    // Moves to the next row. An error while reading ends the rows too, and is kept so that the
    // reader can tell a list cut short from a complete one.
    void MoveNext();
    bool ReadFailed() const { return readErrorCode_ != 0; }
    // "message (code)" of the read error, as the program reports database errors.
    std::string ReadErrorReport() const;
    // Number of rows the select gives, counted by the database; -1 when it cannot tell.
    std::int64_t RecordCount();
    int FieldCount() const;
    // By column name, letter case ignored; throws std::out_of_range when there is none.
    DatabaseField Field(std::string_view name) const;
    // By position, the first column being 1.
    DatabaseField IdxField(int index) const;
    // Ends the read so that the connection holds no statement for it.
    void Close();

private:
    friend class SQLiteDatabase;
    RecordSet(sqlite3_stmt* statement, std::vector<SqlValue> params);
    void requireRow() const;

    sqlite3_stmt* statement_;
    std::vector<SqlValue> params_;
    bool atEnd_ = false;
    int readErrorCode_ = 0;
    std::string readErrorMessage_;
};

// Named column values for SQLiteDatabase::InsertRecord.
class DatabaseRecord {
public:
    void Column(const std::string& name, std::string text) { Set(name, std::move(text)); }
    void Int64Column(const std::string& name, std::int64_t value) { Set(name, value); }
    void BlobColumn(const std::string& name, std::string bytes) {
        Set(name, SqlBlob{std::move(bytes)});
    }
    void NullColumn(const std::string& name) { Set(name, std::monostate{}); }
    void Set(const std::string& name, SqlValue value);
    void Clear() { columns_.clear(); }
    const std::vector<std::pair<std::string, SqlValue>>& Columns() const { return columns_; }

private:
    std::vector<std::pair<std::string, SqlValue>> columns_;
};

// One connection to an encrypted database file. Every call sets the error flag, code and
// message anew; values always travel as bound parameters, never inside the SQL text.
class SQLiteDatabase {
public:
    // How long a statement waits for a lock of another program before it is refused.
    static constexpr int kDefaultBusyTimeout = 10000;
    // How long a statement waits at most for a lock the program itself holds and will let go
    // of (LockWait::PastTimeOut): a disk that stalls must not freeze the user for ever.
    static constexpr int kLongestOwnLockWait = 60000;

    SQLiteDatabase();
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    const std::filesystem::path& DatabaseFile() const { return file_; }
    void SetDatabaseFile(const std::filesystem::path& file) { file_ = file; }
    // Used for every later create and connect; never reported anywhere.
    void SetEncryptionKey(std::string key) { key_ = std::move(key); }
    // How long a statement waits for another connection's lock before it fails as locked;
    // for every later connect.
    void SetBusyTimeout(int milliseconds) { busyTimeout_ = milliseconds; }
    // How long a statement waits at most in all, past its busy time-out, for the program's own
    // lock.
    void SetLongestOwnLockWait(int milliseconds) { longestOwnLockWait_ = milliseconds; }
    // Whether a transaction may write changed pages out before its commit when the cache is
    // full; for every later connect.
    void SetCacheSpill(bool spill) { cacheSpill_ = spill; }
    // What a statement that finds the file locked does next.
    enum class LockWait {
        GiveUp,       // fails as locked at once
        UpToTimeOut,  // waits while the busy time-out lasts
        PastTimeOut,  // waits on: the lock is one the program itself will let go of
    };
    // Called on this connection's thread each time a statement finds the file locked by
    // another connection, before it waits: the program's own background writers let go for it.
    void SetLockWaitHook(std::function<LockWait()> hook) { lockWaitHook_ = std::move(hook); }
    // Called each time a statement is prepared on this connection: lets the program's own
    // background work tell when the user is at work.
    void SetStatementHook(std::function<void()> hook) { statementHook_ = std::move(hook); }

    // Creates the file when it is missing and connects; true on success.
    bool CreateDatabaseFile();
    // Opens an existing file and reads it once, so that a wrong key or a file that is not a
    // database fails here. True at once when already connected.
    bool Connect();
    bool IsConnected() const { return db_ != nullptr; }
    void Close();
    // Whether a connection, of this process or another, holds the file's write lock now. Asked
    // through the database engine, whose descriptors keep the locks this process holds; true
    // when the file cannot be opened to ask.
    static bool WriteLockHeld(const std::filesystem::path& file);

    void SQLExecute(std::string_view sql, const std::vector<SqlValue>& params = {});
    // nullptr when the statement fails.
    std::unique_ptr<RecordSet> SQLSelect(std::string_view sql,
                                         const std::vector<SqlValue>& params = {});
    void InsertRecord(std::string_view table, const DatabaseRecord& record);
    // Rows the last INSERT, UPDATE or DELETE changed.
    std::int64_t Changes() const;
    // Lets go of the cached pages no statement holds: after a long row they would take as much
    // room as the cache allows for as long as the connection stays open.
    void ReleaseCachedPages();
    // Reads a TEXT or BLOB value of a row through in place, `step` bytes at a time, asking
    // goOn before each step, so that its pages are cached without the value being held whole.
    // False when goOn stopped it or the read failed (the error is set); a value of another
    // type, or no row, has nothing to read. `bytes`, when given, grows by the value's length.
    bool ReadValueInSteps(std::string_view table, std::string_view column, std::int64_t rowID,
                          std::size_t step, const std::function<bool()>& goOn,
                          std::int64_t* bytes = nullptr);
    // Overwrites a TEXT or BLOB value of a row with bytes of the same length, in place: only
    // the page that holds them is written. False when the value cannot be written so (another
    // length, no row, an indexed column) or the write failed (the error is set).
    bool WriteValueInPlace(std::string_view table, std::string_view column, std::int64_t rowID,
                           std::string_view bytes);
    // Pages the connection may keep cached; 0 restores the usual size.
    void SetCachePages(std::int64_t pages);
    // The cache keeps the pages it holds now and takes little room beyond them: further pages
    // reuse the room of the least recently used.
    void StopCacheGrowth();
    // Commit or roll back the open transaction; nothing happens when none is open.
    void Commit();
    void Rollback();

    bool Error() const { return errorCode_ != 0; }
    // The last call failed on another connection's lock.
    bool Locked() const;
    int ErrorCode() const { return errorCode_; }
    const std::string& ErrorMessage() const { return errorMessage_; }
    // The message and code as the program reports them: message, " (", code, ")".
    std::string ErrorReport() const;
    // Statements prepared on this connection so far; lets a caller see how many a task costs.
    std::int64_t StatementsPrepared() const { return statementsPrepared_; }

    // An SQL function of one text argument (NULL stays NULL), available on every connection
    // opened after this call.
    using TextFunction = std::function<std::string(std::string_view)>;
    void AddTextFunction(const std::string& name, TextFunction function);
    // An SQL function of a pattern and a value that answers 1 or 0 (NULL when either is NULL).
    // The test is made once per pattern of a statement and then asked of every value.
    using ValueTest = std::function<bool(std::string_view value)>;
    using MatchFunction = std::function<ValueTest(std::string_view pattern)>;
    void AddMatchFunction(const std::string& name, MatchFunction function);

private:
    bool open(int flags);
    void clearError();
    void setError(int code, std::string message);
    void setErrorFromDatabase(int code);
    void execute(std::string_view sql, const ValueRefs& params);
    sqlite3_stmt* prepare(std::string_view sql, const ValueRefs& params, std::string_view* tail);
    int runToEnd(sqlite3_stmt* statement);
    static int waitForLock(void* self, int attempts);
    // Whether a statement that has waited for a lock since then waits on, as the hook and the
    // busy time-out have it; a wait for the program's own lock moves `since` to now, but the
    // whole wait from `began` never outlasts the longest own-lock wait.
    bool waitsOn(std::chrono::steady_clock::time_point& since,
                 std::chrono::steady_clock::time_point began) const;
    // Opens a TEXT or BLOB value in place; SQLITE_ERROR, with no error set, when it cannot be
    // (no row, another type, for writing an indexed column).
    int openValue(std::string_view table, std::string_view column, std::int64_t rowID, bool write,
                  sqlite3_blob** blob);

    std::filesystem::path file_;
    std::string key_;
    int busyTimeout_ = kDefaultBusyTimeout;
    int longestOwnLockWait_ = kLongestOwnLockWait;
    bool cacheSpill_ = true;
    std::function<LockWait()> lockWaitHook_;
    std::function<void()> statementHook_;
    std::chrono::steady_clock::time_point lockWaitStart_;
    std::chrono::steady_clock::time_point lockWaitBegan_;
    // When the statement runToEnd runs began, for the busy handler of each of its tries.
    std::optional<std::chrono::steady_clock::time_point> statementBegan_;
    sqlite3* db_ = nullptr;
    // Our own reads of the file keep their descriptors while the connection may lock it.
    std::unique_ptr<platform::FileHold> hold_;
    int errorCode_ = 0;
    std::string errorMessage_;
    std::int64_t statementsPrepared_ = 0;
    std::vector<std::pair<std::string, std::shared_ptr<TextFunction>>> functions_;
    std::vector<std::pair<std::string, std::shared_ptr<MatchFunction>>> matchFunctions_;
};
