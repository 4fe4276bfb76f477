#include "store/access_stamps.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sqlite3.h>

#include "platform/debug_output.h"
#include "store/sqlite_database.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kFirstPause = std::chrono::milliseconds(20);
constexpr auto kLongestPause = std::chrono::milliseconds(2000);
constexpr auto kPauseAtQuit = std::chrono::milliseconds(100);
// A stamp starts again only once the user's statements have not waited for this long.
constexpr auto kQuietAfterYield = std::chrono::milliseconds(100);
// Read at a time before the date: a step of the slowest disk's decryption is a moment.
constexpr std::size_t kReadStep = 256 * 1024;
// Pages a stamp may cache: each page of the row once, for the time of the stamp.
constexpr std::int64_t kUnboundedCachePages = 1 << 30;
// The columns stored before DateLastAccess that can be long, in the row's order.
constexpr const char* kColumnsBeforeTheDate[] = {"Name",
                                                 "Content",
                                                 "Notes",
                                                 "Syntax",
                                                 "Tags",
                                                 "Url",
                                                 "ShellAppContent",
                                                 "AttachedFileName",
                                                 "AttachedFileContent",
                                                 "DateCreated"};
// A stamp whose pages took this much more than was in use before gives its connection's
// cached pages and the freed memory back: the program runs for weeks, and the pieces lie in
// this thread's own heap, which nothing else reuses.
constexpr sqlite3_int64 kGiveBackAfterBytes = 4 << 20;

// NotYet: a long row's rewrite waits for the user's statements to be quiet.
enum class Outcome { Stored, Yielded, Locked, NotYet, Failed };

struct Request {
    std::int64_t snipID;
    std::string dateTime;
};

void giveBackFreedMemory(SQLiteDatabase& db) {
    db.ReleaseCachedPages();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

std::atomic<int> workersLeftRunning{0};

}  // namespace

struct AccessStamps::State {
    const std::filesystem::path file;
    const std::string key;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> waiting;
    // Long rows whose rewrite waits for the user's statements to be quiet: the stamps of other
    // rows pass them meanwhile.
    std::deque<Request> deferred;
    std::uint64_t asked = 0;
    std::uint64_t done = 0;
    bool quit = false;
    bool ended = false;
    // Once the program has stopped waiting for the worker, the log may be gone at any moment.
    bool detached = false;
    Clock::time_point quitDeadline;
    // Counts the user's waits; a stamp that sees it move lets go.
    std::uint64_t yields = 0;
    Clock::time_point lastYield;
    Clock::time_point lastStatement;
    // The statement that rewrites a row runs: it holds, or is about to take, the write lock.
    bool rewriting = false;

    State(std::filesystem::path f, std::string k) : file(std::move(f)), key(std::move(k)) {}

    bool yieldedSince(std::uint64_t count) {
        std::lock_guard lock(mutex);
        return yields != count;
    }
    // Under the lock.
    void log(const std::string& line) {
        if (!detached) platform::DebugOutput(line);
    }
    // Under the lock.
    Clock::time_point quietFrom() const {
        return lastStatement + std::chrono::milliseconds(kQuietBeforeRewriteMilliseconds);
    }
    // Under the lock: the waiting stamp of the row, in either queue, or nullptr.
    Request* waitingFor(std::int64_t snipID) {
        for (std::deque<Request>* queue : {&waiting, &deferred})
            for (Request& request : *queue)
                if (request.snipID == snipID) return &request;
        return nullptr;
    }
    void serve();
    Outcome write(SQLiteDatabase& db, const Request& request, std::string& report);
    Outcome writeInTransaction(SQLiteDatabase& db, const Request& request,
                               std::uint64_t yieldCount);
};

namespace {

Outcome failure(SQLiteDatabase& db, std::string& report) {
    const Outcome outcome = db.Locked() ? Outcome::Locked : Outcome::Failed;
    report = db.ErrorReport();
    return outcome;
}

}  // namespace

Outcome AccessStamps::State::write(SQLiteDatabase& db, const Request& request,
                                   std::string& report) {
    if (!db.Connect()) return failure(db, report);
    db.SQLExecute("BEGIN");
    if (db.Error()) return failure(db, report);
    // A commit that waits for the user's read lets go as soon as the user waits in turn.
    std::uint64_t yieldCount;
    {
        std::lock_guard lock(mutex);
        yieldCount = yields;
    }
    db.SetLockWaitHook([this, yieldCount] {
        return yieldedSince(yieldCount) ? SQLiteDatabase::LockWait::GiveUp
                                        : SQLiteDatabase::LockWait::UpToTimeOut;
    });
    Outcome outcome = writeInTransaction(db, request, yieldCount);
    if (outcome == Outcome::Stored) db.Commit();
    if (db.Error()) outcome = yieldedSince(yieldCount) ? Outcome::Yielded : failure(db, report);
    if (outcome != Outcome::Stored) db.Rollback();
    std::lock_guard lock(mutex);
    rewriting = false;
    return outcome;
}

