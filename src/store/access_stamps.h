#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "store/sqlite_database.h"

// Writes snippets' DateLastAccess on a connection and a thread of their own, so that a
// selection never waits for it. A date of the stored length is written in place, a page
// whatever the row's size: the pages before it are read first under a read lock only, in
// steps, so that the write lock is held for moments. Any other value is written by an UPDATE,
// which rewrites the whole row; nothing can cut that statement short, so for a long row it
// starts only once the user's statements have been quiet for a while, and a statement of the
// user's that meets it waits for it instead of being refused, for a minute at most; its commit,
// which a stalled disk may hold, is waited for as any lock. The user goes first: when a
// statement of the program's own connection waits for a lock, the stamp under way lets go of
// its locks where it can (Yield) and is written again once the user's statements are done. A
// stamp is tried until it is stored or the program quits; one that cannot be stored is logged.
// The pages a stamp has read stay cached until it is stored, so a try again costs little.
// Stamps are written in the order asked, but for a long row waiting for quiet, which the others
// pass; a stamp still waiting for its turn takes the time of a later one for its row.
// The worker is a plain thread, outside the run baton: it shares nothing with program code but
// its queue under its own lock, and under the baton its time in the database would hold every
// other thread, the window's included.
class AccessStamps {
public:
    // The connection opens on the worker, with the key the program's own uses.
    AccessStamps(std::filesystem::path file, std::string key);
    // Writes what is still waiting, for a moment at most, then logs what is left. A worker
    // still inside the library then is left running: see WorkersLeftRunning.
    ~AccessStamps();
    AccessStamps(const AccessStamps&) = delete;
    AccessStamps& operator=(const AccessStamps&) = delete;

    void Stamp(std::int64_t snipID, std::string dateTime);
    // Returns once every stamp asked for so far is stored, or has failed for a reason other
    // than a lock.
    void Flush();
    // From any thread: a statement of the user's waits for a lock. The stamp under way lets
    // go of its locks as soon as it can and waits until no statement has asked for a while.
    // While the statement that rewrites a row runs, the user's is to wait for it past its usual
    // time-out: the rewrite always ends, and its lock with it. Its commit is not waited for so.
    SQLiteDatabase::LockWait Yield();
    // From any thread: the user's connection runs a statement.
    void UserActive();
    // Workers that were still writing as their AccessStamps ended. The process must then end
    // without the library's exit handlers, which such a worker may still be using.
    static int WorkersLeftRunning();

    // The statement of a value that cannot be written in place: the date and time, then the
    // row's SnipID. It rewrites the whole row in one step.
    static constexpr const char* kStatement =
        "UPDATE tblSnippets SET DateLastAccess = ? WHERE SnipID = ?";
    // How long the worker waits for another connection's lock before it lets go of its own and
    // tries again: the main connection, which may need that lock to finish a read, never waits
    // longer than this for the worker.
    static constexpr int kLockWaitMilliseconds = 250;
    // The worker thread's name, as the system shows it.
    static constexpr const char* kThreadName = "zk-stamps";
    // How long the destructor lets the worker store what is waiting.
    static constexpr int kQuitWaitMilliseconds = 1500;
    // A row this long is rewritten only after the user's statements have been quiet for
    // kQuietBeforeRewriteMilliseconds; a shorter one is rewritten in a moment.
    static constexpr std::int64_t kLongRowBytes = 1 << 20;
    static constexpr int kQuietBeforeRewriteMilliseconds = 3000;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread worker_;
};
