/*
 * Turns a list cell into a snippet id, reads that snippet's database row into the shared mSnippet
 * globals and stamps its last access time. LoadSnippetRecord works through modBazaDeDate's shared
 * connection, its sql text and its shared result set rs. It fills a local strucSnippet and moves
 * it into mSnippet::Snippet only after every field is read. LoadAndStampSnippetRecord chains the
 * read and the stamp, and stamps only a row that was actually loaded.
 */
#include "ui/mainwindow/snippet_record.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>

#include "net/number_text.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"

namespace mainwindow {

namespace {

// A row this long fills the connection's cache with pages that the record and the viewer
// copy make useless.
constexpr std::size_t kLongText = 1 << 20;

// The local time as year-month-day hours:minutes:seconds, nineteen characters, which the 32-byte
// buffer holds with its terminator.
std::string nowText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

}  // namespace

std::int64_t SnippetIdOfCell(const std::string& cell) {
    // std::trunc cuts toward zero: a leading 12.9 gives 12 and a leading -3.7 gives -3.
    const double number = std::trunc(net::LeadingNumber(cell));
    // No row id lies outside this range: a text that does not fit names no snippet.
    if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18) return 0;
    // The range check above keeps this cast defined, since ±9.2e18 lies inside the int64 range of
    // about ±9.22e18.
    return static_cast<std::int64_t>(number);
}

std::string SqlDateOf(const std::string& stored) {
    const auto digits = [&](std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            if (i >= stored.size() || !std::isdigit(static_cast<unsigned char>(stored[i])))
                return false;
        return true;
    };
    // Only the first ten characters are checked, as four digits, '-', two digits, '-', two digits;
    // the month and day digits are not checked against any range.
    const bool isDate = digits(0, 4) && stored.size() >= 10 && stored[4] == '-' && digits(5, 2) &&
                        stored[7] == '-' && digits(8, 2);
    return isDate ? stored.substr(0, 10) : stored;
}

SnippetLoad LoadSnippetRecord(std::int64_t id) {
    using modBazaDeDate::mDeSanitizeSql;
    using modBazaDeDate::rs;
    // Each failure returns before the globals are touched; a missing row closes its result set
    // first.
    if (!modBazaDeDate::ConnectDatabase()) return SnippetLoad::NoConnection;
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    modBazaDeDate::sql = "SELECT * FROM tblSnippets WHERE SnipID = ?";
    rs = db.SQLSelect(modBazaDeDate::sql, {id});
    if (db.Error() || !rs) return SnippetLoad::QueryFailed;
    if (rs->AtEnd()) {
        rs->Close();
        return SnippetLoad::Missing;
    }
    // Syntax, the attached file name and the dates are taken as stored, without mDeSanitizeSql;
    // the other texts are de-sanitised.
    mSnippet::strucSnippet snippet;
    snippet.SnipID = rs->Field("SnipID").Int64Value();
    snippet.Name = mDeSanitizeSql(rs->Field("Name").TextView());
    snippet.Content = mDeSanitizeSql(rs->Field("Content").TextView());
    snippet.Tags = mDeSanitizeSql(rs->Field("Tags").TextView());
    snippet.Syntax = rs->Field("Syntax").StringValue();
    snippet.URL = mDeSanitizeSql(rs->Field("Url").TextView());
    snippet.Notes = mDeSanitizeSql(rs->Field("Notes").TextView());
    // Shell content that is not hexadecimal holds no command.
    snippet.ShellCommand =
        modBazaDeDate::DecodeHex(rs->Field("ShellAppContent").TextView()).value_or("");
    snippet.DateCreated = SqlDateOf(rs->Field("DateCreated").StringValue());
    snippet.DateLastAccess = SqlDateOf(rs->Field("DateLastAccess").StringValue());
    snippet.CatID = rs->Field("CatID").Int64Value();
    snippet.AttachedFileName = rs->Field("AttachedFileName").StringValue();
    const auto attachment = rs->Field("AttachedFileContent");
    std::string attachedContent = attachment.IsNull() ? std::string() : attachment.BlobValue();
    // The row's own copy of the text goes before the viewer makes its own.
    rs->Close();
    // The threshold applies to the combined size: a 600,000-byte content with a 500,000-byte
    // attachment makes 1,100,000, past 1 << 20 (1,048,576), so the connection's cached pages are
    // released.
    if (snippet.Content.size() + attachedContent.size() >= kLongText) db.ReleaseCachedPages();
    // Moved only now, so every earlier return leaves the previous snippet and attachment in place.
    mSnippet::Snippet = std::move(snippet);
    mSnippet::AttachedFileContent = std::move(attachedContent);
    return SnippetLoad::Loaded;
}

void StampLastAccess(std::int64_t id) {
    modBazaDeDate::StampLastAccess(id, nowText());
    // The shared result set is closed afterwards when one is set.
    if (modBazaDeDate::rs) modBazaDeDate::rs->Close();
}

SnippetLoad LoadAndStampSnippetRecord(std::int64_t id) {
    const SnippetLoad loaded = LoadSnippetRecord(id);
    // A missing row, a failed query or no connection is returned without stamping.
    if (loaded == SnippetLoad::Loaded) StampLastAccess(id);
    return loaded;
}

}  // namespace mainwindow
