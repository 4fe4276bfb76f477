// A 50 MB snippet (the 100,000-line C corpus sixteen times, 1.6 M lines): saved from the snippet
// editor, new and edited, beside a bare bound INSERT of the same bytes into the same encrypted
// database; and selected in the main window's list, beside a bare read of its row plus SetText
// of the text into the viewer, shown until its first screen and until its access stamp, which
// another connection writes meanwhile, is stored. The selection also reports the resident
// memory it peaks at over the text's own size, per line: while the text is shown and
// highlighted, and while its access stamp is written.
#include <benchmark/benchmark.h>

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench_application.h"
#include "bench_corpus.h"
#include "bench_library.h"
#include "editor/control/code_editor.h"
#include "editor/widget/code_editor_view.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/run_baton.h"
#include "platform/special_folders.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_extra.h"
#include "store/mod_setari.h"
#include "store/snippet_storing.h"
#include "store/stored_text.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"
#include "ui/controls/window_helpers.h"
#include "ui/mainwindow/win_main.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"

namespace {

namespace fs = std::filesystem;
constexpr int kRepeats = 16;
constexpr const char* kBigTitle = "A very large C file";

void pump() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Pumps events until the viewer's highlighter is done or the deadline passes, giving up the
// run baton in between as the program's idle loop does; true when it is done.
bool waitForHighlighter(CodeEditor& viewer, std::chrono::steady_clock::time_point deadline) {
    while (viewer.HighLighterTaskBusy() && std::chrono::steady_clock::now() < deadline) {
        {
            platform::BatonRelease idle;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        pump();
    }
    return !viewer.HighLighterTaskBusy();
}

// A second connection to the library file, with the program's key and cache: the floors use
// the database engine directly, each value bound without a copy.
class RawConnection {
public:
    RawConnection() {
        if (sqlite3_open_v2(modBazaDeDate::dbFile.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error("The library could not be opened.");
        const std::string key =
            VellEasyPrefs::GetPrefString("dbKey", modBazaDeDate::kDefaultDatabaseKey);
        sqlite3_key_v2(db_, "main", key.data(), static_cast<int>(key.size()));
        exec("PRAGMA cache_size = -32768");
    }
    ~RawConnection() { sqlite3_close_v2(db_); }

    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

    // BEGIN, one INSERT of the text bound as it is, COMMIT; the new row's id.
    std::int64_t insert(const std::string& text) {
        exec("BEGIN");
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_,
                           "INSERT INTO tblSnippets (CatID, Name, Content, Syntax, DateCreated, "
                           "DateLastAccess) VALUES (1, ?, ?, 'C', ?, ?)",
                           -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, kBigTitle, -1, SQLITE_STATIC);
        sqlite3_bind_text64(statement, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text(statement, 3, "2021-05-13 10:00:00", -1, SQLITE_STATIC);
        sqlite3_bind_text(statement, 4, "2021-05-13 10:00:00", -1, SQLITE_STATIC);
        const int rc = sqlite3_step(statement);
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        exec("COMMIT");
        return sqlite3_last_insert_rowid(db_);
    }

    // The Content of the row, read into a string.
    std::string content(std::int64_t id) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, "SELECT Content FROM tblSnippets WHERE SnipID = ?", -1, &statement,
                           nullptr);
        sqlite3_bind_int64(statement, 1, id);
        std::string text;
        if (sqlite3_step(statement) == SQLITE_ROW)
            text.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        sqlite3_finalize(statement);
        return text;
    }

private:
    sqlite3* db_ = nullptr;
};

// Kilobytes of the process's resident set ("VmRSS") or of its peak ("VmHWM").
std::int64_t statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
    return -1;
}

// Starts the peak resident set anew from the current one.
void resetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A library with the shipped syntax files, one category in C, a small snippet and the big one.
class Profile {
public:
    Profile() {
        bench::OffscreenApplication("big_snippet_bench");
        platform::setEventLoop(&eventLoop_);
        const fs::path source = bench::SourceRoot();
        fs::create_directories(folders.documents() / "Zorvik");
        fs::copy(source / "resources" / "syntaxes", folders.documents() / "Zorvik" / "syntaxes",
                 fs::copy_options::recursive);
        SQLiteDatabase& db = bench::OpenNewLibrary(folders.root() / "library", [] {
            modSetari::Setari.autoClipboard = false;
            modSetari::Setari.disableSyntaxHighlight = false;
        });
        db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES ('C', 'C')");
        std::string corpus = bench::CorpusText("c100k.c");
        if (corpus.empty()) corpus = bench::GeneratedCText(100000);
        text.reserve(corpus.size() * kRepeats);
        for (int i = 0; i < kRepeats; ++i) text += corpus;
        lines = static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
        // The editors count characters: every byte that does not continue a UTF-8 sequence.
        characters = std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        db.SQLExecute(
            "INSERT INTO tblSnippets (CatID, Name, Content, Syntax, DateCreated, DateLastAccess) "
            "VALUES (1, 'A small one', 'int x;', 'C', '2021-05-13 10:00:00', "
            "'2021-05-13 10:00:00')");
        smallID = db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
        raw = std::make_unique<RawConnection>();
        // The row holds the text as the program stores it: apostrophes doubled.
        stored = modBazaDeDate::mSanitizeSql(text);
        bigID = raw->insert(stored);
    }

