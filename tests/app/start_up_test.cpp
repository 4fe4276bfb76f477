#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "net/app_analytics.h"
#include "platform/debug_output.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/fake_http.h"
#include "support/fake_screen.h"
#include "support/qt/close_windows.h"
#include "support/temp_folders.h"
#include "ui/controls/cls_system_tray.h"
#include "ui/mainwindow/win_main.h"
#include "ui/mainwindow/win_welcome.h"
#include "ui/mainwindow/window_fixture.h"
#include "ui/tools/win_preferences.h"

namespace {

using mainwindow::winMain;
using mainwindow::winWelcome;

// Dialogs whose quit really ends the running loop, as the toolkit's do.
class QuittingDialogs : public testing_support::FakeDialogs {
protected:
    void RequestQuit() override {
        FakeDialogs::RequestQuit();
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    }
};

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartUp : public ::testing::Test {
protected:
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
        if (!closed) app().Event_Close();
        testing_support::DeleteTopLevelWindows();
        modBazaDeDate::rs.reset();
        modBazaDeDate::ZorvikDB.reset();
        AppAnalytics::Destroy();
        DebugTools::SetCurrentAppVersion(beta());
        platform::setDebugSink({});
    }

    static App& app() { return *static_cast<App*>(QCoreApplication::instance()); }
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
        if (folderExists) std::filesystem::create_directories(library);
        std::filesystem::create_directories(prefsFile().parent_path());
        std::ofstream(prefsFile()) << "dbLocation=" << library.string() << "\nsilentUpdate=false\n";
    }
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
        delete winWelcome::Existing();
    }
}

TEST_F(StartUp, ADesktopWithoutATrayStartsWithoutABox) {
    app().Event_Open();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(winWelcome::Existing(), nullptr);
    EXPECT_FALSE(mainwindow::trayIconShown);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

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
    DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
    tray = true;
    StoreLocation(true);
    app().Event_Open();
    ASSERT_NE(modBazaDeDate::ZorvikDB, nullptr);
    EXPECT_TRUE(modBazaDeDate::ZorvikDB->IsConnected());
    ASSERT_TRUE(std::filesystem::exists(library / "zk2.db"));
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
    EXPECT_THROW(winWelcome::Existing()->btnOK_Action(), platform::QuitRequested);
    Close();
    const std::string written = readFile(prefsFile());
    EXPECT_EQ(written.rfind("dbLocation=" + folders.documents().string() + "\n", 0), 0u) << written;
    EXPECT_NE(written.find("\nactiveEdgeMargin=0\n"), std::string::npos);
}

TEST_F(StartUp, AQuitFromTheMainWindowStoresEverythingAndExitsZero) {
    StoreLocation(true);
    QTimer::singleShot(100, [] {
        ASSERT_NE(winMain::Existing(), nullptr);
        winMain::Existing()->MenuItem("FileQuit")->trigger();
    });
    const int status = app().Run();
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

TEST_F(StartUp, PreferencesOkAfterTheResetButtonEndsTheProgramWithTheNewLocationStored) {
    tray = true;
    StoreLocation(true);
    QTimer::singleShot(100, [] {
        ASSERT_NE(winMain::Existing(), nullptr);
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

TEST_F(StartUp, AnEscapedExceptionIsReportedAndTheProgramGoesOn) {
    // No start-up ran: nothing to shut down.
    closed = true;
    AppAnalytics::Create();
    bool later = false;
    QTimer::singleShot(0, [] { throw std::out_of_range("boom"); });
    QTimer::singleShot(10, [&later] { later = true; });
    QTRY_VERIFY(later);
    const std::string report = "UnhandledException\nstd::out_of_range\n\n";
    EXPECT_NE(std::find(debug.begin(), debug.end(), report), debug.end());
    ASSERT_FALSE(http.requests.empty());
    EXPECT_NE(http.requests.back()->request.body.find("App.UnhandledException"), std::string::npos);
    EXPECT_NE(http.requests.back()->request.body.find("std%3A%3Aout_of_range"), std::string::npos);
}

TEST_F(StartUp, ClosingToTheTrayKeepsTheProgramAndATrayClickReopens) {
    tray = true;
    StoreLocation(true);
    app().Event_Open();
    modSetari::Setari.closeToTray = true;
    winMain* window = winMain::Existing();
    ASSERT_NE(window, nullptr);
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

}  // namespace
