// Opening the snippet editor in edit mode on a 100,000-line snippet with every shipped syntax
// file present, and pasting the same text into a new snippet through the Edit menu, each beside
// their floor (the same text set into a bare editor container); and storing
// 500 dropped files, beside its floor (the same 500 rows inserted and committed one by one).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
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

// Floor: the text set into a bare container, as the editor window must at least.
void BM_SetTextIntoBareContainer(benchmark::State& state) {
    Profile& shared = profile();
    for (auto _ : state) {
        auto* container = new ScrollableCodeEditor();
        container->Open();
        container->TheEditor().SetText(shared.text);
        QApplication::processEvents();
        state.PauseTiming();
        delete container;
        QApplication::processEvents();
        state.ResumeTiming();
    }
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

// The corpus text pasted into a new snippet's editor through the Edit menu, until the window has
// handled what the paste queued; its floor is BM_SetTextIntoBareContainer above.
void BM_PasteThroughEditMenu(benchmark::State& state) {
    Profile& shared = profile();
    QGuiApplication::clipboard()->setText(QString::fromStdString(shared.text));
    for (auto _ : state) {
        state.PauseTiming();
        mSnippet::pSnippetEditMode = false;
        auto* window = snippeteditor::winNewEditSnippet::Create();
        window->activateWindow();
        window->cZ()->view()->setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        snippeteditor::winNewEditSnippet::MenuItem("EditPaste")->trigger();
        QApplication::processEvents();
        state.PauseTiming();
        if (window->cZ()->TheEditor().TextLength() == 0) state.SkipWithError("nothing pasted");
        window->close();
        delete window;
        QApplication::processEvents();
        modExtra::pWinNewEditVisible = false;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteThroughEditMenu)->Unit(benchmark::kMillisecond);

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
