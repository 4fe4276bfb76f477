// Shows the preferences window on each of its pages, the about box and the update notes, and
// saves a picture of each. Run under Xvfb by scripts/screenshots.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>
#include <filesystem>

#include "platform/http.h"
#include "platform/qt/qt_graphics.h"
#include "platform/special_folders.h"
#include "store/mod_setari.h"
#include "ui/tools/win_about.h"
#include "ui/tools/win_preferences.h"
#include "ui/tools/win_update.h"

namespace {

// Answers the release notes at once with a sample page, so no network is needed.
class SampleNotes : public platform::Http {
public:
    // Start calls pageReceived before it returns, so the requester gets the sample page without
    // waiting. Returning nullptr leaves no call object to keep or cancel.
    std::shared_ptr<platform::HttpCall> Start(const platform::HttpRequest& request,
                                              platform::HttpEvents events) override {
        platform::HttpResponse page;
        page.url = request.url;
        page.status = 200;
        page.body =
            "<h2>Zorvik 2021.6</h2><ul><li>Advanced search lists results while you type.</li>"
            "<li>Shell snippets show their output as it arrives.</li>"
            "<li>Preferences keep the selected category after OK.</li></ul>"
            "<p><a href=\"https://www.zorvik.com/changes\">All changes</a></p>";
        // Events with no pageReceived handler receive nothing.
        if (events.pageReceived) events.pageReceived(page);
        return nullptr;
    }
};

// Shows and raises the window, then waits 300 ms so it can paint before it is grabbed and saved as
// folder/name. On failure it prints the path to stderr and returns false instead of stopping, so
// the remaining pictures are still taken.
bool save(QWidget& window, const QString& folder, const char* name) {
    window.show();
    window.raise();
    QTest::qWait(300);
    const QString file = folder + "/" + name;
    if (window.grab().save(file)) return true;
    std::fprintf(stderr, "could not save %s\n", file.toLocal8Bit().constData());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: preferences_screenshots <resources folder> <output folder>\n");
        return 2;
    }
    platform::FolderOverrides overrides;
    overrides.resources = std::filesystem::path(argv[1]);
    // Nothing is read from or written to the real preferences.
    overrides.preferences = std::filesystem::temp_directory_path() / "zorvik-screenshots";
    platform::SpecialFolders::SetOverrides(overrides);
    // The graphics system and the HTTP fake are locals registered by address. Both are
    // unregistered at the end of main, before they go out of scope.
    platform_qt::QtGraphicsSystem graphics;
    platform::setGraphicsSystem(&graphics);
    SampleNotes notes;
    platform::setHttp(&notes);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(output);

    // Fixed settings values make each picture show the same content on every run.
    modSetari::Setari.LocatieDB = "/home/ana/Documents/Zorvik";
    // dbFolder is given the same value as LocatieDB.
    modSetari::dbFolder = modSetari::Setari.LocatieDB;
    modSetari::Setari.EditorFont = "DejaVu Sans Mono";
    modSetari::Setari.editorFontSize = 12;
    modSetari::Setari.autoClipboard = true;
    modSetari::Setari.sortType = true;
    modSetari::Setari.silentUpdate = true;
    modSetari::Setari.enableActiveEdges = true;
    modSetari::Setari.activeEdgeMargin = 5;
    modSetari::Setari.closeToTray = true;
    modSetari::Setari.alwaysOnTop = true;

    bool saved = true;
    tools::winPreferences* preferences = tools::winPreferences::Instance();
    controls::preferencesToolbar* bar = preferences->preferencesToolbar1();
    // Each pair holds a toolbar action and the file name for its page. Triggering the action
    // switches the page before the picture is saved.
    const std::pair<QAction*, const char*> pages[] = {
        {bar->GeneralButton, "preferences-general.png"},
        {bar->OtherSettingsButton, "preferences-other-settings.png"},
        {bar->WinSettingsButton, "preferences-winos-only.png"},
    };
    for (const auto& [button, name] : pages) {
        button->trigger();
        // save is called before the && so that a failed page does not skip the later ones. Any
        // failure leaves saved false, and main then returns 1.
        saved = save(*preferences, output, name) && saved;
    }
    // The preferences window is closed before the about box and update notes are shown.
    preferences->close();
    saved = save(*tools::winAbout::Instance(), output, "about.png") && saved;
    saved = save(*tools::winUpdate::Instance(), output, "update-notes.png") && saved;

    platform::setHttp(nullptr);
    platform::setGraphicsSystem(nullptr);
    return saved ? 0 : 1;
}
