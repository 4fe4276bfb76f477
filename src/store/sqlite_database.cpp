#include "store/sqlite_database.h"

#define SQLITE_HAS_CODEC 1
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

#include "store/text_case.h"

namespace {

constexpr const char* kNotConnected = "The database is not connected.";
constexpr const char* kUsualCache = "PRAGMA cache_size = -32768;";

// The file holds every snippet under a key the program knows: it is for its owner alone. A
// file that others could read loses their bits before it is opened; no bit is ever added. By
// its path: a descriptor of ours, once closed, would drop the locks of the process's other
// connections to it.
void narrowToOwner(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 077) != 0)
        ::chmod(file.c_str(), info.st_mode & 07700);
}

// Made before the database engine opens it, so that it never exists with wider rights and the
// journals, which take the file's mode, are private too. True when this call made it. Its
// descriptor is one of a file no connection has opened yet: closing it drops no lock.
bool createForOwner(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The umask may have taken the owner's own bits.
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

std::string_view trimStatementEnd(std::string_view sql) {
    while (!sql.empty() && (sql.back() == ';' || sql.back() == ' ' || sql.back() == '\n' ||
                            sql.back() == '\r' || sql.back() == '\t'))
        sql.remove_suffix(1);
    return sql;
}

// Binds the values to ?1, ?2, … ; SQLITE_RANGE when their number does not match. Texts and
// blobs are bound where they lie: each value must outlive the statement's steps.
int bindAll(sqlite3_stmt* statement, const ValueRefs& params) {
    if (sqlite3_bind_parameter_count(statement) != static_cast<int>(params.size()))
        return SQLITE_RANGE;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const SqlValue& value = *params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(value)) {
            rc = sqlite3_bind_null(statement, index);
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC,
                                     SQLITE_UTF8);
        } else {
            const std::string& bytes = std::get<SqlBlob>(value).bytes;
            // An empty blob bound with a null pointer would read back as NULL.
            rc = bytes.empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                               : sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(),
                                                     SQLITE_STATIC);
        }
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}

ValueRefs refsTo(const std::vector<SqlValue>& values) {
    ValueRefs refs;
    refs.reserve(values.size());
    for (const SqlValue& value : values) refs.push_back(&value);
    return refs;
}

std::string quoteIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

void callTextFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    auto* function =
        static_cast<std::shared_ptr<SQLiteDatabase::TextFunction>*>(sqlite3_user_data(context));
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    try {
        std::string result = (**function)(std::string_view(text ? text : "", size));
        sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void destroyTextFunction(void* data) {
    delete static_cast<std::shared_ptr<SQLiteDatabase::TextFunction>*>(data);
}

std::string_view textOf(sqlite3_value* value) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
    return std::string_view(text ? text : "", size);
}

void destroyValueTest(void* data) {
    delete static_cast<SQLiteDatabase::ValueTest*>(data);
}

void callMatchFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    try {
        // A pattern bound once serves every row of the statement.
        using ValueTest = SQLiteDatabase::ValueTest;
        if (auto* test = static_cast<ValueTest*>(sqlite3_get_auxdata(context, 0))) {
            sqlite3_result_int(context, (*test)(textOf(argv[1])) ? 1 : 0);
            return;
        }
        auto* function = static_cast<std::shared_ptr<SQLiteDatabase::MatchFunction>*>(
            sqlite3_user_data(context));
        SQLiteDatabase::ValueTest test = (**function)(textOf(argv[0]));
        const bool matched = test(textOf(argv[1]));
        sqlite3_set_auxdata(context, 0, new SQLiteDatabase::ValueTest(std::move(test)),
                            destroyValueTest);
        sqlite3_result_int(context, matched ? 1 : 0);
    } catch (const std::exception& error) {
        sqlite3_result_error(context, error.what(), -1);
    }
}

void destroyMatchFunction(void* data) {
    delete static_cast<std::shared_ptr<SQLiteDatabase::MatchFunction>*>(data);
}

}  // namespace

// ---- DatabaseField

std::string DatabaseField::Name() const {
    const char* name = sqlite3_column_name(statement_, column_);
    return name ? name : "";
}

bool DatabaseField::IsNull() const {
    return sqlite3_column_type(statement_, column_) == SQLITE_NULL;
}

std::string DatabaseField::StringValue() const {
    return std::string(TextView());
}

