#include "store/mod_baza_de_date.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/debug_output.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/line_ends.h"
#include "store/mod_setari.h"
#include "store/msg_box_extra.h"
#include "store/search_pattern.h"
#include "store/vell_easy_prefs.h"

namespace modBazaDeDate {

namespace fs = std::filesystem;

namespace {

// Read-only for everyone, not writable by us, or locked for writing by another connection
// (another process, or another connection of ours).
bool isLocked(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) return false;
    if ((info.st_mode & 0222) == 0 || ::access(file.c_str(), W_OK) != 0) return true;
    return SQLiteDatabase::WriteLockHeld(file);
}

enum class SchemaState { Ours, Empty, Foreign };

// Ours when the file holds at least one of the three tables (it is used as found).
SchemaState schemaState() {
    std::unique_ptr<RecordSet> objects = ZorvikDB->SQLSelect(
        "SELECT SUM(type = 'table' AND lower(name) IN ('tblcategories', 'tblsnippets', "
        "'tblsmartcategories')), COUNT(*) FROM sqlite_master");
    // Left for the first use to report.
    if (!objects || objects->AtEnd()) return SchemaState::Ours;
    if (objects->IdxField(1).Int64Value() > 0) return SchemaState::Ours;
    return objects->IdxField(2).Int64Value() == 0 ? SchemaState::Empty : SchemaState::Foreign;
}

void reportDatabaseError(std::int64_t icon) {
    modExtra::MsgBoxExtra(DatabaseErrorReport(), "", icon, modExtra::kProblemTitle);
}

}  // namespace

bool ConnectDatabase() {
    return ZorvikDB && ZorvikDB->Connect();
}

std::string DatabaseErrorReport() {
    return ZorvikDB ? ZorvikDB->ErrorReport() : "The database is not connected. (21)";
}

void DBInit() {
    rs.reset();
    // The stamps of the file open until now are written before another is opened.
    accessStamps.reset();
    modSetari::dbFolder = fs::path(modSetari::Setari.LocatieDB);
    ZorvikDB = std::make_unique<SQLiteDatabase>();
    // Searches compare the decoded text, whichever apostrophe form a row was stored with.
    ZorvikDB->AddTextFunction("mDeSanitizeSql",
                              [](std::string_view text) { return mDeSanitizeSql(text); });
    // The search: on the decoded text, letter case ignored in every script.
    ZorvikDB->AddMatchFunction("mDecodedLike", [](std::string_view pattern) {
        return [like = SearchPattern(pattern)](std::string_view value) {
            return DecodedMatches(like, value);
        };
    });
    ZorvikDB->AddMatchFunction("mDecodedEquals", [](std::string_view text) {
        return [text = std::string(text)](std::string_view value) {
            return HoldsApostropheForms(value) ? mDeSanitizeSql(value) == text : value == text;
        };
    });
    dbFile = modSetari::dbFolder / kDatabaseFileName;

    std::error_code error;
    if (fs::exists(dbFile, error) && isLocked(dbFile)) {
        const std::string lineEnd(platform::EndOfLine);
        modExtra::MsgBoxExtra(
            "Zorvik has detected that the database file is locked and cannot continue.",
            "Possible reasons for this error are: " + lineEnd +
                "An antivirus product is blocking the access to the database file;" + lineEnd +
                "Zorvik wasn't closed properly last time when it was used;",
            2, modExtra::kProblemTitle);
        platform::dialogs().Quit();
    }

    ZorvikDB->SetDatabaseFile(dbFile);
    std::string key = VellEasyPrefs::GetPrefString("dbKey", kDefaultDatabaseKey);
    // An empty key would leave the file unencrypted.
    if (key.empty()) key = kDefaultDatabaseKey;
    ZorvikDB->SetEncryptionKey(key);
    if (!fs::exists(dbFile, error)) {
        if (!ZorvikDB->CreateDatabaseFile()) return;
        CreateDBSchema();
    } else if (!ZorvikDB->Connect()) {
        // Reported by the first operation that connects.
        return;
    } else {
        // An empty file, or one a start killed before its schema was committed, reads as a
        // database without tables: it gets the schema now.
        switch (schemaState()) {
            case SchemaState::Empty:
                CreateDBSchema();
                break;
            case SchemaState::Foreign:
                modExtra::MsgBoxExtra(
                    "Zorvik cannot use the database file: it holds none of Zorvik's tables.",
                    dbFile.string(), 2, modExtra::kProblemTitle);
                rs.reset();
                ZorvikDB->Close();
                platform::dialogs().Quit();
            case SchemaState::Ours:
                break;
        }
    }
    const std::int64_t version = GetDatabaseVersion();
    platform::DebugOutput("Database pragma version: " + std::to_string(version));
    UpdateDBSchema();
    accessStamps = std::make_unique<AccessStamps>(dbFile, std::move(key));
    // The user's statements go first: a stamp under way lets go of the file for them, and a
    // long row is rewritten only while they are quiet.
    ZorvikDB->SetLockWaitHook([] {
        return accessStamps ? accessStamps->Yield() : SQLiteDatabase::LockWait::UpToTimeOut;
    });
    ZorvikDB->SetStatementHook([] {
        if (accessStamps) accessStamps->UserActive();
    });
}

