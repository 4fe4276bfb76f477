// Shows the main window's category tree with an expanded row, then the new- and modify-category
// dialogs and the smart-category window, and saves a picture of each. Run under Xvfb by
// scripts/screenshots.
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "editor/control/code_editor.h"
#include "platform/debug_output.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_graphics.h"
#include "platform/qt/zorvik_application.h"
#include "platform/special_folders.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/stored_text.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/temp_folders.h"
#include "ui/mainwindow/win_edit_category.h"
#include "ui/mainwindow/win_main.h"
#include "ui/mainwindow/win_new_category.h"
#include "ui/mainwindow/win_smart_category.h"

namespace {

// Runs a local event loop for the time given, so that timers, layouts and painting go on; a plain
// sleep would stop them.
void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits 400 ms so the window is drawn, then grabs it from the screen by its window id. If that
// gives a null pixmap, it falls back to the widget rendering itself. The outcome is printed, and
// true is returned only when the file was written.
bool save(QWidget& window, const QString& file) {
    wait(400);
    QPixmap shot = window.screen()->grabWindow(window.winId());
    if (shot.isNull()) shot = window.grab();
    const bool saved = shot.save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", file.toLocal8Bit().constData());
    return saved;
}

// The name goes through metSaveSAFESQL. A parent of 0 or less is stored as NULL, which makes a
// top-level category. The new row id from last_insert_rowid is returned so that it can be passed
// as the parent of the next category.
std::int64_t addCategory(const std::string& name, std::int64_t parent, const char* syntax) {
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax, sID) VALUES (?, ?, ?)",
                  {modBazaDeDate::metSaveSAFESQL(name), std::string(syntax),
                   parent > 0 ? SqlValue(parent) : SqlValue()});
    return db.SQLSelect("SELECT last_insert_rowid()")->IdxField(1).Int64Value();
}

void addSnippet(std::int64_t category, const std::string& title) {
    modBazaDeDate::ZorvikDB->SQLExecute(
        "INSERT INTO tblSnippets (CatID, Name, Content, DateCreated, DateLastAccess) VALUES (?, "
        "?, 'text', '2021-05-14 10:00:00', '2021-05-14 10:00:00')",
        {category, title});
}

}  // namespace