std::string_view DatabaseField::TextView() const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column_));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column_));
    return text ? std::string_view(text, size) : std::string_view();
}

std::int64_t DatabaseField::Int64Value() const {
    return sqlite3_column_int64(statement_, column_);
}

std::string DatabaseField::BlobValue() const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column_));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column_));
    return bytes ? std::string(bytes, size) : std::string();
}

// ---- RecordSet

RecordSet::RecordSet(sqlite3_stmt* statement, std::vector<SqlValue> params)
    : statement_(statement), params_(std::move(params)) {}

RecordSet::~RecordSet() {
    Close();
}

void RecordSet::Close() {
    if (statement_) sqlite3_finalize(statement_);
    statement_ = nullptr;
    atEnd_ = true;
}

void RecordSet::MoveNext() {
    if (atEnd_) return;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return;
    atEnd_ = true;
    if (rc != SQLITE_DONE) {
        readErrorCode_ = rc;
        readErrorMessage_ = sqlite3_errmsg(sqlite3_db_handle(statement_));
    }
}

std::string RecordSet::ReadErrorReport() const {
    return readErrorMessage_ + " (" + std::to_string(readErrorCode_) + ")";
}

std::int64_t RecordSet::RecordCount() {
    if (!statement_) return -1;
    sqlite3* db = sqlite3_db_handle(statement_);
    const std::string_view sql = trimStatementEnd(sqlite3_sql(statement_));

    auto run = [&](const std::string& text, bool countRows) -> std::int64_t {
        sqlite3_stmt* counter = nullptr;
        if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &counter,
                               nullptr) != SQLITE_OK ||
            !counter) {
            sqlite3_finalize(counter);
            return -1;
        }
        std::int64_t count = -1;
        if (bindAll(counter, refsTo(params_)) == SQLITE_OK) {
            int rc = SQLITE_ROW;
            if (countRows) {
                count = 0;
                while ((rc = sqlite3_step(counter)) == SQLITE_ROW) ++count;
                if (rc != SQLITE_DONE) count = -1;
            } else if (sqlite3_step(counter) == SQLITE_ROW) {
                count = sqlite3_column_int64(counter, 0);
            }
        }
        sqlite3_finalize(counter);
        return count;
    };
    // The database counts a subquery without reading every row; statements that cannot be a
    // subquery (a pragma) are stepped through instead.
    std::int64_t count = run("SELECT COUNT(*) FROM (" + std::string(sql) + ")", false);
    if (count < 0) count = run(std::string(sql), true);
    return count;
}

int RecordSet::FieldCount() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

void RecordSet::requireRow() const {
    if (atEnd_ || !statement_) throw std::out_of_range("The record set has no current row.");
}

DatabaseField RecordSet::Field(std::string_view name) const {
    requireRow();
    const int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
        const char* columnName = sqlite3_column_name(statement_, i);
        if (columnName && textCase::Equals(columnName, name)) return DatabaseField(statement_, i);
    }
    throw std::out_of_range("The record set has no column " + std::string(name) + ".");
}

DatabaseField RecordSet::IdxField(int index) const {
    requireRow();
    if (index < 1 || index > sqlite3_column_count(statement_))
        throw std::out_of_range("The record set has no column " + std::to_string(index) + ".");
    return DatabaseField(statement_, index - 1);
}

// ---- DatabaseRecord

void DatabaseRecord::Set(const std::string& name, SqlValue value) {
    for (auto& column : columns_) {
        if (textCase::Equals(column.first, name)) {
            column.second = std::move(value);
            return;
        }
    }
    columns_.emplace_back(name, std::move(value));
}

// ---- SQLiteDatabase

SQLiteDatabase::SQLiteDatabase() = default;

SQLiteDatabase::~SQLiteDatabase() {
    Close();
}

void SQLiteDatabase::clearError() {
    errorCode_ = 0;
    errorMessage_.clear();
}

void SQLiteDatabase::setError(int code, std::string message) {
    errorCode_ = code;
    errorMessage_ = std::move(message);
}

void SQLiteDatabase::setErrorFromDatabase(int code) {
    const char* message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    setError(code, message ? message : "");
}

std::string SQLiteDatabase::ErrorReport() const {
    return errorMessage_ + " (" + std::to_string(errorCode_) + ")";
}

