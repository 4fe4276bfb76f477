/*
 * Drives the application's start-up and shutdown against a temporary profile, with dialogs,
 * clipboard, HTTP and screen replaced by fakes and the shift key and tray availability read from
 * fixture fields. Tests either call Event_Open and Event_Close directly or run the real loop
 * through Run, scheduling user steps with whenReady so they fire only once the window they need is
 * up. TearDown closes the program unless a test marked it closed, then drops windows, database
 * handles and analytics, and stamps the version as beta again. Checks read the preferences file
 * left on disk and the boxes the fake dialogs recorded.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <system_error>

#include "app/app.h"
#include "net/app_analytics.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/fake_http.h"
#include "support/fake_screen.h"
#include "support/qt/close_windows.h"
#include "support/qt/eventually.h"
#include "support/temp_folders.h"
#include "ui/controls/cls_system_tray.h"
#include "ui/mainwindow/win_main.h"
#include "ui/mainwindow/win_welcome.h"
#include "ui/mainwindow/window_fixture.h"
#include "ui/tools/up_down_arrows.h"
#include "ui/tools/win_preferences.h"

namespace {

using mainwindow::winMain;
using mainwindow::winWelcome;

// Dialogs whose quit really ends the running loop, as the toolkit's do.
class QuittingDialogs : public testing_support::FakeDialogs {
protected:
    // The base keeps its own record of the request. The queued quit is what makes Run return, once
    // control is back in the loop after the current event.
    void RequestQuit() override {
        FakeDialogs::RequestQuit();
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }
};

// Runs the step from the event loop once the program is ready for it, however long a busy
// machine takes to get there. A wait that never ends, or a step that fails, quits the loop so
// that Run returns and the test reports it.
void whenReady(std::function<bool()> ready, std::function<void()> step) {
    // Parented to the application so that it outlives this call. It is released with deleteLater
    // once it has run its step or given up.
    auto* poll = new QTimer(QCoreApplication::instance());
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, ready, step] {
        const bool isReady = ready();
        // Polls every 10 ms for up to 60 s. For example, a window shown after 250 ms gets its step
        // on about the 25th tick.
        if (!isReady && waited->elapsed() < 60000) return;
        poll->stop();
        poll->deleteLater();
        if (isReady)
            step();
        else
            ADD_FAILURE() << "the program never got ready for the step";
        // Quits only on a time-out or a fatal failure. Otherwise the step itself is expected to
        // end the program, for example through a menu's quit.
        if (!isReady || ::testing::Test::HasFatalFailure()) QCoreApplication::quit();
    });
    poll->start(10);
}

// Ready test for steps that use the main window's menus: a window must both exist and be visible.
bool mainWindowShown() {
    return winMain::Existing() && winMain::Existing()->isVisible();
}

// A missing file yields an empty string rather than an error, because nothing can be streamed from
// a buffer that was never opened.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartUp : public ::testing::Test {
protected:
    // Clears the preference tables and the in-memory settings that an earlier test may have left.
    // It also routes the shift and tray queries and the debug output to this fixture, so each test
    // sets them through its fields.
    void SetUp() override {
        testing_support::UseShippedResources(folders);
        VellEasyPrefs::prefNames.clear();
        VellEasyPrefs::prefItems.clear();
        modSetari::Setari = {};
        app().shiftHeld = [this] { return shift; };
        app().trayAvailable = [this] { return tray; };
        platform::setDebugSink([this](const std::string& line) { debug.push_back(line); });
        library = folders.root() / "library";
    }

    void TearDown() override {
        // A test that has already shut the program down sets closed, so Event_Close runs at most
        // once per test.
        if (!closed) app().Event_Close();
        testing_support::DeleteTopLevelWindows();
        modBazaDeDate::rs.reset();
        modBazaDeDate::ZorvikDB.reset();
        AppAnalytics::Destroy();
        // Some tests stamp the build's own version. This puts back the beta stamp before the next
        // test.
        DebugTools::SetCurrentAppVersion(beta());
        platform::setDebugSink({});
    }

    static App& app() { return *static_cast<App*>(QCoreApplication::instance()); }
    // A copy of the build's version with only its stage changed to beta.
    static DebugTools::AppVersionData beta() {
        DebugTools::AppVersionData version = DebugTools::BuildVersion();
        version.stageCode = DebugTools::kStageBeta;
        return version;
    }

    std::filesystem::path prefsFile() const {
        return folders.preferences() / "Zorvik" / "Zorvik.ini";
    }
    // A preferences file naming the library folder, which exists when asked.
    void StoreLocation(bool folderExists) {
        // The file names only the location and silentUpdate=false. Whatever else the tests later
        // find in it was written by the program.
        if (folderExists) std::filesystem::create_directories(library);
        std::filesystem::create_directories(prefsFile().parent_path());
        std::ofstream(prefsFile()) << "dbLocation=" << library.string() << "\nsilentUpdate=false\n";
    }
    // Marks the program as shut so that TearDown does not close it a second time.
    void Close() {
        app().Event_Close();
        closed = true;
    }

    testing_support::TempFolders folders;
    QuittingDialogs dialogs;
    testing_support::FakeClipboard clipboard;
    testing_support::FakeHttp http;
    testing_support::FakeScreen screen;
    std::vector<std::string> debug;
    std::filesystem::path library;
    bool shift = false;
    bool tray = false;
    bool closed = false;
};

// Both cases must stop at the welcome window with no database opened and no file made. The first
// is a profile with no stored location; the second has a stored location that is ignored because
// shift is held.
TEST_F(StartUp, AFreshProfileOrShiftShowsTheFirstRunWindowWithoutADatabase) {
    struct Case {
        bool storedLocation;
        bool shiftHeld;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        if (c.storedLocation) StoreLocation(true);
        shift = c.shiftHeld;
        app().Event_Open();
        EXPECT_NE(winWelcome::Existing(), nullptr);
        EXPECT_EQ(winMain::Existing(), nullptr);
        EXPECT_EQ(modBazaDeDate::ZorvikDB, nullptr);
        EXPECT_FALSE(std::filesystem::exists(library / "zk2.db"));
        // Deleting the window lets the next round see Existing() as null again.
        delete winWelcome::Existing();
    }
}

// The tray stays false, as the fixture sets it. Start-up then shows no box, and closing the last
// window does not quit the program.
TEST_F(StartUp, ADesktopWithoutATrayStartsWithoutABox) {
    app().Event_Open();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(winWelcome::Existing(), nullptr);
    EXPECT_FALSE(mainwindow::trayIconShown);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

// The preferences name a folder that was never made. The program reports it in exactly one box and
// falls back to the welcome window with no database.
TEST_F(StartUp, ADeletedFolderIsReportedBeforeTheFirstRunWindow) {
    tray = true;
    StoreLocation(false);
    app().Event_Open();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "The database file couldn't be found at the previous set location. Press OK and "
              "select a new location.");
    EXPECT_NE(winWelcome::Existing(), nullptr);
    EXPECT_EQ(modBazaDeDate::ZorvikDB, nullptr);
}

TEST_F(StartUp, AnExistingFolderOpensTheEncryptedDatabaseAndTheMainWindow) {
    // Stamping the build's own version rather than beta keeps the title plain.
    DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
    tray = true;
    StoreLocation(true);
    app().Event_Open();
    ASSERT_NE(modBazaDeDate::ZorvikDB, nullptr);
    EXPECT_TRUE(modBazaDeDate::ZorvikDB->IsConnected());
    ASSERT_TRUE(std::filesystem::exists(library / "zk2.db"));
    // The file must not start with the plain SQLite header, which shows that its pages are not
    // stored as clear text.
    EXPECT_NE(readFile(library / "zk2.db").substr(0, 15), "SQLite format 3");
    winMain* window = winMain::Existing();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Zorvik");
    EXPECT_EQ(window->ContentSize(), QSize(1001, 658));
    ASSERT_NE(app().TrayIcon(), nullptr);
    EXPECT_EQ(app().TrayIcon()->toolTip().toStdString(), "Zorvik 2021.5.433");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StartUp, FirstRunContinueWritesTheLocationFirst) {
    std::filesystem::create_directories(folders.documents());
    app().Event_Open();
    ASSERT_NE(winWelcome::Existing(), nullptr);
    // Continue on the welcome window ends by throwing a quit request out of the action. Close then
    // finishes the shutdown that the loop would have done.
    EXPECT_THROW(winWelcome::Existing()->btnOK_Action(), platform::QuitRequested);
    Close();
    const std::string written = readFile(prefsFile());
    // rfind at position 0 returning 0 means the text starts with this line, so dbLocation must be
    // the first entry written.
    EXPECT_EQ(written.rfind("dbLocation=" + folders.documents().string() + "\n", 0), 0u) << written;
    EXPECT_NE(written.find("\nactiveEdgeMargin=0\n"), std::string::npos);
}

TEST_F(StartUp, AQuitFromTheMainWindowStoresEverythingAndExitsZero) {
    StoreLocation(true);
    // The step triggers the menu's quit. Status 0, a disconnected database and every listed key
    // being present show that a full save ran.
    whenReady(mainWindowShown, [] { winMain::Existing()->MenuItem("FileQuit")->trigger(); });
    const int status = app().Run();
    // Run has already ended the program, so TearDown must not close it again.
    closed = true;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(winMain::Existing(), nullptr);
    EXPECT_FALSE(modBazaDeDate::ZorvikDB && modBazaDeDate::ZorvikDB->IsConnected());
    const std::string written = readFile(prefsFile());
    EXPECT_NE(written.find("\nmainPos="), std::string::npos) << written;
    for (const char* key :
         {"activeEdgeMargin", "autoClipboard", "autoCloseBrackets", "disableSyntaxHighlight",
          "editorFontName", "editorFontIndex", "editorFontSize", "enableActiveEdges",
          "enableGlobalHotkeys", "dbLocation", "closeToTray", "alwaysOnTop", "sortType",
          "silentUpdate", "snipplrApiKey", "infoPanelExpanded"})
        EXPECT_NE(written.find(std::string(key) + "="), std::string::npos) << key;
    // A beta build checks for updates again next time.
    EXPECT_NE(written.find("silentUpdate=true\n"), std::string::npos);
}

// Resets the location in preferences and confirms with OK. One box announces the close, and the
// stored location becomes the folder that holds the preferences file.
TEST_F(StartUp, PreferencesOkAfterTheResetButtonEndsTheProgramWithTheNewLocationStored) {
    tray = true;
    StoreLocation(true);
    whenReady(mainWindowShown, [] {
        winMain::Existing()->MenuItem("mnuPreferences")->trigger();
        tools::winPreferences* preferences = tools::winPreferences::Existing();
        ASSERT_NE(preferences, nullptr);
        preferences->btnResetLocatieDB_Action();
        QTest::mouseClick(preferences->OKCancelControl1()->LeftButton(), Qt::LeftButton);
    });
    const int status = app().Run();
    closed = true;
    EXPECT_EQ(status, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Zorvik will now close to apply the new database location at the next start-up.");
    const std::string written = readFile(prefsFile());
    const std::string reset = (folders.preferences() / "Zorvik").string();
    EXPECT_NE(written.find("dbLocation=" + reset + "\n"), std::string::npos) << written;
}

TEST_F(StartUp, TheMainWindowOfABetaBuildSaysSo) {
    StoreLocation(true);
    app().Event_Open();
    ASSERT_NE(winMain::Existing(), nullptr);
    EXPECT_EQ(winMain::Existing()->windowTitle().toStdString(), "Zorvik Beta 2021.5.433");
}

// An exception thrown from a timer callback must not end the loop. The later timer still fires,
// the debug sink gets a report naming the type, and an analytics hit carries the same name.
TEST_F(StartUp, AnEscapedExceptionIsReportedAndTheProgramGoesOn) {
    // No start-up ran: nothing to shut down.
    closed = true;
    AppAnalytics::Create();
    bool later = false;
    QTimer::singleShot(0, [] { throw std::out_of_range("boom"); });
    QTimer::singleShot(10, [&later] { later = true; });
    ASSERT_EVENTUALLY(later);
    const std::string report = "UnhandledException\nstd::out_of_range\n\n";
    EXPECT_NE(std::find(debug.begin(), debug.end(), report), debug.end());
    ASSERT_FALSE(http.requests.empty());
    EXPECT_NE(http.requests.back()->request.body.find("App.UnhandledException"), std::string::npos);
    // The type name appears URL-encoded in the body, with each colon as %3A.
    EXPECT_NE(http.requests.back()->request.body.find("std%3A%3Aout_of_range"), std::string::npos);
}

TEST_F(StartUp, ClosingToTheTrayKeepsTheProgramAndATrayClickReopens) {
    tray = true;
    StoreLocation(true);
    app().Event_Open();
    // Set once the program is open, so that closing the window below goes to the tray instead of
    // quitting.
    modSetari::Setari.closeToTray = true;
    winMain* window = winMain::Existing();
    ASSERT_NE(window, nullptr);
    // With Existing() null after the close, the tray click has to build the window anew, and it
    // must come back at this position.
    window->setGeometry(140, 90, 800, 500);
    QApplication::processEvents();
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.quitRequests, 0);
    EXPECT_EQ(winMain::Existing(), nullptr);
    app().TrayIcon()->Action(controls::clsSystemTray::LeftClick);
    ASSERT_NE(winMain::Existing(), nullptr);
    EXPECT_EQ(winMain::Existing()->geometry().topLeft(), QPoint(140, 90));
}

// The message the C++ library gives for an error code, which the boxes are expected to repeat as
// their explanation.
std::string reason(std::errc code) {
    return std::make_error_code(code).message();
}

// The program starts on the settings it has in memory and quits cleanly, saying at each end
// which file it could not use and why.
TEST_F(StartUp, APreferencesFileThatCannotBeWrittenIsReportedAtStartAndQuit) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> make;
        const char* atStart;  // "read" or "written"
        std::errc startReason, quitReason;
        bool needsAUserAccount;  // the superuser writes in a read-only folder all the same
    };
    // Each case makes the preferences path unusable in its own way. A folder in the file's place
    // already fails at the first read; the others fail only when the file is written.
    const Case cases[] = {
        {"a dangling link that leads back to itself",
         [](const fs::path& file) { fs::create_symlink(file.filename(), file); }, "written",
         std::errc::too_many_symbolic_link_levels, std::errc::too_many_symbolic_link_levels, false},
        {"a link into a missing folder",
         [](const fs::path& file) { fs::create_symlink(fs::path("nowhere") / "Zorvik.ini", file); },
         "written", std::errc::no_such_file_or_directory, std::errc::no_such_file_or_directory,
         false},
        {"a read-only folder",
         [](const fs::path& file) { ::chmod(file.parent_path().c_str(), 0500); }, "written",
         std::errc::permission_denied, std::errc::permission_denied, true},
        {"a folder in the file's place", [](const fs::path& file) { fs::create_directory(file); },
         "read", std::errc::is_a_directory, std::errc::is_a_directory, false},
    };
    tray = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAUserAccount && ::geteuid() == 0) continue;
        fs::create_directories(prefsFile().parent_path());
        c.make(prefsFile());
        dialogs.shown.clear();
        debug.clear();

        bool welcomed = false;
        // The step checks the start-up box while the welcome window is up, then ends the run.
        whenReady([] { return winWelcome::Existing() != nullptr; },
                  [&] {
                      winWelcome* window = winWelcome::Existing();
                      welcomed = window != nullptr;
                      EXPECT_EQ(dialogs.shown.size(), 1u);
                      if (!dialogs.shown.empty()) {
                          EXPECT_EQ(dialogs.shown[0].message,
                                    std::string("The preferences file could not be ") + c.atStart +
                                        ": " + prefsFile().string());
                          const bool unread = std::string(c.atStart) == "read";
                          EXPECT_EQ(
                              dialogs.shown[0].explanation,
                              reason(c.startReason) +
                                  (unread ? std::string(platform::EndOfLine) +
                                                "The settings of this session are kept in memory "
                                                "only: the file is left as it is."
                                          : ""));
                      }
                      // The settings in memory serve this run.
                      EXPECT_EQ(modSetari::Setari.editorFontSize, 12);
                      // Closing the welcome window ends the run. Quitting directly covers a window
                      // that is already gone, so that Run still returns.
                      if (window)
                          window->close();
                      else
                          QCoreApplication::quit();
                  });
        const int status = app().Run();
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(welcomed);
        // A file that could not be read is left as it was: nothing is written over it.
        if (std::string(c.atStart) == "read") {
            EXPECT_EQ(dialogs.shown.size(), 1u);
            EXPECT_TRUE(fs::is_directory(prefsFile()));
        } else if (dialogs.shown.size() == 2u) {
            EXPECT_EQ(dialogs.shown[1].message,
                      "The preferences file could not be written: " + prefsFile().string());
            EXPECT_EQ(dialogs.shown[1].explanation, reason(c.quitReason));
        } else {
            ADD_FAILURE() << dialogs.shown.size() << " boxes, not 2";
        }
        // "nhandled" matches both "Unhandled" and "unhandled", so no exception may have escaped in
        // either spelling.
        for (const std::string& line : debug)
            EXPECT_EQ(line.find("nhandled"), std::string::npos) << line;

        ::chmod(prefsFile().parent_path().c_str(), 0700);
        // Removes the folder so the next case builds its path afresh. The chmod just before it
        // gives back write access to a read-only folder so that it can be removed.
        fs::remove_all(prefsFile().parent_path());
        modSetari::Setari = {};
    }
    closed = true;
}

// A logout or a closed terminal ends the program as File > Exit does: what a normal quit
// writes reaches the file.
TEST_F(StartUp, TerminationSignalsQuitLikeFileExit) {
    tray = true;
    StoreLocation(true);
    // Each signal must quit as File > Exit does. The font size raised by one to 13 in preferences
    // must reach the file together with the window position, and no box may appear.
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        whenReady(mainWindowShown, [signal] {
            winMain::Existing()->MenuItem("mnuPreferences")->trigger();
            tools::winPreferences* preferences = tools::winPreferences::Existing();
            ASSERT_NE(preferences, nullptr);
            preferences->EditorFontSizeUpDownArrows()->UpButton()->click();
            ::kill(::getpid(), signal);
        });
        const int status = app().Run();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(winMain::Existing(), nullptr);
        const std::string written = readFile(prefsFile());
        EXPECT_NE(written.find("editorFontSize=13\n"), std::string::npos) << written;
        EXPECT_NE(written.find("\nmainPos="), std::string::npos) << written;
        EXPECT_TRUE(dialogs.shown.empty());
        // The next round starts from the file as this one left it.
        modSetari::Setari = {};
        testing_support::DeleteTopLevelWindows();
        std::ofstream(prefsFile()) << "dbLocation=" << library.string() << "\n";
    }
    closed = true;
}

// The close writes the preferences before its own hit goes out: the id must be in the file
// all the same, so that the next run sends it again.
TEST_F(StartUp, EveryRunSendsTheSameAnalyticsClientId) {
    // Each run clears the in-memory analytics state, so equal ids in both runs can only come from
    // the preferences file.
    std::vector<std::string> ids;
    for (int run = 0; run < 2; ++run) {
        LogToAnalytics::GoogleAnalyticsData().reset();
        LogToAnalytics::UserID().clear();
        AppAnalytics::Destroy();
        app().Event_Open();
        app().Event_Close();
        ASSERT_FALSE(http.requests.empty());
        const std::string& body = http.requests.back()->request.body;
        // The id lies between "cid=" and the next "&". For a body of "v=1&cid=abc&t=event", start
        // points just past "cid=" and the id taken is "abc".
        const std::size_t start = body.find("cid=") + 4;
        ids.push_back(body.substr(start, body.find('&', start) - start));
        testing_support::DeleteTopLevelWindows();
    }
    closed = true;
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_GE(ids[0].size(), 28u);
    EXPECT_NE(readFile(prefsFile()).find(std::string(LogToAnalytics::kClientIdKey) + "="),
              std::string::npos);
}

// Start-up stops before the file is opened: the quit writes nothing over it and ends cleanly.
TEST_F(StartUp, APreferencesFolderThatCannotBeMadeEndsTheProgramCleanly) {
    tray = true;
    VellEasyPrefs::prefFile.clear();
    // A plain file where the folder should be: it can never be made.
    std::ofstream(folders.preferences() / "Zorvik") << "in the way";
    // Run starts with no step scheduled. Start-up fails on the blocked folder, shows its one box,
    // and the loop still ends with status 0.
    const int status = app().Run();
    closed = true;
    EXPECT_EQ(status, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].message,
              "Something big wrong in the Application.\nPlease contact the Developer!");
    // The file blocking the folder is left untouched, and no welcome window was made.
    EXPECT_EQ(readFile(folders.preferences() / "Zorvik"), "in the way");
    EXPECT_EQ(winWelcome::Existing(), nullptr);
    for (const std::string& line : debug)
        EXPECT_EQ(line.find("nhandled"), std::string::npos) << line;
}

}  // namespace
