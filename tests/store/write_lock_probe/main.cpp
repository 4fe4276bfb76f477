// Another process asking for the library's write lock, as a second copy of the program would.
// Exit status: 0 when it got the lock, 1 when it was refused as busy, 2 on any other error.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    const char* key = std::getenv("ZORVIK_PROBE_KEY");
    if (argc != 2 || !key) {
        std::fputs("usage: ZORVIK_PROBE_KEY=key write_lock_probe file\n", stderr);
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    sqlite3_key_v2(db, "main", key, static_cast<int>(std::strlen(key)));
    // Asked once, without waiting: a lock held elsewhere refuses it at once.
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) return 0;
    std::fprintf(stderr, "%s\n", sqlite3_errstr(rc));
    return rc == SQLITE_BUSY ? 1 : 2;
}