bool SQLiteDatabase::open(int flags) {
    clearError();
    if (db_) return true;
    if (file_.empty()) {
        setError(SQLITE_MISUSE, "No database file is set.");
        return false;
    }
    narrowToOwner(file_);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &db, flags, nullptr);
    auto fail = [&](int code) {
        const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        setError(code, message ? message : sqlite3_errstr(code));
        sqlite3_close_v2(db);
        hold_.reset();
        return false;
    };
    if (rc != SQLITE_OK) return fail(rc);
    hold_ = std::make_unique<platform::FileHold>(file_);
    if (!key_.empty()) {
        rc = sqlite3_key_v2(db, "main", key_.data(), static_cast<int>(key_.size()));
        if (rc != SQLITE_OK) return fail(rc);
    }
    // Decrypted pages are dear: a larger cache keeps lists sorted through an index from
    // decrypting the same pages again for every row.
    rc = sqlite3_exec(db, kUsualCache, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && !cacheSpill_)
        rc = sqlite3_exec(db, "PRAGMA cache_spill = OFF;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(sqlite3_errcode(db));
    sqlite3_busy_handler(db, &SQLiteDatabase::waitForLock, this);
    for (const auto& [name, function] : functions_) {
        rc = sqlite3_create_function_v2(db, name.c_str(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        new std::shared_ptr<TextFunction>(function),
                                        callTextFunction, nullptr, nullptr, destroyTextFunction);
        if (rc != SQLITE_OK) return fail(rc);
    }
    for (const auto& [name, function] : matchFunctions_) {
        rc = sqlite3_create_function_v2(db, name.c_str(), 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        new std::shared_ptr<MatchFunction>(function),
                                        callMatchFunction, nullptr, nullptr, destroyMatchFunction);
        if (rc != SQLITE_OK) return fail(rc);
    }
    // The first read decrypts page one: a wrong key or a foreign file fails here, untouched.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(sqlite3_errcode(db));
    db_ = db;
    return true;
}

bool SQLiteDatabase::CreateDatabaseFile() {
    const bool made = !db_ && !file_.empty() && createForOwner(file_);
    if (open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return true;
    // Nothing is left behind by a create that failed.
    if (made) ::unlink(file_.c_str());
    return false;
}

bool SQLiteDatabase::WriteLockHeld(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    bool held = true;
    // The engine opens the file at once, and defers closing it while the process locks it.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_file* handle = nullptr;
        int reserved = 0;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK &&
            handle && handle->pMethods &&
            handle->pMethods->xCheckReservedLock(handle, &reserved) == SQLITE_OK)
            held = reserved != 0;
    }
    sqlite3_close_v2(db);
    return held;
}

void SQLiteDatabase::ReleaseCachedPages() {
    if (db_) sqlite3_db_release_memory(db_);
}

int SQLiteDatabase::openValue(std::string_view table, std::string_view column, std::int64_t rowID,
                              bool write, sqlite3_blob** blob) {
    clearError();
    if (!db_) {
        setError(SQLITE_MISUSE, kNotConnected);
        return SQLITE_MISUSE;
    }
    const std::string tableName(table);
    const std::string columnName(column);
    const int rc = sqlite3_blob_open(db_, "main", tableName.c_str(), columnName.c_str(), rowID,
                                     write ? 1 : 0, blob);
    if (rc == SQLITE_OK) return rc;
    sqlite3_blob_close(*blob);
    *blob = nullptr;
    // SQLITE_ERROR says the value cannot be opened so, which is no failure of the connection.
    if (rc != SQLITE_ERROR) setErrorFromDatabase(rc);
    return rc;
}

bool SQLiteDatabase::ReadValueInSteps(std::string_view table, std::string_view column,
                                      std::int64_t rowID, std::size_t step,
                                      const std::function<bool()>& goOn, std::int64_t* bytes) {
    sqlite3_blob* blob = nullptr;
    int rc = openValue(table, column, rowID, false, &blob);
    // No row, or a value of another type: nothing to read.
    if (rc == SQLITE_ERROR) return true;
    if (rc != SQLITE_OK) return false;
    const int size = sqlite3_blob_bytes(blob);
    if (bytes) *bytes += size;
    std::string buffer(std::min<std::size_t>(step, static_cast<std::size_t>(size)), '\0');
    bool stopped = false;
    for (int offset = 0; offset < size && rc == SQLITE_OK;) {
        if (!goOn()) {
            stopped = true;
            break;
        }
        const int length = static_cast<int>(
            std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(size - offset)));
        rc = sqlite3_blob_read(blob, buffer.data(), length, offset);
        offset += length;
    }
    if (rc != SQLITE_OK) setErrorFromDatabase(rc);
    sqlite3_blob_close(blob);
    return !stopped && rc == SQLITE_OK;
}