Outcome AccessStamps::State::writeInTransaction(SQLiteDatabase& db, const Request& request,
                                                std::uint64_t yieldCount) {
    bool inPlace = false;
    {
        auto type = db.SQLSelect("SELECT typeof(DateLastAccess) FROM tblSnippets WHERE SnipID = ?",
                                 {request.snipID});
        if (!type) return Outcome::Failed;
        // A snippet deleted meanwhile has nothing to stamp.
        if (type->AtEnd()) return Outcome::Stored;
        inPlace = type->IdxField(1).StringValue() == "text";
    }
    // The pages before the date are read under the read lock alone, a step at a time, so that
    // the write that follows finds them cached and holds the write lock for moments. They stay
    // cached until the stamp is stored. Once the program quits no statement of the user's comes
    // any more: the reading stops, and the write walks on from the pages already read.
    db.SetCachePages(kUnboundedCachePages);
    bool quitNow = false;
    const auto goOn = [&] {
        std::lock_guard lock(mutex);
        quitNow = quit;
        return yields == yieldCount && !quit;
    };
    std::int64_t rowBytes = 0;
    for (const char* column : kColumnsBeforeTheDate) {
        if (db.ReadValueInSteps("tblSnippets", column, request.snipID, kReadStep, goOn, &rowBytes))
            continue;
        if (db.Error()) return Outcome::Failed;
        if (!quitNow) return Outcome::Yielded;
        // Its length is not needed once the program quits. The walk on reuses the room of the
        // pages it has passed: a cache that grows page by page walks slower.
        db.StopCacheGrowth();
        break;
    }
    if (yieldedSince(yieldCount)) return Outcome::Yielded;
    if (inPlace &&
        db.WriteValueInPlace("tblSnippets", "DateLastAccess", request.snipID, request.dateTime))
        return Outcome::Stored;
    if (db.Error()) return Outcome::Failed;
    {
        std::lock_guard lock(mutex);
        if (yields != yieldCount) return Outcome::Yielded;
        if (!quit && rowBytes >= kLongRowBytes && Clock::now() < quietFrom())
            return Outcome::NotYet;
        rewriting = true;
    }
    db.SQLExecute(kStatement, SqlValues(request.dateTime, request.snipID));
    {
        // Only the commit is left, which a stalled disk may hold: the user's statements wait
        // for it no longer than for any other lock.
        std::lock_guard lock(mutex);
        rewriting = false;
    }
    if (db.Error()) return Outcome::Failed;
    // A user who waited meanwhile need not wait for the commit too.
    return yieldedSince(yieldCount) ? Outcome::Yielded : Outcome::Stored;
}

