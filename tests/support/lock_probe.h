#pragma once

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "store/mod_baza_de_date.h"

namespace testing_support {

// Whether a lock some connection holds on the library keeps a raw connection of the test's own
// from beginning so at once: "BEGIN IMMEDIATE" meets the write lock, "BEGIN EXCLUSIVE" any lock.
inline bool LockRefuses(const std::filesystem::path& file, const char* begin) {
    sqlite3* probe = nullptr;
    sqlite3_open_v2(file.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr);
    const std::string key = modBazaDeDate::kDefaultDatabaseKey;
    sqlite3_key_v2(probe, "main", key.data(), static_cast<int>(key.size()));
    const bool refused = sqlite3_exec(probe, begin, nullptr, nullptr, nullptr) == SQLITE_BUSY;
    sqlite3_exec(probe, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(probe);
    return refused;
}

}  // namespace testing_support