bool SQLiteDatabase::WriteValueInPlace(std::string_view table, std::string_view column,
                                       std::int64_t rowID, std::string_view bytes) {
    sqlite3_blob* blob = nullptr;
    // No row, a value of another type or an indexed column: not in place.
    int rc = openValue(table, column, rowID, true, &blob);
    if (rc != SQLITE_OK) return false;
    if (static_cast<std::size_t>(sqlite3_blob_bytes(blob)) != bytes.size()) {
        sqlite3_blob_close(blob);
        return false;
    }
    rc = sqlite3_blob_write(blob, bytes.data(), static_cast<int>(bytes.size()), 0);
    const int closed = sqlite3_blob_close(blob);
    if (rc == SQLITE_OK) rc = closed;
    if (rc != SQLITE_OK) {
        setErrorFromDatabase(rc);
        return false;
    }
    return true;
}

void SQLiteDatabase::SetCachePages(std::int64_t pages) {
    if (!db_) return;
    const std::string pragma =
        pages > 0 ? "PRAGMA cache_size = " + std::to_string(pages) + ";" : kUsualCache;
    sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
}

void SQLiteDatabase::StopCacheGrowth() {
    if (!db_) return;
    int used = 0;
    int highest = 0;
    sqlite3_db_status(db_, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    // A mebibyte beyond: room for the pages a walk holds at once.
    const std::string pragma = "PRAGMA cache_size = -" + std::to_string(used / 1024 + 1024) + ";";
    sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr);
}

bool SQLiteDatabase::Connect() {
    return open(SQLITE_OPEN_READWRITE);
}

void SQLiteDatabase::Close() {
    clearError();
    // Record sets still open keep the connection alive until they go.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    hold_.reset();
}

void SQLiteDatabase::AddTextFunction(const std::string& name, TextFunction function) {
    functions_.emplace_back(name, std::make_shared<TextFunction>(std::move(function)));
}

void SQLiteDatabase::AddMatchFunction(const std::string& name, MatchFunction function) {
    matchFunctions_.emplace_back(name, std::make_shared<MatchFunction>(std::move(function)));
}

