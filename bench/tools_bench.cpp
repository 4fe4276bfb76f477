// The tool windows as the user feels them: one keystroke in the advanced search over a
// 100,000-snippet library, beside a bare scan of the same library with the database's own
// LIKE; and 50 MB of command output appended to the shell runner in 4 KB pieces, beside
// decoding the same bytes alone and setting them as one text.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_application.h"
#include "bench_library.h"
#include "platform/debug_output.h"
#include "platform/process.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/zorvik_application.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_dialogs.h"
#include "support/manual_event_loop.h"
#include "support/temp_folders.h"
#include "ui/tools/shell_output_decoder.h"
#include "ui/tools/win_shell_app.h"
#include "ui/tools/win_z_search.h"

namespace {

constexpr std::int64_t kSnippets = 100000;
constexpr std::size_t kOutputBytes = 50u * 1024 * 1024;
constexpr std::size_t kPieceBytes = 4096;

QApplication& application() {
    QApplication& app = bench::OffscreenApplication("tools_bench");
    static testing_support::ManualEventLoop loop;
    platform::setEventLoop(&loop);
    static testing_support::FakeDialogs dialogs;
    return app;
}

// One open library for the whole run: names, tags and a few lines of code per snippet.
class Library {
public:
    Library() {
        application();
        SQLiteDatabase& db =
            bench::OpenNewLibrary(folder(), [] { modSetari::Setari.sortType = false; });
        db.SQLExecute("begin transaction");
        const std::string body =
            "for (int i = 0; i < n; ++i) {\n    total += values[i] * weight;\n}\n"
            "return total; // it''s summed\n";
        for (std::int64_t i = 0; i < kSnippets; ++i) {
            const std::string access = "2021-01-01 10:00:00";
            db.SQLExecute(
                "INSERT INTO tblSnippets (CatID, Name, Content, Tags, DateCreated, "
                "DateLastAccess) VALUES (?, ?, ?, ?, ?, ?)",
                {1, "Snippet " + std::to_string(i), body + std::to_string(i), "cpp loop", access,
                 access});
        }
        db.Commit();
        if (db.Error()) throw std::runtime_error(db.ErrorReport());
    }
    std::filesystem::path folder() const { return folders.root() / "library"; }

private:
    testing_support::TempFolders folders;
};

Library& library() {
    static Library shared;
    return shared;
}

// Two texts a keystroke moves between; "Snippet 4242" lists 11 snippets.
const char* kNarrowTexts[] = {"Snippet 4242", "Snippet 424"};

// Floor: the same scan of tags, names and contents with the database's own LIKE, ids only.
void BM_SearchScanFloor(benchmark::State& state) {
    library();
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string pattern = std::string("%") + kNarrowTexts[turn++ % 2] + "%";
        auto rows = db.SQLSelect(
            "SELECT SnipID FROM tblSnippets WHERE Tags LIKE ?1 OR Name LIKE ?1 OR Content LIKE "
            "?1 ORDER BY Name ASC",
            {pattern});
        std::int64_t count = 0;
        for (; rows && !rows->AtEnd(); rows->MoveNext()) ++count;
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_SearchScanFloor)->Unit(benchmark::kMillisecond);

// One keystroke in the search field: the key's release runs the decoded search and refills
// the list.
void BM_SearchKeystroke(benchmark::State& state) {
    library();
    tools::winZSearch* window = tools::winZSearch::Instance();
    QLineEdit* field = window->txtSearchField();
    std::size_t turn = 0;
    for (auto _ : state) {
        field->setText(kNarrowTexts[turn++ % 2]);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(field, &release);
    }
    state.counters["rows"] = window->lstContinutFolder()->RowCount();
    state.counters["searches"] = window->SearchesRun();
    delete window;
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

// Output lines of 80 bytes, some of them with two-byte characters, cut into 4 KB pieces that
// split lines and characters alike.
const std::string& output() {
    static const std::string bytes = [] {
        std::string text;
        text.reserve(kOutputBytes + 100);
        for (std::int64_t line = 0; text.size() < kOutputBytes; ++line) {
            std::string row =
                "line " + std::to_string(line) + (line % 7 ? " plain" : " caf\xC3\xA9");
            row.resize(79, '.');
            text += row + '\n';
        }
        text.resize(kOutputBytes);
        return text;
    }();
    return bytes;
}

// A process that hands the bench's pieces to the window.
class PieceProcess : public platform::Process {
public:
    void Start(const std::string&, const std::vector<std::string>&) override {}
    std::string ReadAll() override { return std::move(piece); }
    bool IsRunning() const override { return false; }
    void Stop(int) override {}
    std::string piece;
};

class PieceProcesses : public platform::Processes {
public:
    std::unique_ptr<platform::Process> Create() override {
        auto process = std::make_unique<PieceProcess>();
        last = process.get();
        return process;
    }
    PieceProcess* last = nullptr;
};

// Floor: decoding the pieces alone into one string.
void BM_DecodeOutputFloor(benchmark::State& state) {
    const std::string& bytes = output();
    for (auto _ : state) {
        tools::ShellOutputDecoder decoder;
        std::string text;
        text.reserve(bytes.size());
        for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes)
            text += decoder.Decode(std::string_view(bytes).substr(at, kPieceBytes));
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_DecodeOutputFloor)->Unit(benchmark::kMillisecond);

// Floor: the whole output set into a text area at once.
void BM_SetOutputAtOnceFloor(benchmark::State& state) {
    application();
    const QString text = QString::fromUtf8(output());
    for (auto _ : state) {
        QPlainTextEdit area;
        area.setUndoRedoEnabled(false);
        area.setPlainText(text);
        benchmark::DoNotOptimize(area.document()->blockCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output().size()));
}
BENCHMARK(BM_SetOutputAtOnceFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

// 50 MB through the shell runner's output handler, 4 KB at a time, as a command writes it.
void BM_AppendOutputInPieces(benchmark::State& state) {
    application();
    PieceProcesses processes;
    platform::setProcesses(&processes);
    mSnippet::Snippet = {};
    const std::string& bytes = output();
    for (auto _ : state) {
        tools::winShellApp* window = tools::winShellApp::Instance(nullptr);
        for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
            processes.last->piece.assign(bytes, at, kPieceBytes);
            window->TheShell_DataAvailable();
        }
        benchmark::DoNotOptimize(window->txtResult()->document()->blockCount());
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    platform::setProcesses(nullptr);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_AppendOutputInPieces)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
