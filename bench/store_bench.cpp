// Listing and searching snippet libraries: 100,000 snippets, and 3,000 for search against the
// bare LIKE on the raw columns.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench_library.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "support/fake_dialogs.h"
#include "support/fake_list_box.h"
#include "support/temp_folders.h"

namespace {

// Every row goes into category 1 of this library, so listing that category must return exactly
// this many rows; it is checked each iteration.
constexpr std::int64_t kSnippets = 100000;
// The smaller library used for search, small enough that each search is timed in microseconds.
constexpr std::int64_t kSmallLibrary = 3000;

// A library of its own in a temporary folder; the store's one connection is handed to whichever
// library a benchmark uses.
class Library {
public:
    // Members are built before this body runs, so `folders` already exists when `folder()` is
    // called. The store's current connection is moved into the previously active library before
    // this library's database is opened, so `Use()` can hand it back later.
    Library(std::int64_t snippets, std::int64_t categories) {
        std::filesystem::create_directories(folder());
        modSetari::Setari.LocatieDB = folder().string();
        Library*& active = activeLibrary();
        // Null only for the first library built in the process, when there is no connection to
        // park.
        if (active) active->connection_ = std::move(modBazaDeDate::ZorvikDB);
        active = this;
        SQLiteDatabase& db = bench::OpenLibraryDatabase();
        // The rows below use `1 + i % categories` as the category id, and the benchmarks pair
        // "Work 6" with id 7, so these names are taken to get ids 1, 2, … in insertion order.
        for (std::int64_t c = 0; c < categories; ++c)
            db.SQLExecute("INSERT INTO tblCategories (Name) VALUES (?)",
                          {"Work " + std::to_string(c)});
        // One transaction around every insert, committed below, so the 100,000 rows are written
        // once instead of once per row.
        db.SQLExecute("begin transaction");
        const std::string body =
            "for (int i = 0; i < n; ++i) {\n    total += values[i] * weight;\n}\n"
            "return total / n; // it''s the mean\n";
        for (std::int64_t i = 0; i < snippets; ++i) {
            const std::string id = std::to_string(i);
            // One snippet in a hundred holds the searched word.
            const std::string content = body + (i % 100 == 0 ? "needle " : "") + id;
            // Hour 10 to 19 and minute 10 to 59, so sorting by access has many ties; for example,
            // i = 123 gives "2021-01-01 13:33:00".
            const std::string access = "2021-01-01 " + std::to_string(10 + i % 10) + ":" +
                                       std::to_string(10 + i % 50) + ":00";
            db.SQLExecute(
                "INSERT INTO tblSnippets (CatID, Name, Content, Tags, DateCreated, "
                "DateLastAccess) VALUES (?, ?, ?, ?, ?, ?)",
                {1 + i % categories, "Snippet " + std::to_string((i * 7919) % snippets) + " it''s",
                 content, "cpp loop", access, access});
        }
        db.Commit();
        // A failed insert or commit stops the whole run, not just one benchmark.
        if (db.Error()) throw std::runtime_error(db.ErrorReport());
    }

    // Makes this library's connection the store's one.
    void Use() {
        Library*& active = activeLibrary();
        // Already active: this library's connection is the one in the store, and `connection_` is
        // empty.
        if (active == this) return;
        // `active` cannot be null here, because constructing any library sets it.
        active->connection_ = std::move(modBazaDeDate::ZorvikDB);
        modBazaDeDate::ZorvikDB = std::move(connection_);
        modBazaDeDate::rs.reset();
        active = this;
    }

private:
    // A function-local static, so every library shares one pointer to whichever library's
    // connection the store holds.
    static Library*& activeLibrary() {
        static Library* active = nullptr;
        return active;
    }
    std::filesystem::path folder() const { return folders.root() / "library"; }

