// Browsing in the main window: selecting snippet after snippet with 30 syntax definition files
// (beside the parse of those files that every selection used to pay, and a selection without
// any file), and filling the list from a "snippet.list" answer of 10,000 favourites (beside
// decoding that answer alone, and adding as many rows to the list alone).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench_library.h"
#include "editor/control/code_editor.h"
#include "editor/syntax/load_syntaxes.h"
#include "platform/debug_output.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/zorvik_application.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/fake_http.h"
#include "support/temp_folders.h"
#include "ui/controls/popup_menu_box.h"
#include "ui/mainwindow/win_main.h"

namespace {

// The library's snippet count: selectLocal takes each row modulo it, so row 205 selects row 5, and
// it reloads the list whenever the row count differs from it.
constexpr int kSnippets = 200;
// BM_ParseThe30DefinitionFiles expects one more popup row than this count, 31 in all.
constexpr int kDefinitionFiles = 30;
// Entries in the generated answer, with ids 100000 to 109999. The same count of rows is added by
// hand in BM_Add10000RowsToTheList.
constexpr int kFavourites = 10000;

// The application, a library of snippets in C and the main window over it.
class Browsing {
public:
    Browsing() {
        // The platform must be set before the application below is constructed, because Qt picks
        // it then.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // These are static because QApplication keeps references to argc and argv, so both must
        // live as long as the application.
        static int argc = 1;
        static char name[] = "browsing_bench";
        static char* argv[] = {name, nullptr};
        static platform_qt::ZorvikApplication app(argc, argv);
        platform::setEventLoop(&eventLoop_);
        platform::setGraphicsSystem(&graphics_);
        platform::setDebugSink([](const std::string&) {});

        // The adjust callback runs before the database opens: highlighting stays on, so each
        // selection looks up a definition, and the clipboard is left untouched.
        SQLiteDatabase& db = bench::OpenNewLibrary(folders_.root() / "library", [] {
            modSetari::Setari.autoClipboard = false;
            modSetari::Setari.disableSyntaxHighlight = false;
        });
        db.SQLExecute("INSERT INTO tblCategories (Name) VALUES ('Work')");
        // All 200 inserts share one transaction, committed below, instead of each INSERT
        // committing on its own.
        db.SQLExecute("begin transaction");
        const std::string body =
            "for (int i = 0; i < n; ++i) {\n    total += values[i] * weight;\n}\n";
        // Each content ends with its own index, so no two snippets are alike; snippet 7 ends with
        // "}\n7".
        for (int i = 0; i < kSnippets; ++i)
            db.SQLExecute(
                "INSERT INTO tblSnippets (CatID, Name, Content, Syntax, DateCreated, "
                "DateLastAccess) VALUES (1, ?, ?, 'C', '2021-05-13 10:00:00', "
                "'2021-05-13 10:00:00')",
                {"Snippet " + std::to_string(i), body + std::to_string(i)});
        db.Commit();

        // Thirty definition files: the shipped ones, then copies under other file names.
        const std::filesystem::path shipped =
            std::filesystem::path(ZORVIK_SOURCE_DIR) / "resources" / "syntaxes";
        // copy_file needs the folder to exist before it can write into it.
        std::filesystem::create_directories(modExtra::SyntaxFolder());
        std::vector<std::filesystem::path> sources;
        for (const auto& entry : std::filesystem::directory_iterator(shipped))
            sources.push_back(entry.path());
        // directory_iterator's order is unspecified, so sorting fixes which shipped file each
        // defNNN.lst copies from run to run.
        std::sort(sources.begin(), sources.end());
        // The index wraps around the shipped files. With n files, def(100+n).lst copies the first
        // file again under a new name.
        for (int i = 0; i < kDefinitionFiles; ++i)
            std::filesystem::copy_file(
                sources[static_cast<std::size_t>(i) % sources.size()],
                modExtra::SyntaxFolder() / ("def" + std::to_string(100 + i) + ".lst"));

        // With all categories selected, LoadSnippets lists the whole library, which the check
        // below counts.
        mSnippet::pCategorieSelectata = mSnippet::kAllCategories;
        mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
        window_ = mainwindow::winMain::Instance();
        mSnippet::LoadSnippets(*window_->lstContinutFolder());
        // The check throws from browsing(), so every benchmark fails on a library that was not
        // listed.
        if (window_->lstContinutFolder()->RowCount() != kSnippets)
            throw std::runtime_error("The snippets were not listed.");
    }

