#pragma once

// The library a benchmark measures against: settings made fresh and a new database opened.

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/sqlite_database.h"
#include "store/vell_easy_prefs.h"

namespace bench {

// Opens the database the settings name; throws when it cannot.
inline SQLiteDatabase& OpenLibraryDatabase() {
    modBazaDeDate::DBInit();
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    if (!db.IsConnected()) throw std::runtime_error("The library could not be created.");
    return db;
}

// Fresh settings naming a library in the folder, with no update check (no network during the
// measurements); adjust changes further settings before the library is opened.
inline SQLiteDatabase& OpenNewLibrary(const std::filesystem::path& folder,
                                      const std::function<void()>& adjust = {}) {
    std::filesystem::create_directories(folder);
    VellEasyPrefs::InitPrefFile();
    modSetari::LoadSettings();
    modSetari::Setari.LocatieDB = folder.string();
    modSetari::Setari.silentUpdate = false;
    if (adjust) adjust();
    return OpenLibraryDatabase();
}

}  // namespace bench