    testing_support::TempFolders folders;
    testing_support::FakeDialogs dialogs;
    std::unique_ptr<SQLiteDatabase> connection_;
};

Library& library() {
    // Built once on first use; `Use()` runs on every call, because another benchmark may have
    // switched the store to a different library since.
    static Library built(kSnippets, 1);
    built.Use();
    return built;
}

// 100,000 snippets spread over 30 categories, about 3,300 each.
Library& spreadLibrary() {
    // Category id 7 is `i % 30 == 6`, which holds for 3,334 rows (i = 6, 36, …, 99,996).
    static Library built(kSnippets, 30);
    built.Use();
    return built;
}

Library& smallLibrary() {
    static Library built(kSmallLibrary, 1);
    built.Use();
    return built;
}

void BM_LoadSnippetsOfACategory(benchmark::State& state) {
    library();
    mSnippet::pCategorieSelectata = "Work 0";
    mSnippet::pIDCategorieSelectata = 1;
    // Arg 1 sets `sortType` to true; the bare query pairs the same arg with ORDER BY
    // DateLastAccess.
    modSetari::Setari.sortType = state.range(0) != 0;
    testing_support::FakeListBox list;
    for (auto _ : state) {
        mSnippet::LoadSnippets(list);
        if (list.RowCount() != kSnippets) state.SkipWithError("not every snippet was listed");
    }
    // Every listed row counts as one item, so items per second is rows listed per second.
    state.SetItemsProcessed(state.iterations() * kSnippets);
}
BENCHMARK(BM_LoadSnippetsOfACategory)
    ->ArgName("byAccess")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_LoadOneCategoryOfThirty(benchmark::State& state) {
    spreadLibrary();
    mSnippet::pCategorieSelectata = "Work 6";
    mSnippet::pIDCategorieSelectata = 7;
    modSetari::Setari.sortType = state.range(0) != 0;
    testing_support::FakeListBox list;
    for (auto _ : state) mSnippet::LoadSnippets(list);
    // The count comes from the last load; with id 7 it should be 3,334.
    state.SetLabel(std::to_string(list.RowCount()) + " listed");
    state.SetItemsProcessed(state.iterations() * list.RowCount());
}
BENCHMARK(BM_LoadOneCategoryOfThirty)
    ->ArgName("byAccess")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The same category as above, through the bare query with the list filled by nothing.
void BM_BareCategoryQueryOfThirty(benchmark::State& state) {
    spreadLibrary();
    const std::string sql = state.range(0) != 0
                                ? "SELECT SnipID, Name FROM tblSnippets WHERE CatID = ? ORDER BY "
                                  "DateLastAccess DESC"
                                : "SELECT SnipID, Name FROM tblSnippets WHERE CatID = ? ORDER BY "
                                  "Name ASC";
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        // Binds id 7, the same category that `BM_LoadOneCategoryOfThirty` lists as "Work 6".
        auto records = modBazaDeDate::ZorvikDB->SQLSelect(sql, {std::int64_t{7}});
        // A null result ends the loop at once and leaves `rows` at 0 in the label.
        for (; records && !records->AtEnd(); records->MoveNext()) {
            // `IdxField` is 1-based (`IdxField(1)` reads the single column of
            // `last_insert_rowid()`), so this reads Name as a string, the cost the list pays per
            // row.
            benchmark::DoNotOptimize(records->IdxField(2).StringValue());
            ++rows;
        }
    }
    state.SetLabel(std::to_string(rows) + " rows");
}
BENCHMARK(BM_BareCategoryQueryOfThirty)
    ->ArgName("byAccess")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_SearchSnippets(benchmark::State& state) {
    library();
    // "needle" is in the content of 1,000 snippets; "it's the mean" carries a quote and is part of
    // every body.
    const std::string text = state.range(0) == 0 ? "needle" : "it's the mean";
    testing_support::FakeListBox list;
    for (auto _ : state) {
        mSnippet::searchSnippet(0, text, list);
        benchmark::DoNotOptimize(list.RowCount());
    }
    state.SetLabel(text + ": " + std::to_string(list.RowCount()) + " found");
    // Items are the whole library per search, whatever the number of matches.
    state.SetItemsProcessed(state.iterations() * kSnippets);
}
BENCHMARK(BM_SearchSnippets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// "NEEDLE" checks case handling. "Snippet 12" matches names numbered 12, 120 to 129 and 1200 to
// 1299: 111 of the 3,000.
const char* const kSmallSearches[] = {"needle", "NEEDLE", "Snippet 12"};

void BM_SearchSmallLibrary(benchmark::State& state) {
    smallLibrary();
    const std::string text = kSmallSearches[state.range(0)];
    testing_support::FakeListBox list;
    for (auto _ : state) {
        mSnippet::searchSnippet(0, text, list);
        benchmark::DoNotOptimize(list.RowCount());
    }
    state.SetLabel(text + ": " + std::to_string(list.RowCount()) + " found");
    state.SetItemsProcessed(state.iterations() * kSmallLibrary);
}
BENCHMARK(BM_SearchSmallLibrary)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The floor: SQLite's own LIKE on the raw, still encoded columns, rows read as the list reads
// them.
void BM_BareLikeSmallLibrary(benchmark::State& state) {
    smallLibrary();
    // With SQLite's default LIKE, which ignores ASCII case, "%NEEDLE%" finds the same 30 rows as
    // "%needle%".
    const std::string pattern = "%" + std::string(kSmallSearches[state.range(0)]) + "%";
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        // `?1` appears three times but binds one value, so the pattern is passed once.
        auto records = modBazaDeDate::ZorvikDB->SQLSelect(
            "SELECT tblSnippets.SnipID, tblSnippets.Name, tblSnippets.Syntax FROM tblSnippets "
            "WHERE tblSnippets.Name LIKE ?1 OR tblSnippets.Tags LIKE ?1 OR tblSnippets.Content "
            "LIKE ?1 ",
            {pattern});
        for (; records && !records->AtEnd(); records->MoveNext()) {
            benchmark::DoNotOptimize(records->IdxField(1).Int64Value());
            benchmark::DoNotOptimize(records->IdxField(2).StringValue());
            ++rows;
        }
    }
    state.SetLabel(std::string(kSmallSearches[state.range(0)]) + ": " + std::to_string(rows) +
                   " found");
    state.SetItemsProcessed(state.iterations() * kSmallLibrary);
}
// `DenseRange(0, 2)` gives args 0, 1 and 2, one for each entry of `kSmallSearches`.
BENCHMARK(BM_BareLikeSmallLibrary)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