    mainwindow::winMain& mainWindow() {
        if (!window_) {
            mSnippet::pCategorieSelectata = mSnippet::kAllCategories;
            mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
            window_ = mainwindow::winMain::Instance();
            mSnippet::LoadSnippets(*window_->lstContinutFolder());
            pump();
        }
        return *window_;
    }

    // The list row of the snippet.
    int rowOf(std::int64_t id) {
        controls::ZListbox& list = *mainWindow().lstContinutFolder();
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.CellText(row, 0) == std::to_string(id)) return row;
        throw std::runtime_error("The snippet is not listed.");
    }

    testing_support::TempFolders folders;
    testing_support::FakeDialogs dialogs;
    testing_support::FakeClipboard clipboard;
    platform_qt::QtEventLoop eventLoop_;
    std::string text;
    std::int64_t lines = 0;
    std::int64_t characters = 0;
    std::string stored;
    std::int64_t smallID = 0;
    std::int64_t bigID = 0;
    std::unique_ptr<RawConnection> raw;

private:
    mainwindow::winMain* window_ = nullptr;
};

// Never destroyed: its windows and database would go after the application that holds them.
Profile& profile() {
    static Profile& shared = *new Profile;
    return shared;
}

void deleteRowsOtherThan(const Profile& shared) {
    modBazaDeDate::ZorvikDB->SQLExecute("DELETE FROM tblSnippets WHERE SnipID NOT IN (?, ?)",
                                        {shared.smallID, shared.bigID});
}

