// The category tree of the main window over 5,000 root categories and over one row of 5,000
// children: the rebuild of the top level and the expansion of the row, each beside its floor,
// the store's read of the same rows without a tree, and the expansion's read beside the
// baseline of one count query per child.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_application.h"
#include "bench_library.h"
#include "platform/debug_output.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/zorvik_application.h"
#include "store/categories.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"
#include "ui/mainwindow/win_main.h"

namespace {

constexpr int kRows = 5000;

QApplication& application() {
    return bench::OffscreenApplication("categories_bench");
}

// One library with 5,000 root categories plus "parent", which holds 5,000 children; the main
// window open over it.
class Library {
public:
    Library() {
        application();
        SQLiteDatabase& db = bench::OpenNewLibrary(folder());
        db.SQLExecute("begin transaction");
        for (int i = 0; i < kRows; ++i)
            db.SQLExecute("INSERT INTO tblCategories (Name) VALUES (?)",
                          {"Root " + std::to_string(i)});
        db.SQLExecute("INSERT INTO tblCategories (Name) VALUES ('parent')");
        parent = db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
        for (int i = 0; i < kRows; ++i)
            db.SQLExecute("INSERT INTO tblCategories (Name, sID) VALUES (?, ?)",
                          {"Child " + std::to_string(i), parent});
        db.Commit();
        if (db.Error()) throw std::runtime_error(db.ErrorReport());
        window = mainwindow::winMain::Instance();
        QApplication::processEvents();
    }
    std::filesystem::path folder() const { return folders.root() / "library"; }

    std::int64_t parent = 0;
    mainwindow::winMain* window = nullptr;

private:
    testing_support::TempFolders folders;
    testing_support::FakeDialogs dialogs;
};

Library& library() {
    static Library shared;
    return shared;
}

int parentRow(controls::ZListbox& tree) {
    for (int row = tree.topLevelItemCount() - 1; row >= 0; --row)
        if (tree.CellText(row, 0) == "parent") return row;
    throw std::runtime_error("no parent row");
}

void BM_RebuildTree5000Roots(benchmark::State& state) {
    Library& shared = library();
    for (auto _ : state) shared.window->RefreshCategorii();
    state.counters["rows"] = shared.window->lstCategorii()->topLevelItemCount();
}
BENCHMARK(BM_RebuildTree5000Roots)->Unit(benchmark::kMillisecond);

// Floor: the two queries of the rebuild and their decoding, without a tree.
void BM_ReadRoots5000(benchmark::State& state) {
    library();
    for (auto _ : state) {
        auto top = categories::ReadTopLevel(*modBazaDeDate::ZorvikDB);
        benchmark::DoNotOptimize(top);
    }
}
BENCHMARK(BM_ReadRoots5000)->Unit(benchmark::kMillisecond);

void BM_ExpandRow5000Children(benchmark::State& state) {
    Library& shared = library();
    controls::ZListbox& tree = *shared.window->lstCategorii();
    shared.window->RefreshCategorii();
    const int row = parentRow(tree);
    for (auto _ : state) {
        tree.SetExpanded(row, true);
        state.PauseTiming();
        tree.SetExpanded(row, false);
        state.ResumeTiming();
    }
    tree.SetExpanded(row, true);
    state.counters["children"] = tree.topLevelItem(row)->childCount();
    tree.SetExpanded(row, false);
}
BENCHMARK(BM_ExpandRow5000Children)->Unit(benchmark::kMillisecond);

// Floor: the one query of the expansion and its decoding, without a tree.
void BM_ReadChildren5000(benchmark::State& state) {
    Library& shared = library();
    for (auto _ : state) {
        auto children = categories::ReadChildren(*modBazaDeDate::ZorvikDB, shared.parent);
        benchmark::DoNotOptimize(children);
    }
}
BENCHMARK(BM_ReadChildren5000)->Unit(benchmark::kMillisecond);

// Baseline: the children read as one query for the row plus one count query per child, each
// scanning the table for that child's own children.
void BM_ReadChildrenOneQueryPerChild(benchmark::State& state) {
    Library& shared = library();
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    const std::string statement = "SELECT CatID, Name, sID FROM tblCategories WHERE sID = ?";
    for (auto _ : state) {
        std::int64_t expandable = 0;
        auto children = db.SQLSelect(statement, {shared.parent});
        for (; children && !children->AtEnd(); children->MoveNext()) {
            auto own = db.SQLSelect(statement, {children->IdxField(1).Int64Value()});
            if (own && own->RecordCount() > 0) ++expandable;
        }
        benchmark::DoNotOptimize(expandable);
    }
}
BENCHMARK(BM_ReadChildrenOneQueryPerChild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
