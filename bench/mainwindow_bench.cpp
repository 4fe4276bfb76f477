// Start-up to the main window over a 100,000-snippet library, and the database optimisation on
// it, each beside its floor: opening the bare database, and copying the file's bytes.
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
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"
#include "ui/mainwindow/win_main.h"

namespace {

constexpr std::int64_t kSnippets = 100000;

QApplication& application() {
    return bench::OffscreenApplication("mainwindow_bench");
}

// One library for the whole run, closed between measurements as the program finds it.
class Library {
public:
    Library() {
        SQLiteDatabase& db = bench::OpenNewLibrary(folder());
        for (int c = 0; c < 20; ++c)
            db.SQLExecute("INSERT INTO tblCategories (Name) VALUES (?)",
                          {"Work " + std::to_string(c)});
        db.SQLExecute("begin transaction");
        const std::string body =
            "for (int i = 0; i < n; ++i) {\n    total += values[i] * weight;\n}\n";
        for (std::int64_t i = 0; i < kSnippets; ++i) {
            const std::string access = "2021-01-01 10:00:00";
            db.SQLExecute(
                "INSERT INTO tblSnippets (CatID, Name, Content, Tags, DateCreated, "
                "DateLastAccess) VALUES (?, ?, ?, ?, ?, ?)",
                {1 + i % 20, "Snippet " + std::to_string(i), body + std::to_string(i), "cpp loop",
                 access, access});
        }
        db.Commit();
        if (db.Error()) throw std::runtime_error(db.ErrorReport());
        modBazaDeDate::DBClose();
        modBazaDeDate::ZorvikDB.reset();
    }
    std::filesystem::path folder() const { return folders.root() / "library"; }
    std::filesystem::path file() const { return folder() / "zk2.db"; }

private:
    testing_support::TempFolders folders;
};

Library& library() {
    application();
    static testing_support::FakeDialogs dialogs;
    static Library shared;
    return shared;
}

void closeDatabase() {
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
}

// Floor: the database opened and checked, no window.
void BM_OpenBareDatabase(benchmark::State& state) {
    library();
    for (auto _ : state) {
        modBazaDeDate::DBInit();
        benchmark::DoNotOptimize(modBazaDeDate::ZorvikDB.get());
        state.PauseTiming();
        closeDatabase();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBareDatabase)->Unit(benchmark::kMillisecond);

// What start-up does with a stored folder: open the database, build and show the main window
// until it has painted.
void BM_StartUpToMainWindow(benchmark::State& state) {
    library();
    for (auto _ : state) {
        modBazaDeDate::DBInit();
        mainwindow::winMain* window = mainwindow::winMain::Instance();
        window->grab();
        QApplication::processEvents();
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        closeDatabase();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToMainWindow)->Unit(benchmark::kMillisecond);

// Floor: reading and writing the file's bytes once, as a rebuild must at least.
void BM_CopyDatabaseFile(benchmark::State& state) {
    Library& shared = library();
    const std::filesystem::path copy = shared.folder() / "copy.db";
    for (auto _ : state) {
        std::filesystem::copy_file(shared.file(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        state.PauseTiming();
        std::filesystem::remove(copy);
        state.ResumeTiming();
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(shared.file())) / 1e6;
}
BENCHMARK(BM_CopyDatabaseFile)->Unit(benchmark::kMillisecond);

// "vacuum;" on the open library, as the Tools menu runs it.
void BM_Vacuum(benchmark::State& state) {
    library();
    modBazaDeDate::DBInit();
    for (auto _ : state) {
        if (!modBazaDeDate::Vacuum()) state.SkipWithError("vacuum failed");
    }
    closeDatabase();
}
BENCHMARK(BM_Vacuum)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
