// Opening the snippet editor in edit mode on a 100,000-line snippet with every shipped syntax
// file present, and pasting the same text (and the corpus repeated to 50 MB) into a new snippet
// through the Edit menu, each beside their floor (the same text set into a bare editor
// container); and storing
// 500 dropped files, beside its floor (the same 500 rows inserted and committed one by one).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_application.h"
#include "bench_corpus.h"
#include "bench_library.h"
#include "editor/control/code_editor.h"
#include "editor/widget/code_editor_view.h"
#include "platform/debug_output.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/zorvik_application.h"
#include "platform/special_folders.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/snippet_storing.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"
#include "ui/controls/window_helpers.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"

namespace {

namespace fs = std::filesystem;
constexpr int kDroppedFiles = 500;

QApplication& application() {
    QApplication& app = bench::OffscreenApplication("snippet_editor_bench");
    static platform_qt::QtEventLoop eventLoop;
    platform::setEventLoop(&eventLoop);
    static platform_qt::QtClipboard clipboard;
    platform::setClipboard(&clipboard);
    return app;
}

// A profile with the shipped syntax files, a library with one category and the 100,000-line
// snippet, and 500 small text files to drop.
class Profile {
public:
    Profile() {
        application();
        const fs::path source = ZORVIK_SOURCE_DIR;
        platform::SpecialFolders::SetOverrides({folders.documents(), folders.preferences(),
                                                folders.temporary(), source / "resources"});
        fs::create_directories(folders.documents() / "Zorvik");
        fs::copy(source / "resources" / "syntaxes", folders.documents() / "Zorvik" / "syntaxes",
                 fs::copy_options::recursive);
        fs::create_directories(folders.root() / "library");
        modSetari::Setari.LocatieDB = (folders.root() / "library").string();
        SQLiteDatabase& db = bench::OpenLibraryDatabase();
        db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES ('C', 'C')");
        text = bench::CorpusText("c100k.c");
        if (text.empty()) text = bench::GeneratedCText(100000);
        snippetStoring::SnippetForm form;
        form.catID = 1;
        form.title = "A large C file";
        form.content = text;
        form.syntax = "C";
        if (!snippetStoring::metAdaugaSnippet(form, snippetStoring::CurrentDateTime()))
            throw std::runtime_error("The snippet could not be stored.");
        snipID = db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
        for (int i = 0; i < kDroppedFiles; ++i) {
            const fs::path file = folders.root() / ("file" + std::to_string(i) + ".c");
            std::ofstream(file) << "int value_" << i << " = " << i << ";\n";
            dropped.push_back(file.string());
        }
    }

    void RemoveDroppedRows() {
        modBazaDeDate::ZorvikDB->SQLExecute("DELETE FROM tblSnippets WHERE SnipID <> ?", {snipID});
    }

