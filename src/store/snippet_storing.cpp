/*
 * Turns the snippet editor's form and dropped files into rows of tblSnippets, and reads a row or a
 * category's default syntax back. Each write connects first, opens a transaction with BEGIN, runs
 * one statement and commits; any database error goes to the standard box and rolls the transaction
 * back. The shared record modBazaDeDate::dr and the shared statement text and record set are
 * filled and cleared around each use, so these functions assume one caller at a time. ReadSnippet
 * undoes the encodings the writers apply: the texts' sanitizing and the hexadecimal shell content.
 */
#include "store/snippet_storing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/held_files.h"
#include "platform/thread.h"
#include "store/mod_baza_de_date.h"
#include "store/msg_box_extra.h"
#include "store/stored_text.h"

namespace snippetStoring {

namespace {

using modBazaDeDate::mSanitizeSql;

void reportDatabase(const std::string& message) {
    modExtra::MsgBoxExtra(message, modBazaDeDate::DatabaseErrorReport(), 1,
                          modExtra::kProblemTitle);
}

// Reports the failure, then rolls back what the transaction did.
void failAndRollBack(const std::string& message) {
    // Rollback starts by clearing the connection's error, so the report has to come first.
    reportDatabase(message);
    modBazaDeDate::ZorvikDB->Rollback();
}

std::string shellContent(const SnippetForm& form) {
    // Only shell snippets keep a copy of their content, hex-encoded; ReadSnippet decodes it back
    // into shellCommand.
    return form.shellApp ? modBazaDeDate::EncodeHex(form.content) : std::string();
}

SqlValue attachmentBytes(const std::optional<std::string>& contents) {
    // No value binds NULL, while an empty string becomes an empty blob, which is bound as a
    // zero-length blob and reads back as an empty string rather than NULL.
    if (!contents) return std::monostate{};
    return SqlBlob{*contents};
}

std::string displayName(const std::string& path) {
    // Only the last path component is kept, so "/tmp/notes.txt" gives "notes.txt".
    return std::filesystem::path(path).filename().string();
}

}  // namespace

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    // A text of blanks only, or an empty one, gives an empty string; "  ab\n" gives "ab".
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool metAdaugaSnippet(const SnippetForm& form, const std::string& now) {
    using modBazaDeDate::dr;
    if (!modBazaDeDate::ConnectDatabase()) {
        reportDatabase(kAddFailed);
        // A connection failure is reported before BEGIN, so there is no transaction to roll back.
        return false;
    }
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    dr.Clear();
    dr.Int64Column("CatID", form.catID);
    dr.Column("Name", mSanitizeSql(form.title));
    dr.Column("Content", mSanitizeSql(form.content));
    dr.Column("Notes", mSanitizeSql(form.notes));
    dr.Column("Syntax", form.syntax);
    dr.Column("Tags", mSanitizeSql(form.tags));
    dr.Column("Url", mSanitizeSql(form.url));
    dr.Column("ShellAppContent", shellContent(form));
    dr.Column("DateCreated", now);
    dr.Column("DateLastAccess", now);
    // Without a file name neither attachment column is set; with one, missing contents are stored
    // as an empty blob.
    if (!form.attachedFileName.empty()) {
        dr.Column("AttachedFileName", form.attachedFileName);
        dr.BlobColumn("AttachedFileContent", form.attachedFileContents.value_or(""));
    }
    db.SQLExecute("BEGIN");
    if (db.Error()) {
        // BEGIN failed, so no transaction is open and there is nothing to roll back.
        reportDatabase(kAddFailed);
        return false;
    }
    db.InsertRecord("tblSnippets", dr);
    // The record would otherwise keep the encoded text until the next insert.
    dr.Clear();
    // An insert error skips the commit, and its error is still set for the check below; a failing
    // commit sets its own error.
    if (!db.Error()) db.Commit();
    if (db.Error()) {
        failAndRollBack(kAddFailed);
        return false;
    }
    return true;
}

bool metModificaSnippet(std::int64_t snipID, const SnippetForm& form) {
    if (!modBazaDeDate::ConnectDatabase()) {
        reportDatabase(kModifyFailed);
        return false;
    }
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    db.SQLExecute("BEGIN");
    if (db.Error()) {
        reportDatabase(kModifyFailed);
        return false;
    }
    // One statement finds the row and writes it; the text is bound once, where it lies.
    modBazaDeDate::sql =
        "UPDATE tblSnippets SET Name = ?, Content = ?, Tags = ?, Syntax = ?, Url = ?, Notes = ?, "
        "AttachedFileName = ?, AttachedFileContent = ?, ShellAppContent = ?, CatID = ? "
        "WHERE SnipID = ?";
    // Unlike the insert, the title, tags, link and notes are trimmed here, while the content is
    // stored exactly as typed.
    db.SQLExecute(modBazaDeDate::sql,
                  SqlValues(mSanitizeSql(Trimmed(form.title)), mSanitizeSql(form.content),
                            mSanitizeSql(Trimmed(form.tags)), form.syntax,
                            mSanitizeSql(Trimmed(form.url)), mSanitizeSql(Trimmed(form.notes)),
                            form.attachedFileName, attachmentBytes(form.attachedFileContents),
                            shellContent(form), form.catID, snipID));
    if (db.Error()) {
        failAndRollBack(kModifyFailed);
        return false;
    }
    // The UPDATE counts every row its WHERE matches, even when no value differs, so zero changes
    // means no row has this id.
    if (db.Changes() == 0) {
        db.Rollback();
        modExtra::MsgBoxExtra(kModifyFailed, kSnippetGone, 1, modExtra::kProblemTitle);
        return false;
    }
    db.Commit();
    if (db.Error()) {
        failAndRollBack(kModifyFailed);
        return false;
    }
    return true;
}

std::optional<StoredSnippet> ReadSnippet(std::int64_t snipID) {
    if (!modBazaDeDate::ConnectDatabase()) return std::nullopt;
    using modBazaDeDate::mDeSanitizeSql;
    std::unique_ptr<RecordSet> row = modBazaDeDate::ZorvikDB->SQLSelect(
        "SELECT SnipID, CatID, Name, Content, Notes, Syntax, Tags, Url, ShellAppContent, "
        "AttachedFileName, AttachedFileContent FROM tblSnippets WHERE SnipID = ?",
        {snipID});
    // A failing SELECT returns no record set, and a missing row leaves it at its end: both give
    // nullopt.
    if (!row || row->AtEnd()) return std::nullopt;
    StoredSnippet snippet;
    snippet.snipID = row->Field("SnipID").Int64Value();
    snippet.catID = row->Field("CatID").Int64Value();
    snippet.name = mDeSanitizeSql(row->Field("Name").TextView());
    snippet.content = mDeSanitizeSql(row->Field("Content").TextView());
    snippet.notes = mDeSanitizeSql(row->Field("Notes").TextView());
    snippet.syntax = row->Field("Syntax").StringValue();
    snippet.tags = mDeSanitizeSql(row->Field("Tags").TextView());
    snippet.url = mDeSanitizeSql(row->Field("Url").TextView());
    const std::string_view shell = row->Field("ShellAppContent").TextView();
    // A value that is no hexadecimal text still marks a shell snippet.
    snippet.shellCommand = modBazaDeDate::DecodeHex(shell).value_or(std::string(shell));
    snippet.attachedFileName = row->Field("AttachedFileName").StringValue();
    const DatabaseField attachment = row->Field("AttachedFileContent");
    // A NULL attachment gives no value; an empty blob gives an empty string, which keeps the two
    // cases of SnippetForm apart.
    if (!attachment.IsNull()) snippet.attachedFileContent = attachment.BlobValue();
    return snippet;
}

std::string DefaultSyntaxOf(std::int64_t catID) {
    if (!modBazaDeDate::ConnectDatabase()) return {};
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    modBazaDeDate::sql = "SELECT DefSyntax FROM tblCategories WHERE CatID = ?";
    modBazaDeDate::rs = db.SQLSelect(modBazaDeDate::sql, {catID});
    std::string syntax;
    // The shared record set is read only when the query returned a row; otherwise the syntax stays
    // empty.
    if (modBazaDeDate::rs && !modBazaDeDate::rs->AtEnd())
        syntax = modBazaDeDate::rs->Field("DefSyntax").StringValue();
    // The error left by SQLSelect is checked after reading, so a failed query still returns the
    // empty string.
    if (db.Error()) {
        const std::string lineEnd = "\n";
        modExtra::MsgBoxExtra(
            db.ErrorReport() + lineEnd + "Error Code: " + std::to_string(db.ErrorCode()), "", 1,
            modExtra::kProblemTitle);
    }
    // Resetting the shared record set finalizes its statement.
    modBazaDeDate::rs.reset();
    return syntax;
}

std::string CurrentDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The format yields 19 characters, so 32 bytes leave room for the terminating null.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

FileRead ReadFileBytes(const std::filesystem::path& file) {
    FileRead result;
    auto notRegular = [&](const struct stat& info) {
        if (S_ISREG(info.st_mode)) return false;
        result.reason = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "Not a regular file";
        return true;
    };
    // A pipe would wait for a writer and a device may act when opened: neither is opened.
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is read.
    if (::stat(file.c_str(), &info) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    if (notRegular(info)) return result;
    // Not blocking either should the file have been replaced by a pipe meanwhile.
    const platform::ReadDescriptor read(file, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (read.fd() < 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    // A second check on the open descriptor catches a file replaced between the stat and the open.
    if (::fstat(read.fd(), &info) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    if (notRegular(info)) return result;
    std::string bytes;
    // Reserving the reported size lets a file that did not grow be read without reallocating.
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    if (const int error = platform::ReadToEnd(read.fd(), bytes); error != 0) {
        result.reason = std::strerror(error);
        return result;
    }
    // bytes is set only here, so a missing value always comes with a reason.
    result.bytes = std::move(bytes);
    return result;
}

bool StoreDroppedFiles(const std::vector<std::string>& paths, std::vector<bool>& done,
                       std::int64_t catID, const std::string& syntax) {
    using modBazaDeDate::dr;
    using modBazaDeDate::metSaveSAFESQL;
    // resize keeps the flags already set and marks only new entries as not done, so a retry skips
    // the files stored before.
    done.resize(paths.size(), false);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (done[i]) continue;
        const std::string name = displayName(paths[i]);
        FileRead read = ReadFileBytes(paths[i]);
        // A file that was read but is not valid UTF-8 is handled like an unreadable one.
        if (read.bytes && !utf8::is_valid(read.bytes->begin(), read.bytes->end()))
            read = {std::nullopt, "The file is not UTF-8 text."};
        if (!read.bytes) {
            modExtra::MsgBoxExtra("This file could not be saved as a snippet: " + name, read.reason,
                                  0, modExtra::kProblemTitle);
            // A file that cannot be stored is marked done, so a retry does not report it again.
            done[i] = true;
            continue;
        }
        // The connection is checked for each file; a failure here leaves this file and the rest
        // unmarked.
        if (!modBazaDeDate::ConnectDatabase()) {
            reportDatabase(kAddFailed);
            return false;
        }
        SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
        dr.Clear();
        const std::string now = CurrentDateTime();
        dr.Int64Column("CatID", catID);
        dr.Column("Name", metSaveSAFESQL(Trimmed(name)));
        dr.Column("Content", metSaveSAFESQL(*read.bytes));
        dr.Column("Syntax", syntax);
        dr.Column("DateCreated", now);
        dr.Column("DateLastAccess", now);
        db.SQLExecute("BEGIN");
        // Each file gets its own transaction: an error leaves the files committed before it stored
        // and marked done.
        if (!db.Error()) db.InsertRecord("tblSnippets", dr);
        if (!db.Error()) db.Commit();
        if (db.Error()) {
            failAndRollBack(kAddFailed);
            return false;
        }
        done[i] = true;
        // Yielding between files lets other threads run during a long drop.
        platform::Thread::Yield();
    }
    return true;
}

}  // namespace snippetStoring