    mainwindow::winMain& window() { return *window_; }
    testing_support::FakeHttp& http() { return http_; }
    std::filesystem::path emptyFolder() const { return folders_.root() / "nothing"; }

private:
    testing_support::TempFolders folders_;
    testing_support::FakeDialogs dialogs_;
    testing_support::FakeClipboard clipboard_;
    // It records each request, which BM_FillListFrom10000Favourites answers by its index.
    testing_support::FakeHttp http_;
    platform_qt::QtEventLoop eventLoop_;
    platform_qt::QtGraphicsSystem graphics_;
    mainwindow::winMain* window_ = nullptr;
};

// The object is built on the first call, by whichever benchmark runs first, and is then shared.
// Each benchmark therefore sees the list and settings the earlier ones left behind.
Browsing& browsing() {
    static Browsing shared;
    return shared;
}

// The list is reloaded when an earlier benchmark left a different row count, such as 10,000
// favourites or an emptied list.
void selectLocal(Browsing& b, int row) {
    mSnippet::pCategorieSelectata = mSnippet::kAllCategories;
    mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
    if (b.window().lstContinutFolder()->RowCount() != kSnippets)
        mSnippet::LoadSnippets(*b.window().lstContinutFolder());
    b.window().lstContinutFolder()->SetListIndex(row % kSnippets);
}

// Selecting one snippet after another, each in the syntax "C", with 30 definition files.
void BM_SelectSnippet30Definitions(benchmark::State& state) {
    Browsing& b = browsing();
    int row = 0;
    // row++ means no two consecutive iterations select the same row.
    for (auto _ : state) selectLocal(b, row++);
    // If no definition was found for "C", the run is marked as an error rather than timing a
    // viewer without highlighting.
    if (!b.window().cZ()->TheEditor().SyntaxDefinition()) state.SkipWithError("no definition");
}
BENCHMARK(BM_SelectSnippet30Definitions)->Unit(benchmark::kMillisecond);

// Baseline: parsing the 30 files, as every selection did when nothing was kept.
void BM_ParseThe30DefinitionFiles(benchmark::State& state) {
    // Called only to build the shared setup, which includes the 30 files in the syntax folder.
    browsing();
    controls::PopupMenuBox popup;
    for (auto _ : state) {
        modExtra::LoadSyntaxes(popup);
        benchmark::DoNotOptimize(popup.RowCount());
    }
    if (popup.RowCount() != kDefinitionFiles + 1) state.SkipWithError("files did not load");
}
BENCHMARK(BM_ParseThe30DefinitionFiles)->Unit(benchmark::kMillisecond);

// Floor: the same selections with highlighting disabled, so no definition file is looked at.
void BM_SelectSnippetNoDefinitions(benchmark::State& state) {
    Browsing& b = browsing();
    // The setting is restored afterwards so that later benchmarks highlight again.
    modSetari::Setari.disableSyntaxHighlight = true;
    int row = 0;
    for (auto _ : state) selectLocal(b, row++);
    modSetari::Setari.disableSyntaxHighlight = false;
}
BENCHMARK(BM_SelectSnippetNoDefinitions)->Unit(benchmark::kMillisecond);

std::string favouritesAnswer() {
    // The answer is built once, outside the timing. Each of its structs holds an id, a title
    // containing "&amp;amp;", and a language.
    std::string xml = "<?xml version=\"1.0\"?><methodResponse><params><param><value><array><data>";
    for (int i = 0; i < kFavourites; ++i)
        xml += "<value><struct><member><name>id</name><value><string>" +
               std::to_string(100000 + i) +
               "</string></value></member><member><name>title</name><value><string>Snippet " +
               std::to_string(i) +
               " &amp;amp; more</string></value></member><member><name>language</name><value>"
               "<string>PHP</string></value></member></struct></value>";
    xml += "</data></array></value></param></params></methodResponse>";
    return xml;
}

// A "snippet.list" answer of 10,000 favourites from its arrival to the filled list.
void BM_FillListFrom10000Favourites(benchmark::State& state) {
    Browsing& b = browsing();
    const std::string answer = favouritesAnswer();
    // With the favourites category selected, LoadSnippets sends a "snippet.list" request instead
    // of reading the library.
    mSnippet::pCategorieSelectata = mSnippet::kSnipplrFavorites;
    mSnippet::pIDCategorieSelectata = mSnippet::kSnipplrFavoritesTag;
    for (auto _ : state) {
        state.PauseTiming();
        // Sending the request is kept out of the time. Only the handling of the answer to the last
        // recorded request is timed.
        mSnippet::LoadSnippets(*b.window().lstContinutFolder());
        const std::size_t request = b.http().requests.size() - 1;
        state.ResumeTiming();
        b.http().Answer(request, 200, answer);
    }
    // The check runs once, after the loop, on the rows left by the last answer.
    if (b.window().lstContinutFolder()->RowCount() != kFavourites)
        state.SkipWithError("the favourites were not listed");
    // Only the category globals are restored here. The next selectLocal reloads the list because
    // it still holds 10,000 rows.
    mSnippet::pCategorieSelectata = mSnippet::kAllCategories;
    mSnippet::pIDCategorieSelectata = mSnippet::kAllCategoriesTag;
}
BENCHMARK(BM_FillListFrom10000Favourites)->Unit(benchmark::kMillisecond);

// Baseline: decoding the answer alone.
void BM_Decode10000FavouritesAnswer(benchmark::State& state) {
    browsing();
    const std::string answer = favouritesAnswer();
    // The client is made once, and each iteration decodes the same answer.
    XMLRPC::Client client;
    for (auto _ : state) benchmark::DoNotOptimize(client.ProcessResponse(answer));
}
BENCHMARK(BM_Decode10000FavouritesAnswer)->Unit(benchmark::kMillisecond);

// Baseline: adding 10,000 rows of three cells to the list alone.
void BM_Add10000RowsToTheList(benchmark::State& state) {
    Browsing& b = browsing();
    controls::ZListbox& list = *b.window().lstContinutFolder();
    for (auto _ : state) {
        // Clearing the list is timed too, so every iteration starts from an empty list.
        list.DeleteAllRows();
        for (int i = 0; i < kFavourites; ++i) {
            list.AddRow("");
            list.SetCellText(i, 0, std::to_string(100000 + i));
            list.SetCellText(i, 1, "Snippet & more");
            list.SetCellText(i, 2, "PHP");
            list.SetRowTag(i, mSnippet::kOnlineSnippetRow);
        }
    }
    // The list is left empty, which makes the next selectLocal reload the 200 snippets.
    list.DeleteAllRows();
}
BENCHMARK(BM_Add10000RowsToTheList)->Unit(benchmark::kMillisecond);

}  // namespace
