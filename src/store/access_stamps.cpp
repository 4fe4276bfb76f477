#include "store/access_stamps.h"

#include <algorithm>
#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sqlite3.h>

#include "store/sqlite_database.h"

namespace {

// Another connection's lock is let go of within moments; a stamp that still finds the file
// locked after this long, from a program that holds it for good, is given up.
constexpr auto kGiveUpAfter = std::chrono::seconds(30);
constexpr auto kFirstPause = std::chrono::milliseconds(20);
constexpr auto kLongestPause = std::chrono::milliseconds(500);
// Rewriting a long row takes some four times its size for moments: the column read, the new
// record and its pages. A stamp that took this much more than was in use before gives its
// connection's cached pages and the freed memory back: the program runs for weeks, and the
// pieces lie in this thread's own heap, which nothing else reuses.
constexpr sqlite3_int64 kGiveBackAfterBytes = 4 << 20;

void giveBackFreedMemory(SQLiteDatabase& db) {
    db.ReleaseCachedPages();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

AccessStamps::AccessStamps(std::filesystem::path file, std::string key)
    : file_(std::move(file)), key_(std::move(key)), worker_([this] { serve(); }) {}

AccessStamps::~AccessStamps() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void AccessStamps::Stamp(std::int64_t snipID, std::string dateTime) {
    {
        std::lock_guard lock(mutex_);
        ++asked_;
        const auto same = std::find_if(waiting_.begin(), waiting_.end(),
                                       [&](const Request& r) { return r.snipID == snipID; });
        if (same != waiting_.end()) {
            // A row is rewritten once for a burst of selections, with the latest time.
            same->dateTime = std::move(dateTime);
            ++done_;
        } else {
            waiting_.push_back({snipID, std::move(dateTime)});
        }
    }
    changed_.notify_all();
}

void AccessStamps::Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t wanted = asked_;
    changed_.wait(lock, [&] { return done_ >= wanted; });
}

void AccessStamps::serve() {
    SQLiteDatabase db;
    db.SetDatabaseFile(file_);
    db.SetEncryptionKey(key_);
    db.SetBusyTimeout(kLockWaitMilliseconds);
    // The new record's pages stay in memory until the commit: writing them out earlier would
    // lock readers out for the whole rewrite instead of for the commit alone.
    db.SetCacheSpill(false);
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return quit_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        Request request = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
        auto pause = kFirstPause;
        const sqlite3_int64 inUseBefore = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        for (;;) {
            if (db.Connect()) {
                db.SQLExecute(kStatement, SqlValues(request.dateTime, request.snipID));
                if (!db.Error() || !db.Locked()) break;
            } else if (!db.Locked()) {
                break;
            }
            if (std::chrono::steady_clock::now() >= giveUp) break;
            // Lets the connection that holds the lock finish before the row is rewritten again.
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, kLongestPause);
        }
        if (sqlite3_memory_highwater(1) - inUseBefore >= kGiveBackAfterBytes)
            giveBackFreedMemory(db);
        lock.lock();
        ++done_;
        changed_.notify_all();
    }
}
