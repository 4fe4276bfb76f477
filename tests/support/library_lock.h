#pragma once

#include <gtest/gtest.h>

#include "store/mod_baza_de_date.h"

namespace testing_support {

// The program's connection gives up on another connection's lock after this long, so that a
// refused read takes a moment instead of the usual ten seconds.
inline void ShortenBusyTimeout(int milliseconds = 100) {
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    modBazaDeDate::rs.reset();
    db.SetBusyTimeout(milliseconds);
    db.Close();
    ASSERT_TRUE(db.Connect()) << db.ErrorReport();
}

// A connection of the test's own that holds the library's exclusive lock from its making until
// Release, as another writer of the file would: the program's reads are refused as locked.
class LibraryLock {
public:
    LibraryLock() {
        // A stamp still being written would hold the lock this one takes.
        modBazaDeDate::FlushAccessStamps();
        holder_.SetDatabaseFile(modBazaDeDate::dbFile);
        holder_.SetEncryptionKey(modBazaDeDate::kDefaultDatabaseKey);
        EXPECT_TRUE(holder_.Connect()) << holder_.ErrorReport();
        holder_.SQLExecute("BEGIN EXCLUSIVE");
        EXPECT_FALSE(holder_.Error()) << holder_.ErrorReport();
    }

    void Release() { holder_.Rollback(); }

private:
    SQLiteDatabase holder_;
};

}  // namespace testing_support
