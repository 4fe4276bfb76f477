#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

// Writes snippets' DateLastAccess on a connection and a thread of their own. The database
// rewrites a row's whole record, every overflow page encrypted anew, to change that one date:
// for a long text that takes seconds the caller does not wait for. Stamps are written in the
// order asked; a stamp still waiting for its turn takes the time of a later one for its row.
// The worker is a plain thread, outside the run baton: it shares nothing with program code but
// the queue under its own lock, and under the baton its seconds in the database would hold
// every other thread, the window's included.
class AccessStamps {
public:
    // The connection opens on the worker, with the key and cache the program's own uses.
    AccessStamps(std::filesystem::path file, std::string key);
    // Writes what is still waiting, then ends the worker.
    ~AccessStamps();
    AccessStamps(const AccessStamps&) = delete;
    AccessStamps& operator=(const AccessStamps&) = delete;

    void Stamp(std::int64_t snipID, std::string dateTime);
    // Returns once every stamp asked for so far is stored, or has failed for a reason other
    // than another connection's lock.
    void Flush();

    // The statement a stamp runs: the date and time, then the row's SnipID.
    static constexpr const char* kStatement =
        "UPDATE tblSnippets SET DateLastAccess = ? WHERE SnipID = ?";
    // How long the worker waits for another connection's lock before it lets go of its own and
    // tries again: the main connection, which may need that lock to finish a read, never waits
    // longer than this for the worker.
    static constexpr int kLockWaitMilliseconds = 250;

private:
    struct Request {
        std::int64_t snipID;
        std::string dateTime;
    };
    void serve();

    const std::filesystem::path file_;
    const std::string key_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Request> waiting_;
    std::uint64_t asked_ = 0;
    std::uint64_t done_ = 0;
    bool quit_ = false;
    std::thread worker_;
};
