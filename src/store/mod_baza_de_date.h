#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "store/access_stamps.h"
#include "store/sqlite_database.h"
#include "store/stored_text.h"

// The program's one connection to the snippet database "zk2.db" and the operations on it.
namespace modBazaDeDate {

// The one connection; none until DBInit has run.
inline std::unique_ptr<SQLiteDatabase> ZorvikDB;
// "zk2.db" in the database folder; set by DBInit.
inline std::filesystem::path dbFile;
// The current query result and SQL text, shared by the store and the windows.
inline std::unique_ptr<RecordSet> rs;
inline std::string sql;
// The insert record the windows fill and hand to ZorvikDB->InsertRecord.
inline DatabaseRecord dr;
// Writes the selections' access stamps beside ZorvikDB; none until DBInit has connected.
inline std::unique_ptr<AccessStamps> accessStamps;

inline constexpr const char* kDatabaseFileName = "zk2.db";
// The encryption key used when the preferences hold no "dbKey", or an empty one.
inline constexpr const char* kDefaultDatabaseKey = "T7kR4wQm";

// Opens "zk2.db" in the folder of the setting dbLocation, or creates it with its schema. An
// existing file without any table gets the schema; one with only other tables is reported
// and ends the program, as does a locked or read-only file.
void DBInit();
// Creates the tables and indexes on the new, connected file; a failure deletes the file and
// ends the program.
void CreateDBSchema();
// The database's user_version, or 0.
std::int64_t GetDatabaseVersion();
// Adds the indexes the list orders read through when they are missing; otherwise a
// database is used with whatever tables it has.
void UpdateDBSchema();
// Compacts the database; true when no error.
bool Vacuum();
// Closes ZorvikDB, then writes the access stamps still waiting.
void DBClose();
// Sets the row's DateLastAccess to the date and time and commits, without waiting for the
// write when DBInit has connected.
void StampLastAccess(std::int64_t snipID, const std::string& dateTime);
// Returns once every access stamp asked for so far is written.
void FlushAccessStamps();

// True when ZorvikDB exists and connects.
bool ConnectDatabase();
// The last database error as the program reports it: message, " (", code, ")".
std::string DatabaseErrorReport();

// Deletes the snippet after the user confirmed; true when it was deleted.
bool DeleteSnippet(std::int64_t snipID);
// Puts the snippet's decoded content on the clipboard with CR LF line ends.
void CopySnippetToClipboard(std::int64_t snipID);

}  // namespace modBazaDeDate