sqlite3_stmt* SQLiteDatabase::prepare(std::string_view sql, const ValueRefs& params,
                                      std::string_view* tail) {
    sqlite3_stmt* statement = nullptr;
    const char* rest = nullptr;
    ++statementsPrepared_;
    if (statementHook_) statementHook_();
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, &rest);
    if (rc != SQLITE_OK) {
        setErrorFromDatabase(rc);
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (tail) *tail = rest ? sql.substr(static_cast<std::size_t>(rest - sql.data())) : "";
    if (!statement) return nullptr;
    rc = bindAll(statement, params);
    if (rc != SQLITE_OK) {
        setError(rc, rc == SQLITE_RANGE ? "The number of values does not match the statement."
                                        : sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void SQLiteDatabase::SQLExecute(std::string_view sql, const std::vector<SqlValue>& params) {
    execute(sql, refsTo(params));
}

void SQLiteDatabase::execute(std::string_view sql, const ValueRefs& params) {
    clearError();
    if (!db_) {
        setError(SQLITE_MISUSE, kNotConnected);
        return;
    }
    // The values belong to the first statement of the text.
    const ValueRefs none;
    const ValueRefs* values = &params;
    std::string_view rest = sql;
    while (!rest.empty()) {
        std::string_view tail;
        sqlite3_stmt* statement = prepare(rest, *values, &tail);
        if (Error()) return;
        values = &none;
        rest = tail;
        if (!statement) continue;
        const int rc = runToEnd(statement);
        if (rc != SQLITE_DONE) setErrorFromDatabase(rc);
        sqlite3_finalize(statement);
        if (Error()) return;
    }
}

bool SQLiteDatabase::waitsOn(std::chrono::steady_clock::time_point& since,
                             std::chrono::steady_clock::time_point began) const {
    const auto now = std::chrono::steady_clock::now();
    // The program's own lock always ends, but a disk that stalls holds it as long as it stalls.
    if (now - began >= std::chrono::milliseconds(std::max(longestOwnLockWait_, busyTimeout_)))
        return false;
    switch (lockWaitHook_ ? lockWaitHook_() : LockWait::UpToTimeOut) {
        case LockWait::GiveUp:
            return false;
        case LockWait::PastTimeOut:
            // The time-out counts from when the program's own lock is let go of.
            since = now;
            return true;
        case LockWait::UpToTimeOut:
            break;
    }
    return now - since < std::chrono::milliseconds(busyTimeout_);
}

int SQLiteDatabase::waitForLock(void* self, int attempts) {
    auto& database = *static_cast<SQLiteDatabase*>(self);
    if (attempts == 0) {
        database.lockWaitStart_ = std::chrono::steady_clock::now();
        database.lockWaitBegan_ = database.statementBegan_.value_or(database.lockWaitStart_);
    }
    if (!database.waitsOn(database.lockWaitStart_, database.lockWaitBegan_)) return 0;
    // Short steps at first: a lock let go of for this statement is taken within moments.
    static constexpr int kSteps[] = {1, 1, 2, 2, 5, 5, 10};
    const int step = attempts < 7 ? kSteps[attempts] : 20;
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
    return 1;
}

int SQLiteDatabase::runToEnd(sqlite3_stmt* statement) {
    // The busy handler is not called where waiting could deadlock: this connection reads and
    // asks to write while another, holding the write lock, waits for that read to end. The
    // other gives up first (its time-out is the shorter), so the statement is tried again.
    const auto began = std::chrono::steady_clock::now();
    auto since = began;
    // The busy handler of each try counts the longest wait from here.
    statementBegan_ = began;
    for (;;) {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_BUSY || !waitsOn(since, began)) {
            statementBegan_.reset();
            return rc;
        }
        sqlite3_reset(statement);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::unique_ptr<RecordSet> SQLiteDatabase::SQLSelect(std::string_view sql,
                                                     const std::vector<SqlValue>& params) {
    clearError();
    if (!db_) {
        setError(SQLITE_MISUSE, kNotConnected);
        return nullptr;
    }
    // The record set keeps the values its statement is bound to, and for counting its rows.
    std::vector<SqlValue> kept = params;
    sqlite3_stmt* statement = prepare(sql, refsTo(kept), nullptr);
    if (!statement) {
        if (!Error()) setError(SQLITE_MISUSE, "The statement is empty.");
        return nullptr;
    }
    std::unique_ptr<RecordSet> records(new RecordSet(statement, std::move(kept)));
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE) {
        records->atEnd_ = true;
    } else if (rc != SQLITE_ROW) {
        setErrorFromDatabase(rc);
        return nullptr;
    }
    return records;
}

void SQLiteDatabase::InsertRecord(std::string_view table, const DatabaseRecord& record) {
    clearError();
    if (record.Columns().empty()) {
        setError(SQLITE_MISUSE, "The record has no columns.");
        return;
    }
    std::string names;
    std::string places;
    ValueRefs values;
    for (const auto& [name, value] : record.Columns()) {
        if (!values.empty()) {
            names += ", ";
            places += ", ";
        }
        names += quoteIdentifier(name);
        places += "?";
        values.push_back(&value);
    }
    execute("INSERT INTO " + quoteIdentifier(table) + " (" + names + ") VALUES (" + places + ")",
            values);
}

bool SQLiteDatabase::Locked() const {
    return errorCode_ == SQLITE_BUSY || errorCode_ == SQLITE_LOCKED;
}

std::int64_t SQLiteDatabase::Changes() const {
    return db_ ? sqlite3_changes(db_) : 0;
}

void SQLiteDatabase::Commit() {
    clearError();
    if (!db_) {
        setError(SQLITE_MISUSE, kNotConnected);
        return;
    }
    if (!sqlite3_get_autocommit(db_)) SQLExecute("COMMIT");
}

void SQLiteDatabase::Rollback() {
    clearError();
    if (!db_) {
        setError(SQLITE_MISUSE, kNotConnected);
        return;
    }
    if (!sqlite3_get_autocommit(db_)) SQLExecute("ROLLBACK");
}
