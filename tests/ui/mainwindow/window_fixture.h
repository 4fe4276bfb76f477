#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "platform/debug_output.h"
#include "platform/special_folders.h"
#include "store/debug_tools.h"
#include "store/mod_baza_de_date.h"
#include "store/mod_setari.h"
#include "store/vell_easy_prefs.h"
#include "support/fake_clipboard.h"
#include "support/fake_dialogs.h"
#include "support/fake_http.h"
#include "support/fake_screen.h"
#include "support/fake_url_opener.h"
#include "support/qt/close_windows.h"
#include "support/shipped_resources.h"
#include "support/temp_folders.h"
#include "ui/controls/dropped_files.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"
#include "ui/mainwindow/win_main.h"
#include "ui/mainwindow/win_welcome.h"

namespace testing_support {

// A fresh profile: special folders in a temporary tree, empty preferences, default settings,
// fake dialogs, clipboard, HTTP, screen and URL opener; no window left open afterwards.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseShippedResources(folders);
        VellEasyPrefs::prefNames.clear();
        VellEasyPrefs::prefItems.clear();
        VellEasyPrefs::InitPrefFile();
        modSetari::LoadSettings();
        // No update check unless a test asks for one.
        modSetari::Setari.silentUpdate = false;
        mainwindow::trayIconShown = false;
        modExtra::pWinNewEditVisible = false;
        modExtra::arDroppedFiles.clear();
        // A program's own openers come back after the test: the next may start the program.
        savedOpeners_ = controls::openers();
        controls::openers() = {};
        mainwindow::winWelcome::chooseFolder = nullptr;
        platform::setDebugSink([this](const std::string& line) { debug.push_back(line); });
    }

    void TearDown() override {
        // Checks still waiting end, so the next test may start one.
        for (std::size_t i = 0; i < http.requests.size(); ++i)
            if (!http.requests[i]->ended) http.Fail(i, 1);
        QApplication::processEvents();
        testing_support::DeleteTopLevelWindows();
        controls::openers() = savedOpeners_;
        mainwindow::winWelcome::chooseFolder = nullptr;
        modBazaDeDate::rs.reset();
        modBazaDeDate::ZorvikDB.reset();
        modBazaDeDate::accessStamps.reset();
        modExtra::pWinNewEditVisible = false;
        platform::setDebugSink({});
    }

    // A database folder with an opened, empty database.
    void OpenDatabase() {
        const std::filesystem::path folder = folders.root() / "library";
        std::filesystem::create_directories(folder);
        modSetari::Setari.LocatieDB = folder.string();
        modBazaDeDate::DBInit();
        ASSERT_TRUE(modBazaDeDate::ZorvikDB && modBazaDeDate::ZorvikDB->IsConnected());
    }

    // The program opens the store before its main window, whose tree reads the categories.
    mainwindow::winMain* OpenMain() {
        if (!modBazaDeDate::ZorvikDB) OpenDatabase();
        mainwindow::winMain* window = mainwindow::winMain::Instance();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    TempFolders folders;
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeHttp http;
    FakeScreen screen{1920, 1080};
    FakeUrlOpener urls;
    std::vector<std::string> debug;

private:
    controls::WindowOpeners savedOpeners_;
};

}  // namespace testing_support