    testing_support::TempFolders folders;
    testing_support::FakeDialogs dialogs;
    std::string text;
    std::int64_t snipID = 0;
    std::vector<std::string> dropped;
};

Profile& profile() {
    static Profile shared;
    return shared;
}

// The corpus repeated to about 50 MB (1.6 M lines of the 100,000-line corpus).
const std::string& largeText() {
    static const std::string text = [] {
        const std::string& one = profile().text;
        const std::size_t copies = (50'000'000 + one.size() - 1) / one.size();
        std::string repeated;
        repeated.reserve(one.size() * copies);
        for (std::size_t i = 0; i < copies; ++i) repeated += one;
        return repeated;
    }();
    return text;
}

// The timed part of a benchmark's very first iteration in this process, reported beside the
// steady mean as first_ms: the first large paste or load pays for fresh memory the later ones
// reuse. For a process-cold figure run one benchmark alone (--benchmark_filter).
class FirstIteration {
public:
    void Start() { started = std::chrono::steady_clock::now(); }
    void Stop(benchmark::State& state) {
        if (!measured) {
            const auto spent = std::chrono::steady_clock::now() - started;
            milliseconds = std::chrono::duration<double, std::milli>(spent).count();
            measured = true;
        }
        state.counters["first_ms"] = milliseconds;
    }

private:
    std::chrono::steady_clock::time_point started;
    double milliseconds = 0;
    bool measured = false;
};

// Floor: the text set into a bare container, as the editor window must at least.
void setTextIntoBareContainer(benchmark::State& state, const std::string& text,
                              FirstIteration& first) {
    for (auto _ : state) {
        first.Start();
        auto* container = new ScrollableCodeEditor();
        container->Open();
        container->TheEditor().SetText(text);
        QApplication::processEvents();
        state.PauseTiming();
        first.Stop(state);
        delete container;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_SetTextIntoBareContainer(benchmark::State& state) {
    static FirstIteration first;
    setTextIntoBareContainer(state, profile().text, first);
}
BENCHMARK(BM_SetTextIntoBareContainer)->Unit(benchmark::kMillisecond);

// Opening the edit-mode window on the stored snippet until it is shown.
void BM_OpenEditModeWindow(benchmark::State& state) {
    Profile& shared = profile();
    for (auto _ : state) {
        mSnippet::Snippet.SnipID = shared.snipID;
        mSnippet::pSnippetEditMode = true;
        auto* window = snippeteditor::winNewEditSnippet::Create();
        QApplication::processEvents();
        state.PauseTiming();
        if (window->cZ()->TheEditor().TextLength() == 0) state.SkipWithError("no text");
        window->close();
        delete window;
        QApplication::processEvents();
        modExtra::pWinNewEditVisible = false;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditModeWindow)->Unit(benchmark::kMillisecond);

// A text pasted into a new snippet's editor through the Edit menu, until the window has handled
// what the paste queued; its floor is the same text set into a bare container.
void pasteThroughEditMenu(benchmark::State& state, const std::string& text, FirstIteration& first) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    for (auto _ : state) {
        state.PauseTiming();
        mSnippet::pSnippetEditMode = false;
        auto* window = snippeteditor::winNewEditSnippet::Create();
        window->activateWindow();
        window->cZ()->view()->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        first.Start();
        snippeteditor::winNewEditSnippet::MenuItem("EditPaste")->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        first.Stop(state);
        if (window->cZ()->TheEditor().TextLength() == 0) state.SkipWithError("nothing pasted");
        window->close();
        delete window;
        QApplication::processEvents();
        modExtra::pWinNewEditVisible = false;
        state.ResumeTiming();
    }
}

void BM_PasteThroughEditMenu(benchmark::State& state) {
    static FirstIteration first;
    pasteThroughEditMenu(state, profile().text, first);
}
BENCHMARK(BM_PasteThroughEditMenu)->Unit(benchmark::kMillisecond);

// The same two with the 50 MB text: the paste must stay within three times its floor.
void BM_SetText50MBIntoBareContainer(benchmark::State& state) {
    static FirstIteration first;
    setTextIntoBareContainer(state, largeText(), first);
}
BENCHMARK(BM_SetText50MBIntoBareContainer)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_Paste50MBThroughEditMenu(benchmark::State& state) {
    static FirstIteration first;
    pasteThroughEditMenu(state, largeText(), first);
}
BENCHMARK(BM_Paste50MBThroughEditMenu)->Unit(benchmark::kMillisecond)->Iterations(4);

// Undoing the 50 MB paste, one step back to the empty editor, and redoing it.
void BM_UndoRedo50MBPaste(benchmark::State& state) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(largeText()));
    mSnippet::pSnippetEditMode = false;
    auto* window = snippeteditor::winNewEditSnippet::Create();
    window->activateWindow();
    window->cZ()->view()->setFocus();
    QApplication::processEvents();
    snippeteditor::winNewEditSnippet::MenuItem("EditPaste")->trigger();
    QApplication::processEvents();
    CodeEditor& editor = window->cZ()->TheEditor();
    for (auto _ : state) {
        editor.Undo();
        QApplication::processEvents();
        if (editor.TextLength() != 0) state.SkipWithError("the undo left text");
        editor.Redo();
        QApplication::processEvents();
    }
    window->close();
    delete window;
    QApplication::processEvents();
    modExtra::pWinNewEditVisible = false;
}
BENCHMARK(BM_UndoRedo50MBPaste)->Unit(benchmark::kMillisecond)->Iterations(2);

// Floor: the 500 rows inserted and committed one by one, no file read.
void BM_InsertRowsOneByOne(benchmark::State& state) {
    Profile& shared = profile();
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    for (auto _ : state) {
        for (int i = 0; i < kDroppedFiles; ++i) {
            db.SQLExecute("BEGIN");
            db.SQLExecute(
                "INSERT INTO tblSnippets (CatID, Name, Content, Syntax, DateCreated, "
                "DateLastAccess) VALUES (1, ?, ?, 'C', ?, ?)",
                {"file.c", "int value = 0;\n", "2021-01-01 10:00:00", "2021-01-01 10:00:00"});
            db.Commit();
        }
        state.PauseTiming();
        shared.RemoveDroppedRows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InsertRowsOneByOne)->Unit(benchmark::kMillisecond);

void BM_StoreDroppedFiles(benchmark::State& state) {
    Profile& shared = profile();
    for (auto _ : state) {
        std::vector<bool> done;
        if (!snippetStoring::StoreDroppedFiles(shared.dropped, done, 1, "C"))
            state.SkipWithError("a file was not stored");
        state.PauseTiming();
        shared.RemoveDroppedRows();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreDroppedFiles)->Unit(benchmark::kMillisecond);

}  // namespace