void AccessStamps::State::serve() {
    pthread_setname_np(pthread_self(), kThreadName);
    SQLiteDatabase db;
    db.SetDatabaseFile(file);
    db.SetEncryptionKey(key);
    db.SetBusyTimeout(kLockWaitMilliseconds);
    // The new record's pages stay in memory until the commit: writing them out earlier would
    // lock readers out for the whole rewrite instead of for the commit alone.
    db.SetCacheSpill(false);
    // The row whose pages the connection keeps, and the memory in use before its first read.
    std::optional<std::int64_t> cachedRow;
    sqlite3_int64 inUseBefore = 0;
    const auto forgetRow = [&] {
        if (!cachedRow) return;
        cachedRow.reset();
        db.SetCachePages(0);
        if (sqlite3_memory_highwater(1) - inUseBefore >= kGiveBackAfterBytes)
            giveBackFreedMemory(db);
    };
    std::unique_lock lock(mutex);
    auto pause = kFirstPause;
    for (;;) {
        changed.wait(lock, [&] { return quit || !waiting.empty() || !deferred.empty(); });
        if (waiting.empty() && deferred.empty()) break;
        // The user's statements first: a stamp starts once they have stopped waiting.
        while (!quit && Clock::now() < lastYield + kQuietAfterYield)
            changed.wait_until(lock, lastYield + kQuietAfterYield);
        if (waiting.empty() && !quit && Clock::now() < quietFrom()) {
            // Only long rows wait: for the user's quiet, a new stamp or the quit.
            changed.wait_until(lock, quietFrom());
            continue;
        }
        std::deque<Request>& queue = waiting.empty() ? deferred : waiting;
        Request request = std::move(queue.front());
        queue.pop_front();
        // The pages of a long row that waits for quiet stay cached for its next try.
        const bool keepCached = cachedRow && *cachedRow != request.snipID && waitingFor(*cachedRow);
        lock.unlock();
        if (cachedRow != request.snipID && !keepCached) {
            forgetRow();
            cachedRow = request.snipID;
            inUseBefore = sqlite3_memory_used();
            sqlite3_memory_highwater(1);
        }
        std::string report;
        const Outcome outcome = write(db, request, report);
        const bool over = outcome == Outcome::Stored || outcome == Outcome::Failed;
        if (over && cachedRow == request.snipID) forgetRow();
        lock.lock();
        if (over) {
            if (outcome == Outcome::Failed)
                log("The last access of snippet " + std::to_string(request.snipID) +
                    " could not be stored: " + report);
            pause = kFirstPause;
            ++done;
            changed.notify_all();
            continue;
        }
        if (waitingFor(request.snipID)) {
            // A later stamp of the row is waiting: it is the one to store.
            ++done;
        } else if (quit && Clock::now() >= quitDeadline) {
            log("The last access of snippet " + std::to_string(request.snipID) +
                " was not stored before the program ended: " +
                (report.empty() ? "the library was in use." : report));
            ++done;
        } else if (outcome == Outcome::NotYet) {
            deferred.push_back(std::move(request));
        } else {
            waiting.push_front(std::move(request));
        }
        if (outcome == Outcome::Locked) {
            // Lets the connection that holds the lock finish before the row is tried again.
            const bool quitting = quit;
            changed.wait_for(lock, quit ? std::min(pause, kPauseAtQuit) : pause,
                             [&] { return quit != quitting; });
            pause = std::min(pause * 2, kLongestPause);
        }
        changed.notify_all();
    }
    ended = true;
    changed.notify_all();
}

AccessStamps::AccessStamps(std::filesystem::path file, std::string key)
    : state_(std::make_shared<State>(std::move(file), std::move(key))),
      worker_([state = state_] { state->serve(); }) {}

AccessStamps::~AccessStamps() {
    std::unique_lock lock(state_->mutex);
    state_->quit = true;
    state_->quitDeadline = Clock::now() + std::chrono::milliseconds(kQuitWaitMilliseconds);
    state_->changed.notify_all();
    // A step under way ends on its own: a commit the disk holds is not cut short, but the
    // program does not wait for it beyond a moment either.
    const bool ended = state_->changed.wait_until(
        lock, state_->quitDeadline + std::chrono::milliseconds(500), [&] { return state_->ended; });
    if (ended) {
        lock.unlock();
        worker_.join();
        return;
    }
    for (const std::deque<Request>* queue : {&state_->waiting, &state_->deferred})
        for (const Request& request : *queue)
            platform::DebugOutput("The last access of snippet " + std::to_string(request.snipID) +
                                  " was not stored before the program ended.");
    platform::DebugOutput(
        "An access stamp was still being written as the program ended; the library's journal "
        "undoes it at the next start if it was not complete.");
    // The worker keeps its state and connection to its end, whenever the process ends.
    state_->detached = true;
    lock.unlock();
    worker_.detach();
    ++workersLeftRunning;
}

int AccessStamps::WorkersLeftRunning() {
    return workersLeftRunning;
}

void AccessStamps::Stamp(std::int64_t snipID, std::string dateTime) {
    {
        std::lock_guard lock(state_->mutex);
        ++state_->asked;
        if (Request* same = state_->waitingFor(snipID)) {
            // A row is written once for a burst of selections, with the latest time.
            same->dateTime = std::move(dateTime);
            ++state_->done;
        } else {
            state_->waiting.push_back({snipID, std::move(dateTime)});
        }
    }
    state_->changed.notify_all();
}

void AccessStamps::Flush() {
    std::unique_lock lock(state_->mutex);
    const std::uint64_t wanted = state_->asked;
    state_->changed.wait(lock, [&] { return state_->done >= wanted || state_->ended; });
}

SQLiteDatabase::LockWait AccessStamps::Yield() {
    std::lock_guard lock(state_->mutex);
    ++state_->yields;
    state_->lastYield = state_->lastStatement = Clock::now();
    return state_->rewriting ? SQLiteDatabase::LockWait::PastTimeOut
                             : SQLiteDatabase::LockWait::UpToTimeOut;
}

void AccessStamps::UserActive() {
    std::lock_guard lock(state_->mutex);
    state_->lastStatement = Clock::now();
}
