// Opens the advanced search over a throw-away library of a few snippets, one of them with a
// right-to-left override in its name, and saves a picture of it. Run under Xvfb by
// scripts/screenshots.
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "platform/qt/zorvik_application.h"
#include "platform/special_folders.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/snippet_storing.h"
#include "support/qt/screenshot_run.h"
#include "ui/tools/win_z_search.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    platform_qt::ZorvikApplication app(argc, argv);
    // With fewer than two arguments the program prints its usage and exits with 2. argv[1] is the
    // resources folder and argv[2] is the output folder.
    if (argc < 3) {
        std::fprintf(stderr, "usage: advanced_search_screenshot <resources> <output folder>\n");
        return 2;
    }
    const testing_support::ScreenshotRun run(argv[2]);

    // The temporary tree is removed when main returns, after the database has been reset below.
    QTemporaryDir profile;
    const fs::path root = profile.path().toStdString();
    platform::SpecialFolders::SetOverrides(
        {root / "documents", root / "preferences", root / "temporary", argv[1]});
    fs::create_directories(root / "library");
    modSetari::LoadSettings();
    modSetari::Setari.LocatieDB = (root / "library").string();
    modBazaDeDate::DBInit();
    // A single category row is inserted before the snippets, each of which is given catID 1.
    modBazaDeDate::ZorvikDB->SQLExecute(
        "INSERT INTO tblCategories (Name, DefSyntax) VALUES ('Tools', 'None')");
    for (const char* title :
         {"Read a whole file into memory", "Rotate the nightly backups \xE2\x80\xAEhs.txt",
          "Parse the command line options of a small tool with long and short names",
          "Sorted vector"}) {
        snippetStoring::SnippetForm form;
        form.catID = 1;
        form.title = title;
        form.content = "content";
        form.syntax = "None";
        snippetStoring::metAdaugaSnippet(form, snippetStoring::CurrentDateTime());
    }

    tools::winZSearch* window = tools::winZSearch::Instance();
    window->activateWindow();
    // After 800 ms the window is saved. The event loop then exits with 0 on success or 1 on
    // failure, and that becomes the process status.
    QTimer::singleShot(800, [&] { app.exit(run.Save(*window, "advanced-search.png") ? 0 : 1); });
    const int status = platform_qt::ZorvikApplication::exec();
    // The window is deleted before the database is reset.
    delete window;
    modBazaDeDate::ZorvikDB.reset();
    return status;
}