int main(int argc, char** argv) {
    // The application is created before the argument check, and exit code 2 means the usage was
    // wrong.
    platform_qt::ZorvikApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: categories_screenshots <resources folder> <output folder>\n");
        return 2;
    }
    testing_support::TempFolders folders;
    const std::filesystem::path resources(argv[1]);
    // Documents, preferences and temporary files go to temporary folders, and the syntaxes are
    // copied into the documents folder, so the run uses none of the user's files.
    platform::SpecialFolders::SetOverrides(
        {folders.documents(), folders.preferences(), folders.temporary(), resources});
    std::filesystem::create_directories(folders.documents() / "Zorvik");
    std::filesystem::copy(resources / "syntaxes", folders.documents() / "Zorvik" / "syntaxes",
                          std::filesystem::copy_options::recursive);
    platform_qt::QtEventLoop eventLoop;
    platform::setEventLoop(&eventLoop);
    platform_qt::QtGraphicsSystem graphics;
    platform::setGraphicsSystem(&graphics);
    platform::setDebugSink([](const std::string&) {});
    // The fake dialogs and clipboard answer in place of real ones, so no dialog blocks the
    // unattended run.
    testing_support::FakeDialogs dialogs;
    testing_support::FakeClipboard clipboard;
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    VellEasyPrefs::InitPrefFile();
    modSetari::LoadSettings();
    modSetari::Setari.silentUpdate = false;
    modSetari::Setari.SnipplrApi = "key";
    const std::filesystem::path library = folders.root() / "library";
    std::filesystem::create_directories(library);
    // The library location is set before DBInit, so the database is created in the temporary
    // folder.
    modSetari::Setari.LocatieDB = library.string();
    modBazaDeDate::DBInit();

    addCategory("Bash", 0, "Bash");
    // "C++ snippets" gets "Containers" and "Files" beneath it, and "Files" gets "Paths", giving
    // the tree three levels.
    const std::int64_t cpp = addCategory("C++ snippets", 0, "C");
    const std::int64_t containers = addCategory("Containers", cpp, "C");
    const std::int64_t files = addCategory("Files", cpp, "C");
    addCategory("Paths", files, "C");
    addCategory("Bob's tools", 0, "None");
    addCategory("Python", 0, "Python");
    addCategory("SQL", 0, "SQL");
    for (const char* title : {"Erase while iterating", "Map with a default", "Sorted vector"})
        addSnippet(containers, title);

    mainwindow::winMain* window = mainwindow::winMain::Instance();
    wait(300);
    controls::ZListbox& tree = *window->lstCategorii();
    tree.SetExpanded(2, true);
    for (int row = 0; row < tree.RowCount(); ++row)
        if (tree.CellText(row, 0) == "Containers") tree.SetListIndex(row);
    bool saved = save(*window, output + "/category-tree.png");

    QWidget* dialog = mainwindow::winNewCategory::ShowWithin(window);
    saved = save(*dialog, output + "/new-category.png") && saved;
    dialog->close();

    dialog = mainwindow::winEditCategory::ShowWithin(window, files);
    // The modify dialog can come back null; that counts as a failed picture and not a crash.
    if (dialog) {
        saved = save(*dialog, output + "/modify-category.png") && saved;
        dialog->close();
    } else {
        saved = false;
    }

    // The main window at its smallest and over the whole screen, a shell snippet with an
    // attachment selected, so that every button of the details panel shows.
    modBazaDeDate::ZorvikDB->SQLExecute(
        "INSERT INTO tblSnippets (CatID, Name, Content, Tags, Url, ShellAppContent, "
        "AttachedFileName, AttachedFileContent, DateCreated, DateLastAccess) VALUES (?, ?, ?, "
        "'backup cron', 'https://example.org/backups', ?, 'rotate.sh', x'23210A', "
        "'2021-05-14 10:00:00', '2021-05-14 10:00:00')",
        {containers, std::string("Rotate the nightly backups \xE2\x80\xAEhs.txt"),
         std::string("for f in *.gz; do\n    echo \"$f\"\ndone\n"),
         modBazaDeDate::EncodeHex("ls -l")});
    for (int row = 0; row < tree.RowCount(); ++row)
        if (tree.CellText(row, 0) == "Containers") {
            // Clearing the selection first makes the reselection a real change, so the list is
            // refilled with the snippet inserted after it was first listed.
            tree.SetListIndex(-1);
            tree.SetListIndex(row);
        }
    controls::ZListbox& list = *window->lstContinutFolder();
    for (int row = 0; row < list.RowCount(); ++row)
        if (list.CellText(row, 1).rfind("Rotate", 0) == 0) list.SetListIndex(row);
    window->resize(window->minimumSize());
    saved = save(*window, output + "/main-window-smallest.png") && saved;
    window->setGeometry(window->screen()->availableGeometry());
    saved = save(*window, output + "/main-window-maximised.png") && saved;

    // A word of the shown snippet selected in the viewer, the keyboard then in the search field.
    CodeEditor& viewer = window->cZ()->TheEditor();
    viewer.SetSelStart(9);  // "*.gz"
    viewer.SetSelLength(4);
    // The focus moves to the search field so that the viewer's selection is drawn as it is without
    // focus.
    window->txtSearchField()->setFocus(Qt::OtherFocusReason);
    saved = save(*window, output + "/viewer-unfocused-selection.png") && saved;

    window->_FileNewSmartCategory_Action();
    // The smart-category window is found as a child of the main window; if none is found, no
    // picture is taken and it does not count as a failure.
    if (auto* smart = window->findChild<mainwindow::winSmartCategory*>()) {
        saved = save(*smart, output + "/smart-category.png") && saved;
        smart->close();
    }
    wait(100);
    // The window is deleted before the database is closed, and the graphics and event loop are
    // cleared last. Exit code 1 means at least one picture was not saved.
    delete window;
    modBazaDeDate::DBClose();
    modBazaDeDate::ZorvikDB.reset();
    platform::setGraphicsSystem(nullptr);
    platform::setEventLoop(nullptr);
    return saved ? 0 : 1;
}
