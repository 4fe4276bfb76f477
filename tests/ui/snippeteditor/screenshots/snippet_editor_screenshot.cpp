// Opens the snippet editor in edit mode over a throw-away database, unfolds its details panel
// and saves a picture of it: highlighted C content and an attachment's name in bold. Run under
// Xvfb by scripts/screenshots.
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>

#include "platform/qt/zorvik_application.h"
#include "platform/special_folders.h"
#include "store/m_snippet.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/snippet_storing.h"
#include "support/qt/screenshot_run.h"
#include "ui/snippeteditor/register_openers.h"
#include "ui/snippeteditor/win_new_edit_snippet.h"

namespace fs = std::filesystem;

namespace {

// C source used twice: as the snippet's content, highlighted in the editor, and as the
// attachment's bytes.
constexpr const char* kContent = R"(#include <stdio.h>

/* Reads a whole file into memory. */
static char *read_file(const char *path, long *size)
{
    FILE *file = fopen(path, "rb");
    if (!file)
        return NULL;
    fseek(file, 0, SEEK_END);
    *size = ftell(file);
    rewind(file);
    char *data = malloc(*size + 1);
    fread(data, 1, *size, file);
    data[*size] = '\0';
    fclose(file);
    return data;
}
)";

}  // namespace

int main(int argc, char** argv) {
    platform_qt::ZorvikApplication app(argc, argv);
    // Both the resources folder and the output folder are required; without them the program
    // prints its usage and ends with status 2.
    if (argc < 3) {
        std::fprintf(stderr, "usage: snippet_editor_screenshot <resources> <output folder>\n");
        return 2;
    }
    const testing_support::ScreenshotRun run(argv[2]);

    QTemporaryDir profile;
    const fs::path root = profile.path().toStdString();
    const fs::path resources = argv[1];
    // Points the special folders at the temporary profile and at the given resources, so the real
    // profile is neither read nor written.
    platform::SpecialFolders::SetOverrides(
        {root / "documents", root / "preferences", root / "temporary", resources});
    fs::create_directories(root / "documents" / "Zorvik");
    // The shipped syntax files are copied to where the profile keeps the user's syntaxes.
    fs::copy(resources / "syntaxes", root / "documents" / "Zorvik" / "syntaxes",
             fs::copy_options::recursive);
    fs::create_directories(root / "library");
    // The settings a first start reads, in the fresh profile.
    modSetari::LoadSettings();
    // Once the settings are loaded, the database location is pointed at the profile's library
    // folder.
    modSetari::Setari.LocatieDB = (root / "library").string();
    modBazaDeDate::DBInit();
    SQLiteDatabase& db = *modBazaDeDate::ZorvikDB;
    db.SQLExecute("INSERT INTO tblCategories (Name, DefSyntax) VALUES ('C files', 'C')");

    snippetStoring::SnippetForm form;
    // 1 is the id of the only category, the first row inserted into the fresh table.
    form.catID = 1;
    form.title = "Read a whole file into memory";
    form.content = kContent;
    form.syntax = "C";
    form.tags = "c, files, io";
    form.url = "https://example.org/snippets/read-file";
    form.notes = "The caller frees the data.";
    form.attachedFileName = "read_file.c";
    form.attachedFileContents = kContent;
    snippetStoring::metAdaugaSnippet(form, snippetStoring::CurrentDateTime());

    snippeteditor::RegisterOpeners();
    // Edit mode on snippet 1, the one just stored, so Create fills the form from it.
    mSnippet::Snippet.SnipID = 1;
    mSnippet::pSnippetEditMode = true;
    auto* window = snippeteditor::winNewEditSnippet::Create();
    window->ShowHideSnippetDetails();
    window->activateWindow();

    // Time for the highlighter to colour the lines.
    QTimer::singleShot(1500, [&] { app.exit(run.Save(*window, "snippet-editor.png") ? 0 : 1); });
    // The event loop runs until the timer's exit: status 0 when the picture was saved, 1 when not.
    const int status = platform_qt::ZorvikApplication::exec();
    // The window is deleted before the record set and the database are released.
    delete window;
    modBazaDeDate::rs.reset();
    modBazaDeDate::ZorvikDB.reset();
    return status;
}