void CreateDBSchema() {
    if (!ZorvikDB) return;
    SQLiteDatabase& db = *ZorvikDB;
    static constexpr const char* schema[] = {
        "CREATE TABLE tblCategories (CatID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Name "
        "TEXT(40) NOT NULL, DefSyntax TEXT(20) NOT NULL DEFAULT None, sID INTEGER);",
        "CREATE TABLE tblSnippets (SnipID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CatID "
        "INTEGER NOT NULL, Name TEXT(150) NOT NULL, Content TEXT NOT NULL, Notes TEXT(500), "
        "Syntax TEXT(20) NOT NULL DEFAULT None, Tags TEXT(100), Url TEXT(150), ShellAppContent "
        "TEXT, AttachedFileName TEXT(25), AttachedFileContent BINARY, DateCreated TIMESTAMP NOT "
        "NULL, DateLastAccess TIMESTAMP NOT NULL);",
        "CREATE TABLE tblSmartCategories (SmartID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, "
        "Name TEXT(50) NOT NULL, Command BLOB NOT NULL);",
        "CREATE INDEX categ_idx ON tblCategories (Name ASC);",
        "CREATE INDEX snip_idx ON tblSnippets (Name ASC, Tags ASC);",
        "CREATE INDEX smart_idx ON tblSmartCategories (Name ASC);",
    };
    // Each statement is checked, so that a half-made schema is never committed.
    db.SQLExecute("begin transaction");
    bool failed = db.Error();
    for (const char* statement : schema) {
        if (failed) break;
        db.SQLExecute(statement);
        failed = db.Error();
    }
    if (!failed) {
        db.Commit();
        failed = db.Error();
    }
    if (!failed) return;

    const std::string report = db.ErrorReport();
    db.Rollback();
    modExtra::MsgBoxExtra("There was a problem creating the database tables!", report, 2,
                          modExtra::kProblemTitle);
    rs.reset();
    db.Close();
    std::error_code error;
    fs::remove(db.DatabaseFile(), error);
    platform::dialogs().Quit();
}

std::int64_t GetDatabaseVersion() {
    if (!ConnectDatabase()) return 0;
    std::unique_ptr<RecordSet> version = ZorvikDB->SQLSelect("PRAGMA user_version");
    if (!version || version->AtEnd()) return 0;
    return version->IdxField(1).Int64Value();
}

void UpdateDBSchema() {
    if (!ConnectDatabase()) return;
    // The lists by name read through this one; older files gain it on their next open.
    ZorvikDB->SQLExecute(
        "CREATE INDEX IF NOT EXISTS snip_cat_name_idx ON tblSnippets (CatID ASC, Name ASC);");
    // Only slower lists without it: the file is used as it is.
    if (ZorvikDB->Error())
        platform::DebugOutput("Database index not created: " + ZorvikDB->ErrorReport());
    // An index of DateLastAccess would make every access stamp rewrite its whole row, the
    // longest snippet's included: the lists by access sort their rows instead.
    for (const char* index : {"snip_cat_access_idx", "snip_access_idx"}) {
        ZorvikDB->SQLExecute(std::string("DROP INDEX IF EXISTS ") + index);
        if (ZorvikDB->Error())
            platform::DebugOutput("Database index not dropped: " + ZorvikDB->ErrorReport());
    }
}

bool Vacuum() {
    if (!ZorvikDB) return false;
    // A read left open on the shared record set would make the vacuum fail.
    rs.reset();
    ZorvikDB->SQLExecute("vacuum;");
    return !ZorvikDB->Error();
}

void DBClose() {
    if (ZorvikDB && ZorvikDB->Connect()) {
        rs.reset();
        ZorvikDB->Close();
    }
    // Nothing of the program's own holds the file any more.
    accessStamps.reset();
}

void StampLastAccess(std::int64_t snipID, const std::string& dateTime) {
    if (accessStamps) return accessStamps->Stamp(snipID, dateTime);
    if (!ZorvikDB) return;
    ZorvikDB->SQLExecute(AccessStamps::kStatement, {dateTime, snipID});
    ZorvikDB->Commit();
}

void FlushAccessStamps() {
    if (accessStamps) accessStamps->Flush();
}

bool DeleteSnippet(std::int64_t snipID) {
    if (!modExtra::ConfirmaStergere("Snippet")) return false;
    if (!ZorvikDB) return false;
    SQLiteDatabase& db = *ZorvikDB;
    db.SQLExecute("begin transaction");
    if (!db.Error()) db.SQLExecute("DELETE FROM tblSnippets WHERE SnipID = ?", {snipID});
    if (!db.Error()) db.Commit();
    if (db.Error()) {
        const std::string report = db.ErrorReport();
        db.Rollback();
        modExtra::MsgBoxExtra(report, "", 1, modExtra::kProblemTitle);
        return false;
    }
    return true;
}

void CopySnippetToClipboard(std::int64_t snipID) {
    if (!ConnectDatabase()) {
        reportDatabaseError(1);
        return;
    }
    sql = "SELECT Content FROM tblSnippets WHERE SnipID = ?";
    rs = ZorvikDB->SQLSelect(sql, {snipID});
    // A read refused (the file locked, say) must not pass for a copy made.
    if (!rs) return reportDatabaseError(1);
    if (rs->AtEnd()) return;
    const std::string content = mDeSanitizeSql(rs->Field("Content").TextView());
    // A read left open would keep the access stamps' writer from committing.
    rs->Close();
    platform::clipboard().SetText(modExtra::WithCrLf(content));
}

}  // namespace modBazaDeDate