// Floor: BEGIN, an INSERT of the text bound once without a copy, COMMIT.
void BM_BareBoundInsert(benchmark::State& state) {
    Profile& shared = profile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(shared.raw->insert(shared.stored));
        state.PauseTiming();
        deleteRowsOtherThan(shared);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(shared.text.size()));
}
BENCHMARK(BM_BareBoundInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shows the small snippet, so that the next selection of the big one loads it anew, and lets
// every access stamp be written, so that none runs beside the next measurement.
void selectSmall(Profile& shared) {
    mainwindow::winMain& window = shared.mainWindow();
    window.lstContinutFolder()->SetListIndex(shared.rowOf(shared.smallID));
    pump();
    modBazaDeDate::FlushAccessStamps();
}

// Opens the snippet editor, new or on the big snippet, holding the text.
snippeteditor::winNewEditSnippet* openEditor(Profile& shared, bool editMode) {
    mSnippet::Snippet.SnipID = shared.bigID;
    mSnippet::pIDCategorieSelectata = 1;
    mSnippet::pSnippetEditMode = editMode;
    auto* window = snippeteditor::winNewEditSnippet::Create();
    pump();
    if (!editMode) {
        window->txtSnippetTitle()->setText(kBigTitle);
        window->cZ()->TheEditor().SetText(shared.text);
        pump();
    }
    return window;
}

// Save clicked in the snippet editor until the window has closed and gone, with the main
// window open on the small snippet.
void saveBigSnippet(benchmark::State& state, bool editMode) {
    Profile& shared = profile();
    selectSmall(shared);
    for (auto _ : state) {
        state.PauseTiming();
        QPointer<snippeteditor::winNewEditSnippet> window = openEditor(shared, editMode);
        if (window->cZ()->TheEditor().TextLength() != shared.characters) {
            state.SkipWithError("the editor does not hold the text");
            delete window;
            break;
        }
        state.ResumeTiming();
        window->findChild<QPushButton*>("btnSave")->click();
        pump();
        state.PauseTiming();
        // The window deletes itself once it has closed.
        if (window) {
            state.SkipWithError("the snippet was not saved");
            delete window;
            break;
        }
        modExtra::pWinNewEditVisible = false;
        deleteRowsOtherThan(shared);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(shared.text.size()));
}

void BM_SaveNewBigSnippet(benchmark::State& state) {
    saveBigSnippet(state, false);
}
BENCHMARK(BM_SaveNewBigSnippet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveEditedBigSnippet(benchmark::State& state) {
    saveBigSnippet(state, true);
}
BENCHMARK(BM_SaveEditedBigSnippet)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the row's text read by the engine into a string and set into the viewer.
void BM_BareReadAndSetText(benchmark::State& state) {
    Profile& shared = profile();
    CodeEditor& viewer = shared.mainWindow().cZ()->TheEditor();
    for (auto _ : state) {
        state.PauseTiming();
        selectSmall(shared);
        state.ResumeTiming();
        viewer.SetText(shared.raw->content(shared.bigID));
        pump();
    }
    if (viewer.TextLength() !=
        shared.characters + static_cast<std::int64_t>(shared.stored.size() - shared.text.size()))
        state.SkipWithError("the viewer does not hold the text");
    selectSmall(shared);
}
BENCHMARK(BM_BareReadAndSetText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The big snippet selected in the list until its first screen is shown, and, when asked, until
// its access stamp is stored: the rewrite of its whole row, which the selection leaves to a
// connection of its own.
void selectBigSnippet(benchmark::State& state, bool untilStamped) {
    Profile& shared = profile();
    mainwindow::winMain& window = shared.mainWindow();
    const int bigRow = shared.rowOf(shared.bigID);
    for (auto _ : state) {
        state.PauseTiming();
        selectSmall(shared);
        state.ResumeTiming();
        window.lstContinutFolder()->SetListIndex(bigRow);
        pump();
        if (untilStamped) modBazaDeDate::FlushAccessStamps();
    }
    if (window.cZ()->TheEditor().TextLength() != shared.characters)
        state.SkipWithError("the viewer does not hold the text");
    // The highlighter of the big text would still run when the program ends.
    selectSmall(shared);
}

void BM_SelectBigSnippet(benchmark::State& state) {
    selectBigSnippet(state, false);
}
BENCHMARK(BM_SelectBigSnippet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectBigSnippetUntilStamped(benchmark::State& state) {
    selectBigSnippet(state, true);
}
BENCHMARK(BM_SelectBigSnippetUntilStamped)->Unit(benchmark::kMillisecond)->UseRealTime();

// Once: the resident memory that selecting the big snippet peaks at, over what was resident
// before and the text's own size, per line. While the viewer shows and highlights it, another
// connection holds the write lock, so that the access stamp waits its turn
// (shown_highlighted_bytes_per_line); then the stamp's rewrite of the row runs beside the shown
// text (with_stamp_bytes_per_line). resident_after_bytes_per_line is what stays resident once
// the stamp is stored. The highlighter is given at most a minute; highlighted says whether it
// finished. Measured in a fresh process: a heap that earlier runs left large hides the peak.
void BM_PeakResidentShowingBigSnippet(benchmark::State& state) {
    Profile& shared = profile();
    mainwindow::winMain& window = shared.mainWindow();
    CodeEditor& viewer = window.cZ()->TheEditor();
    const int bigRow = shared.rowOf(shared.bigID);
    std::int64_t before = 0;
    const auto perLine = [&](const char* field) {
        return ((statusKilobytes(field) - before) * 1024.0 -
                static_cast<double>(shared.text.size())) /
               static_cast<double>(shared.lines);
    };
    double shown = 0;
    double withStamp = 0;
    double after = 0;
    bool highlighted = false;
    for (auto _ : state) {
        state.PauseTiming();
        selectSmall(shared);
        waitForHighlighter(viewer, std::chrono::steady_clock::time_point::max());
        before = statusKilobytes("VmRSS");
        resetPeakResident();
        shared.raw->exec("BEGIN IMMEDIATE");
        state.ResumeTiming();
        window.lstContinutFolder()->SetListIndex(bigRow);
        highlighted =
            waitForHighlighter(viewer, std::chrono::steady_clock::now() + std::chrono::minutes(1));
        pump();
        state.PauseTiming();
        shown = perLine("VmHWM");
        shared.raw->exec("COMMIT");
        state.ResumeTiming();
        modBazaDeDate::FlushAccessStamps();
        state.PauseTiming();
        withStamp = perLine("VmHWM");
        after = perLine("VmRSS");
        state.ResumeTiming();
    }
    state.counters["shown_highlighted_bytes_per_line"] = shown;
    state.counters["with_stamp_bytes_per_line"] = withStamp;
    state.counters["resident_after_bytes_per_line"] = after;
    state.counters["highlighted"] = highlighted ? 1 : 0;
    selectSmall(shared);
}
BENCHMARK(BM_PeakResidentShowingBigSnippet)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
