/*
 * Tests for the tray icon's clicks and context menu. SetUp installs an opener for each window;
 * each opener counts its calls in reached and returns a widget owned by the test. It also replaces
 * the tray's popUp, so a right click records the menu's texts and returns the scripted choice
 * instead of showing a menu. Each test then clicks or chooses and checks which openers ran, where
 * the windows went and whether quitting was requested. The openers and the editor flag are reset
 * on both sides because they are process-wide.
 */
#include "ui/controls/cls_system_tray.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "support/fake_dialogs.h"
#include "support/fake_screen.h"
#include "ui/controls/window_helpers.h"
#include "ui/controls/window_openers.h"

namespace {

using controls::clsSystemTray;

// Separators become "-", so a whole menu compares as one list.
std::vector<std::string> menuTexts(QMenu& menu) {
    std::vector<std::string> texts;
    for (QAction* action : menu.actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

const std::vector<std::string> kItems = {"Show Zorvik",
                                         "-",
                                         "Create New Snippet",
                                         "Open Advanced Search",
                                         "Open Clipboard Monitor",
                                         "-",
                                         "About",
                                         "Exit"};

class SystemTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls::openers() = {};
        modExtra::pWinNewEditVisible = false;
        auto& open = controls::openers();
        open.winMain = [this] {
            ++reached["main"];
            return &mainWindow;
        };
        open.winAbout = [this] {
            ++reached["about"];
            return &about;
        };
        open.winZSearch = [this] {
            ++reached["search"];
            return &search;
        };
        open.winZMonitor = [this] {
            ++reached["monitor"];
            return &monitor;
        };
        open.winNewEditSnippet = [this]() -> QWidget* {
            ++reached["editor"];
            return &editor;
        };
        // Known sizes, so the bottom-right positions below can be worked out.
        search.resize(300, 200);
        monitor.resize(400, 300);
        // A null choice stands for a dismissed menu.
        tray.popUp = [this](QMenu& menu) {
            shownMenu = menuTexts(menu);
            return choice;
        };
    }

    void TearDown() override {
        controls::openers() = {};
        modExtra::pWinNewEditVisible = false;
    }

    // Right click, choosing the item.
    void choose(std::optional<std::string> item) {
        choice = std::move(item);
        tray.Action(clsSystemTray::RightClick);
    }

    testing_support::FakeDialogs dialogs;
    testing_support::FakeScreen screen{1920, 1080};
    QWidget mainWindow, about, search, monitor, editor;
    std::map<std::string, int> reached;
    std::optional<std::string> choice;
    std::vector<std::string> shownMenu;
    // false: the tray shows its menu through popUp, unlike the hosted one below, whose context
    // menu is HostMenu.
    clsSystemTray tray{false};
};

TEST_F(SystemTrayTest, ARightClickOffersTheEightItemsInOrder) {
    choose(std::nullopt);
    EXPECT_EQ(shownMenu, kItems);
    EXPECT_TRUE(reached.empty()) << "a dismissed menu does nothing";
    EXPECT_EQ(dialogs.quitRequests, 0);
}

TEST_F(SystemTrayTest, TheHostsOwnMenuIsRebuiltAsItIsAboutToShow) {
    clsSystemTray hosted(true);
    ASSERT_EQ(hosted.contextMenu(), &hosted.HostMenu());
    hosted.HostMenu().addAction("stale");
    // Showing the menu clears the stale item and rebuilds the eight.
    emit hosted.HostMenu().aboutToShow();
    EXPECT_EQ(menuTexts(hosted.HostMenu()), kItems);
    // Index 2 is Create New Snippet, since separators count as actions.
    hosted.HostMenu().actions()[2]->trigger();
    EXPECT_EQ(reached["editor"], 1);
}

TEST_F(SystemTrayTest, ALeftClickAndShowZorvikShowTheMainWindow) {
    tray.Action(clsSystemTray::LeftClick);
    EXPECT_TRUE(mainWindow.isVisible());
    mainWindow.hide();
    choose("Show Zorvik");
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_EQ(reached["main"], 2);
    // A cause that is neither click.
    tray.Action(102);
    EXPECT_EQ(reached.size(), 1u) << "another cause does nothing";
}

TEST_F(SystemTrayTest, CreateNewSnippetRespectsTheOpenEditor) {
    modExtra::pWinNewEditVisible = true;
    choose("Create New Snippet");
    EXPECT_EQ(reached["editor"], 0);
    modExtra::pWinNewEditVisible = false;
    choose("Create New Snippet");
    EXPECT_EQ(reached["editor"], 1);
    EXPECT_TRUE(modExtra::pWinNewEditVisible);

    // Without an opener the flag stays down, since no editor opened.
    controls::openers().winNewEditSnippet = nullptr;
    modExtra::pWinNewEditVisible = false;
    choose("Create New Snippet");
    EXPECT_FALSE(modExtra::pWinNewEditVisible) << "a missing opener sets no flag";
}

TEST_F(SystemTrayTest, ToolWindowsGoToTheBottomRightOfTheMainScreen) {
    choose("Open Advanced Search");
    // The window sits 25 in from the right and 45 up from the bottom: 1920 − 300 − 25 = 1595 and
    // 1080 − 200 − 45 = 835.
    EXPECT_EQ(search.pos(), QPoint(1595, 835));
    EXPECT_FALSE(search.isVisible()) << "moving shows nothing";
    choose("Open Clipboard Monitor");
    EXPECT_EQ(monitor.pos(), QPoint(1920 - 400 - 25, 1080 - 300 - 45));
    EXPECT_EQ(search.size(), QSize(300, 200));
}

TEST_F(SystemTrayTest, AboutShowsTheAboutBoxAndExitQuitsNormally) {
    choose("About");
    EXPECT_TRUE(about.isVisible());
    // Exit throws QuitRequested, and the fake dialogs count one quit request.
    EXPECT_THROW(choose("Exit"), platform::QuitRequested);
    EXPECT_EQ(dialogs.quitRequests, 1);
}

TEST_F(SystemTrayTest, ExitEndsTheEventLoopWithStatusZero) {
    platform_qt::QtDialogs toolkitDialogs;
    // With the toolkit's dialogs the quit reaches the event loop, which the test expects to end
    // with 0.
    platform::setDialogs(&toolkitDialogs);
    EXPECT_THROW(choose("Exit"), platform::QuitRequested);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    platform::setDialogs(&dialogs);
}

TEST_F(SystemTrayTest, MissingOpenersDoNothing) {
    controls::openers() = {};
    for (const std::string& item : kItems)
        choose(item == "Exit" ? std::nullopt : std::optional(item));
    tray.Action(clsSystemTray::LeftClick);
    EXPECT_TRUE(reached.empty());
    EXPECT_FALSE(modExtra::pWinNewEditVisible);
}

}  // namespace
