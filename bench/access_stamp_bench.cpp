// What a selection's access stamp costs the user: how long a delete asked for while the stamp of
// the selected snippet is under way waits, for a snippet of 1 KB, 50 MB and 200 MB, beside the
// same delete with no stamp at all; and the bytes each stamp writes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench_library.h"
#include "store/mod_baza_de_date.h"
#include "support/fake_dialogs.h"
#include "support/io_counters.h"
#include "support/lock_probe.h"
#include "support/temp_folders.h"

namespace {

// Bytes this process has written so far.
std::int64_t BytesWritten() {
    return testing_support::IoBytes("wchar:");
}

// A library holding one snippet of the size, opened as the program opens it.
class Library {
public:
    explicit Library(std::int64_t bytes) {
        modBazaDeDate::DBClose();
        modBazaDeDate::ZorvikDB.reset();
        SQLiteDatabase& db = bench::OpenNewLibrary(folders.root() / "library");
        db.SQLExecute("INSERT INTO tblCategories (Name) VALUES ('Work')");
        std::string content;
        while (static_cast<std::int64_t>(content.size()) < bytes)
            content += "int value = " + std::to_string(content.size()) + ";\n";
        db.SQLExecute(
            "INSERT INTO tblSnippets (CatID, Name, Content, DateCreated, DateLastAccess) VALUES "
            "(1, 'selected', ?, '2021-01-01 10:00:00', '2021-01-01 10:00:00')",
            SqlValues(std::move(content)));
        if (db.Error()) throw std::runtime_error(db.ErrorReport());
        selected = db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
        file = folders.root() / "library" / modBazaDeDate::kDatabaseFileName;
    }

    std::int64_t AddSmall() {
        SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
        db.SQLExecute(
            "INSERT INTO tblSnippets (CatID, Name, Content, DateCreated, DateLastAccess) VALUES "
            "(1, 'doomed', 'x', '2021-01-01 10:00:00', '2021-01-01 10:00:00')");
        return db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
    }

