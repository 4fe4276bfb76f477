// Listing and searching a library of 100,000 snippets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "support/fake_dialogs.h"
#include "support/fake_list_box.h"
#include "support/temp_folders.h"

namespace {

constexpr std::int64_t kSnippets = 100000;

struct Library {
    Library() {
        modSetari::Setari.LocatieDB = folders.root().string();
        modBazaDeDate::DBInit();
        SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
        if (!db.IsConnected()) throw std::runtime_error("The library could not be created.");
        db.SQLExecute("INSERT INTO tblCategories (Name) VALUES ('Work')");
        db.SQLExecute("begin transaction");
        const std::string body =
            "for (int i = 0; i < n; ++i) {\n    total += values[i] * weight;\n}\n"
            "return total / n; // it''s the mean\n";
        for (std::int64_t i = 0; i < kSnippets; ++i) {
            const std::string id = std::to_string(i);
            // One snippet in a hundred holds the searched word.
            const std::string content = body + (i % 100 == 0 ? "needle " : "") + id;
            const std::string access = "2021-01-01 " + std::to_string(10 + i % 10) + ":" +
                                       std::to_string(10 + i % 50) + ":00";
            db.SQLExecute(
                "INSERT INTO tblSnippets (CatID, Name, Content, Tags, DateCreated, "
                "DateLastAccess) VALUES (1, ?, ?, ?, ?, ?)",
                {"Snippet " + std::to_string((i * 7919) % kSnippets) + " it''s", content,
                 "cpp loop", access, access});
        }
        db.Commit();
        if (db.Error()) throw std::runtime_error(db.ErrorReport());
    }

    testing_support::TempFolders folders;
    testing_support::FakeDialogs dialogs;
};

Library& library() {
    static Library built;
    return built;
}

void BM_LoadSnippetsOfACategory(benchmark::State& state) {
    library();
    mSnippet::pCategorieSelectata = "Work";
    mSnippet::pIDCategorieSelectata = 1;
    modSetari::Setari.sortType = state.range(0) != 0;
    testing_support::FakeListBox list;
    for (auto _ : state) {
        mSnippet::LoadSnippets(list);
        if (list.RowCount() != kSnippets) state.SkipWithError("not every snippet was listed");
    }
    state.SetItemsProcessed(state.iterations() * kSnippets);
}
BENCHMARK(BM_LoadSnippetsOfACategory)
    ->ArgName("byAccess")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_SearchSnippets(benchmark::State& state) {
    library();
    const std::string text = state.range(0) == 0 ? "needle" : "it's the mean";
    testing_support::FakeListBox list;
    for (auto _ : state) {
        mSnippet::searchSnippet(0, text, list);
        benchmark::DoNotOptimize(list.RowCount());
    }
    state.SetLabel(text + ": " + std::to_string(list.RowCount()) + " found");
    state.SetItemsProcessed(state.iterations() * kSnippets);
}
BENCHMARK(BM_SearchSnippets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