    testing_support::TempFolders folders;
    std::filesystem::path file;
    std::int64_t selected = 0;
};

Library& library(std::int64_t bytes) {
    static std::map<std::int64_t, std::unique_ptr<Library>> built;
    static std::int64_t open = -1;
    if (open != bytes) {
        built.clear();
        built[bytes] = std::make_unique<Library>(bytes);
        open = bytes;
    }
    return *built[bytes];
}

std::string dateOf(std::int64_t second) {
    return "2024-01-01 10:" + std::string(second % 60 < 10 ? "0" : "") +
           std::to_string(second % 60) + ":00";
}

// Arg: the selected snippet's size in bytes; 0 deletes with no stamp under way.
void BM_DeleteWhileTheSelectedSnippetIsStamped(benchmark::State& state) {
    testing_support::FakeDialogs dialogs;
    Library& lib = library(state.range(0) == 0 ? 1024 : state.range(0));
    std::int64_t second = 0;
    double stampBytes = 0;
    for (auto _ : state) {
        const std::int64_t doomed = lib.AddSmall();
        if (state.range(0) != 0) {
            modBazaDeDate::StampLastAccess(lib.selected, dateOf(++second));
            // The delete comes once the stamp holds the file.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!testing_support::LockRefuses(lib.file, "BEGIN EXCLUSIVE") &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        }
        dialogs.ScriptAnswer("Delete");
        const auto start = std::chrono::steady_clock::now();
        const bool deleted = modBazaDeDate::DeleteSnippet(doomed);
        const double waited =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(waited);
        if (!deleted) state.SkipWithError("the delete was refused");
        modBazaDeDate::FlushAccessStamps();

        // A stamp on its own, for the bytes it writes.
        const std::int64_t before = BytesWritten();
        modBazaDeDate::StampLastAccess(lib.selected, dateOf(++second));
        modBazaDeDate::FlushAccessStamps();
        stampBytes += static_cast<double>(BytesWritten() - before);
    }
    state.counters["stamp_bytes"] =
        benchmark::Counter(stampBytes / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DeleteWhileTheSelectedSnippetIsStamped)
    ->ArgName("bytes")
    ->Arg(0)
    ->Arg(1024)
    ->Arg(50 << 20)
    ->Arg(200 << 20)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Arg 0: the selected snippet's size in bytes. Arg 1: 0 for a last access stored as a number,
// 1 for a date under an index of the user's: either way the stamp rewrites the whole row. The
// time is the wait of a delete asked for once that rewrite holds the file; the counter
// "right_after_ms" is the wait of a delete asked for right after the selection.
void BM_DeleteDuringARowsRewrite(benchmark::State& state) {
    testing_support::FakeDialogs dialogs;
    Library& lib = library(state.range(0));
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    if (state.range(1) == 1)
        db.SQLExecute("CREATE INDEX IF NOT EXISTS mine ON tblSnippets (DateLastAccess)");
    std::int64_t stamps = 0;
    double rightAfter = 0;
    const auto timedDelete = [&](std::int64_t doomed) {
        dialogs.ScriptAnswer("Delete");
        const auto start = std::chrono::steady_clock::now();
        const bool deleted = modBazaDeDate::DeleteSnippet(doomed);
        if (!deleted) state.SkipWithError("the delete was refused");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        if (state.range(1) == 0)
            db.SQLExecute("UPDATE tblSnippets SET DateLastAccess = 20210101 WHERE SnipID = ?",
                          {lib.selected});
        const std::int64_t first = lib.AddSmall();
        const std::int64_t second = lib.AddSmall();
        modBazaDeDate::StampLastAccess(lib.selected, dateOf(++stamps));
        rightAfter += timedDelete(first);
        // A short row's rewrite is over in a moment: its delete is the floor.
        if (state.range(0) < AccessStamps::kLongRowBytes) modBazaDeDate::FlushAccessStamps();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (state.range(0) >= AccessStamps::kLongRowBytes &&
               !SQLiteDatabase::WriteLockHeld(lib.file) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        state.SetIterationTime(timedDelete(second));
        modBazaDeDate::FlushAccessStamps();
    }
    if (state.range(1) == 1) db.SQLExecute("DROP INDEX mine");
    state.counters["right_after_ms"] =
        benchmark::Counter(1000 * rightAfter / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DeleteDuringARowsRewrite)
    ->ArgNames({"bytes", "index"})
    ->ArgsProduct({{1024, 50 << 20, 200 << 20}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Arg 0: the selected snippet's size in bytes. The close of the library right after a
// selection, as the quit closes it, with the stamp stored.
// Arg 1: 1 when the close comes once the stamp has begun reading the row.
void BM_CloseRightAfterAStamp(benchmark::State& state) {
    std::int64_t second = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Library& lib = library(state.range(0));
        modBazaDeDate::StampLastAccess(lib.selected, dateOf(++second));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (state.range(1) && !testing_support::LockRefuses(lib.file, "BEGIN EXCLUSIVE") &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        state.ResumeTiming();
        modBazaDeDate::DBClose();
        state.PauseTiming();
        modBazaDeDate::ZorvikDB.reset();
        modBazaDeDate::DBInit();
        auto row = modBazaDeDate::ZorvikDB->SQLSelect(
            "SELECT DateLastAccess FROM tblSnippets WHERE SnipID = ?", {lib.selected});
        const bool stored =
            row && !row->AtEnd() && row->IdxField(1).StringValue() == dateOf(second);
        state.ResumeTiming();
        if (!stored) state.SkipWithError("the stamp was not stored");
    }
}
BENCHMARK(BM_CloseRightAfterAStamp)
    ->ArgNames({"bytes", "underWay"})
    ->ArgsProduct({{1024, 50 << 20, 200 << 20}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
