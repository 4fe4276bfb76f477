/*
 * Exercises the main window through the shared fixture: each test reaches it with OpenMain, which
 * opens an empty database first, then checks its title, layout, menus, shortcuts, update checks,
 * closing and drag-and-drop handling. Tests steer the window through the global settings in
 * modSetari::Setari, the preference store and the replaceable controls::openers() callbacks. They
 * read results back from the fixture's fake dialogs, clipboard, HTTP and URL opener. The window is
 * reached through winMain::Instance, so a test that needs a second window deletes or closes the
 * first one before asking again. WinMainDrops sends real drag-enter and drop events and counts
 * calls to the snippet editor opener.
 */
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <fstream>

#include "editor/control/code_editor.h"
#include "net/service_addresses.h"
#include "ui/mainwindow/menu_bar.h"
#include "ui/mainwindow/register_openers.h"
#include "window_fixture.h"

namespace {

using mainwindow::winMain;
using testing_support::WindowFixture;

// Adds nothing to the fixture; it only groups these tests under the WinMain name.
class WinMain : public WindowFixture {};

// Processing events after the click lets shortcut handlers and focus changes finish before the
// caller checks their effects.
void sendKey(QWidget* focus, int key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    QApplication::processEvents();
}

TEST_F(WinMain, OpensWithItsDesignAndTitlesABetaBuild) {
    struct Case {
        int stage;
        const char* title;
    };
    // Each case changes only the stage code of the build version, so the plain title and the
    // longer beta title are produced from otherwise identical version data.
    for (const Case& c : {Case{DebugTools::kStageFinal, "Zorvik"},
                          Case{DebugTools::kStageBeta, "Zorvik Beta 2021.5.433"}}) {
        DebugTools::AppVersionData version = DebugTools::BuildVersion();
        version.stageCode = c.stage;
        DebugTools::SetCurrentAppVersion(version);
        // The window is deleted at the end of every round, so the next Instance call builds a new
        // one that reads the changed version.
        winMain* window = OpenMain();
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
        EXPECT_EQ(window->ContentSize(), QSize(1001, 658));
        // No design row that is no snippet.
        EXPECT_EQ(window->lstContinutFolder()->RowCount(), 0);
        EXPECT_EQ(window->lstCategorii()->RowCount(), 0);
        EXPECT_FALSE(window->cmbSyntaxHighlight()->isVisible());
        EXPECT_EQ(window->txtSearchField()->placeholderText().toStdString(), "Search (CTRL + F)");
        EXPECT_TRUE(window->cZ()->TheEditor().ReadOnly());
        delete window;
    }
    // Puts back the unmodified build version so later tests see the default title.
    DebugTools::SetCurrentAppVersion(DebugTools::BuildVersion());
}

TEST_F(WinMain, ViewerTakesTheEditorFontOfTheSettings) {
    struct Case {
        const char* font;
        std::int64_t size;
        const char* expectedFont;
        std::int64_t expectedSize;
    };
    // An empty name or a size of 0 falls back to the editor's own default.
    for (const Case& c :
         {Case{"DejaVu Sans Mono", 13, "DejaVu Sans Mono", 13}, Case{"", 0, "System", 12}}) {
        // Each round builds a fresh window, so the editor font is set in the settings before
        // OpenMain rather than after it.
        modSetari::Setari.EditorFont = c.font;
        modSetari::Setari.editorFontSize = c.size;
        winMain* window = OpenMain();
        CodeEditor& editor = window->cZ()->TheEditor();
        EXPECT_EQ(editor.TextFont(), c.expectedFont);
        EXPECT_EQ(editor.TextSize(), c.expectedSize);
        EXPECT_TRUE(editor.ReadOnly());
        delete window;
    }
}

TEST_F(WinMain, IsOneWindowUntilClosed) {
    // The fixture turns silentUpdate off, so switching it on here is what makes opening the window
    // send exactly one update request.
    modSetari::Setari.silentUpdate = true;
    winMain* first = OpenMain();
    EXPECT_EQ(winMain::Instance(), first);
    // The open event, with its update check, ran once.
    EXPECT_EQ(http.requests.size(), 1u);
    first->close();
    // Closed but not yet deleted: reaching the window builds a new one.
    EXPECT_EQ(winMain::Existing(), nullptr);
    // Lets the deferred deletion of the closed window run before a second one is requested.
    QApplication::processEvents();
    winMain* second = OpenMain();
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle().toStdString(), "Zorvik");
}

TEST_F(WinMain, ControlsFollowTheWindowsSize) {
    winMain* window = OpenMain();
    // With content of 1200x800, the expected rectangles fit together: the bar sits at y 755 = 800
    // - 45 and ends at x 466 = 159 + 307, where the details panel begins.
    window->SetContentSize({1200, 800});
    QApplication::processEvents();
    EXPECT_EQ(window->cZ()->size(), QSize(734, 685));
    EXPECT_EQ(window->lstContinutFolder()->geometry(), QRect(159, 0, 307, 755));
    EXPECT_EQ(window->topBar()->geometry(), QRect(0, 755, 466, 45));
    EXPECT_EQ(window->SnippetDetails()->geometry(), QRect(466, 0, 714, 103));
}

TEST_F(WinMain, StoredPlaceBelowTheMinimumIsRaisedToIt) {
    // The stored place is x,y,width,height; a size of 600x300 is below the window's minimum and
    // comes back as 750x400.
    VellEasyPrefs::SetPrefString("mainPos", "40,50,600,300");
    winMain* window = OpenMain();
    EXPECT_EQ(window->ContentSize(), QSize(750, 400));
}

TEST_F(WinMain, MenusMatchTheTablesAlsoAfterReopening) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"&File",
         {"New &Category...\tCtrl+N", "New &Snippet...\tCtrl+T", "-", "&Preferences\tAlt+P", "-",
          "E&xit\tAlt+F4"}},
        {"&Edit", {"&Copy\tCtrl+C", "Select &All\tCtrl+A", "-", "Find Snippets\tCtrl+F"}},
        {"&Tools",
         {"Advanced Search\tCtrl+Shift+F", "Clipboard Monitor\tCtrl+Shift+M",
          "Optimize Database...\t"}},
        {"&Help", {"Online &Help\t", "-", "&Check for updates...\t", "&About Zorvik\t"}},
    };
    // Two rounds show that a window built after the first one was deleted gets exactly the same
    // menus, with no item added twice or lost.
    for (int round = 0; round < 2; ++round) {
        winMain* window = OpenMain();
        const QList<QAction*> menus = window->menuBar()->actions();
        ASSERT_EQ(menus.size(), 4);
        for (int m = 0; m < 4; ++m) {
            EXPECT_EQ(menus[m]->text().toStdString(), expected[m].first);
            std::vector<std::string> items;
            // Each item becomes its text, a tab and its shortcut, or "-" for a separator, so an
            // item without a shortcut appears in the table as text followed by a bare tab.
            for (QAction* item : menus[m]->menu()->actions())
                items.push_back(
                    item->isSeparator()
                        ? "-"
                        : (item->text() + "\t" + item->shortcut().toString()).toStdString());
            EXPECT_EQ(items, expected[m].second);
            for (QAction* item : menus[m]->menu()->actions()) {
                EXPECT_TRUE(item->isVisible());
                EXPECT_TRUE(item->isEnabled());
            }
        }
        // These roles let Qt move the items into the platform's application menu where it has one.
        EXPECT_EQ(window->MenuItem("mnuPreferences")->menuRole(), QAction::PreferencesRole);
        EXPECT_EQ(window->MenuItem("FileQuit")->menuRole(), QAction::QuitRole);
        EXPECT_EQ(window->MenuItem("HelpAboutZorvik")->menuRole(), QAction::AboutRole);
        delete window;
    }
}

TEST_F(WinMain, TheEditBarKeepsUndoAndRedoDisabledAndResolvesItsOwnItems) {
    // EditMenuBar hands back the same object on every call, which the address comparison checks.
    mainwindow::MenuBar& edit = mainwindow::EditMenuBar();
    EXPECT_EQ(&edit, &mainwindow::EditMenuBar());
    std::vector<std::string> items;
    for (QAction* item : edit.Menus().at(0)->actions())
        items.push_back(item->isSeparator() ? "-" : item->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste",
                                               "&Delete", "-", "Select &All"}));
    EXPECT_FALSE(edit.Item("EditUndo")->isEnabled());
    EXPECT_FALSE(edit.Item("EditRedo")->isEnabled());
    EXPECT_EQ(edit.Item("EditRedo")->shortcut().toString().toStdString(), "Ctrl+Shift+Z");
    // The edit bar owns its own copy action, separate from the main bar's, yet with the same text.
    EXPECT_NE(edit.Item("EditCopy"), mainwindow::mainMenuBar().Item("EditCopy"));
    EXPECT_EQ(edit.Item("EditCopy")->text(), mainwindow::mainMenuBar().Item("EditCopy")->text());
}

TEST_F(WinMain, ShortcutsWithTheListFocusedActOnTheViewer) {
    winMain* window = OpenMain();
    // The text goes into the editor while the list keeps focus, so the shortcuts below must act on
    // the editor without it being focused.
    window->cZ()->TheEditor().SetText("first line\nsecond line");
    window->lstContinutFolder()->setFocus();
    QApplication::processEvents();

    // Nothing selected in the viewer: the clipboard keeps its text.
    clipboard.SetText("kept");
    sendKey(window->lstContinutFolder(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard.Text(), "kept");

    sendKey(window->lstContinutFolder(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window->cZ()->TheEditor().SelText(), "first line\nsecond line");
    sendKey(window->lstContinutFolder(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard receives CRLF line endings even though the editor holds a plain newline.
    EXPECT_EQ(clipboard.Text(), "first line\r\nsecond line");

    sendKey(window->lstContinutFolder(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(window->txtSearchField()->hasFocus());
}

TEST_F(WinMain, HelpOpensTheMakersHelpPage) {
    winMain* window = OpenMain();
    // Exactly one URL must be opened, made of the service address from net::SiteUrl, a help path
    // and fixed query parameters.
    window->MenuItem("mnuHelpOnline")->trigger();
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_EQ(urls.opened[0], net::SiteUrl() +
                                  "/help/?utm_source=Software&utm_medium=Help%2BMenu&"
                                  "utm_campaign=Zorvik");
}

TEST_F(WinMain, PreferencesOpenOverTheWindowAndItsViewerIsReachable) {
    QPointer<QWidget> preferences;
    QWidget* parentSeen = nullptr;
    // The opener records the parent it gets and builds the preferences widget only once, so a
    // repeated trigger would return the same widget.
    controls::openers().winPreferences = [&](QWidget* parent) -> QWidget* {
        parentSeen = parent;
        if (!preferences) preferences = new QWidget(parent, Qt::Window);
        return preferences;
    };
    winMain* window = OpenMain();
    window->MenuItem("mnuPreferences")->trigger();
    EXPECT_EQ(parentSeen, window);
    ASSERT_TRUE(preferences);
    EXPECT_TRUE(preferences->isVisible());

    // After RegisterOpeners, mainViewer returns cZ() of the window that is open.
    mainwindow::RegisterOpeners();
    EXPECT_EQ(controls::openers().mainViewer(), window->cZ());
    delete window;
    // No main window is built just to reach its viewer.
    EXPECT_EQ(controls::openers().mainViewer(), nullptr);
    EXPECT_EQ(winMain::Existing(), nullptr);
    mainwindow::UnregisterOpeners();
}

TEST_F(WinMain, OptimisingAsksFirstAndReportsTheOutcome) {
    winMain* window = OpenMain();
    OpenDatabase();

    // ScriptAnswer sets the button the next dialog returns; Cancel ends the command after the
    // question, so only one dialog is recorded.
    dialogs.ScriptAnswer("Cancel");
    window->MenuItem("ToolsCleanOptimizeDB")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].icon, platform::MessageIcon::Question);
    EXPECT_EQ(dialogs.shown[0].message, "This action will clean and optimize the Zorvik database.");
    EXPECT_EQ(dialogs.shown[0].explanation, "It is recommanded to run this command once a week.");
    EXPECT_EQ(dialogs.shown[0].buttons, (std::vector<std::string>{"Yes", "Cancel"}));

    dialogs.ScriptAnswer("Yes");
    window->MenuItem("ToolsCleanOptimizeDB")->trigger();
    // Answering Yes records the question and the success report, two more dialogs for three in
    // all, and the override cursor must be gone afterwards.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].message, "Database cleaned and optimized succefully!");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // With the database handle reset, the command still asks first and then reports a problem,
    // giving dialogs four and five.
    modBazaDeDate::ZorvikDB.reset();
    dialogs.ScriptAnswer("Yes");
    window->MenuItem("ToolsCleanOptimizeDB")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 5u);
    EXPECT_EQ(dialogs.shown[4].message,
              "There was a problem. Please contact us and tell us about this problem.");
}

TEST_F(WinMain, TheManualCheckReportsAndLeavesSilentUpdateAsItWas) {
    modSetari::Setari.silentUpdate = false;
    winMain* window = OpenMain();
    // Both values of silentUpdate are tried to show the manual check leaves the setting untouched,
    // while the request is pending and after its answer.
    for (bool silent : {true, false}) {
        modSetari::Setari.silentUpdate = silent;
        const std::size_t before = http.requests.size();
        window->MenuItem("mnuCheckForUpdate")->trigger();
        ASSERT_EQ(http.requests.size(), before + 1);
        EXPECT_EQ(modSetari::Setari.silentUpdate, silent);
        // Nothing newer: the check says so even with silentUpdate on.
        http.Answer(before, 200, "<version>2000.1.1</version><urldownload>x</urldownload>");
        QApplication::processEvents();
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown.back().message, "You already have the latest version of Zorvik");
        EXPECT_EQ(modSetari::Setari.silentUpdate, silent);
    }
    // A failed check too.
    modSetari::Setari.silentUpdate = true;
    window->MenuItem("mnuCheckForUpdate")->trigger();
    // Fails the request the trigger just started; the setting must still be on afterwards.
    http.Fail(http.requests.size() - 1, 1);
    QApplication::processEvents();
    EXPECT_TRUE(modSetari::Setari.silentUpdate);
}

TEST_F(WinMain, ClosingStoresThePlaceAndQuitsUnlessItLivesOnInTheTray) {
    struct Case {
        bool closeToTray;
        bool tray;
        int quits;
    };
    // The app quits when closeToTray is off or no tray icon is shown, and keeps running only when
    // both are on.
    for (const Case& c : {Case{false, true, 1}, Case{true, false, 1}, Case{true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.closeToTray << c.tray);
        modSetari::Setari.closeToTray = c.closeToTray;
        mainwindow::trayIconShown = c.tray;
        dialogs.quitRequests = 0;
        // Removing the stored place first means the check below sees only what the close wrote.
        VellEasyPrefs::DeletePref("mainPos");
        winMain* window = OpenMain();
        // Adding the menu bar's height hint makes the content area 900x500, which is what the
        // stored place holds: 120,80,900,500.
        window->setGeometry(120, 80, 900, 500 + window->menuBar()->sizeHint().height());
        QApplication::processEvents();
        window->close();
        QApplication::processEvents();
        EXPECT_EQ(dialogs.quitRequests, c.quits);
        EXPECT_EQ(VellEasyPrefs::GetPrefString("mainPos", ""), "120,80,900,500");
        EXPECT_EQ(winMain::Existing(), nullptr);
    }
    // Reached again (a tray click), a new window opens at the stored place.
    winMain* again = OpenMain();
    EXPECT_EQ(again->ContentSize(), QSize(900, 500));
    EXPECT_EQ(again->geometry().topLeft(), QPoint(120, 80));
}

class WinMainDrops : public WinMain {
protected:
    // The editor opener is replaced before the window opens, so every drop or menu command that
    // opens the editor is counted in editorsOpened and receives the widget held in editor.
    void SetUp() override {
        WinMain::SetUp();
        controls::openers().winNewEditSnippet = [this]() -> QWidget* {
            ++editorsOpened;
            return editor;
        };
        window = OpenMain();
    }

    // Writes the content under the temporary root and returns the path as a string; the temporary
    // stream closes at the end of the statement.
    std::string makeFile(const std::string& name, const std::string& content = "text") {
        const std::filesystem::path file = folders.root() / name;
        std::ofstream(file) << content;
        return file.string();
    }

    // Sends a real drag-enter and drop; true when the window accepted the drop.
    bool drop(QMimeData* data) {
        const QPoint at(600, 300);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &dropped);
        // The events only borrow the mime data, so it is deleted here once both were sent; callers
        // hand over a newly allocated object.
        delete data;
        // Both events must be accepted: a refused drag-enter makes the result false even when the
        // drop itself was accepted.
        return enter.isAccepted() && dropped.isAccepted();
    }

    // Builds mime data with one local-file URL per path, kept in the given order; ownership passes
    // to drop.
    static QMimeData* withFiles(const std::vector<std::string>& files) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const std::string& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file));
        data->setUrls(urls);
        return data;
    }

    int editorsOpened = 0;
    // A stand-in window; the fixture deletes the top-level windows it leaves.
    QWidget* editor = new QWidget();
    winMain* window = nullptr;
};

TEST_F(WinMainDrops, ThreeTextFilesAreCollectedInOrder) {
    const std::vector<std::string> files = {makeFile("b.txt"), makeFile("a.txt"),
                                            makeFile("c.TXT")};
    // The names are out of alphabetical order and one extension is upper case, so the expectation
    // shows files kept in drop order and the extension matched regardless of case.
    EXPECT_TRUE(drop(withFiles(files)));
    EXPECT_EQ(modExtra::arDroppedFiles, files);
    EXPECT_EQ(editorsOpened, 0);
}

TEST_F(WinMainDrops, TextWinsOverFilesAndAloneOpensTheEditor) {
    QMimeData* both = withFiles({makeFile("a.txt"), makeFile("b.txt")});
    // Text on the same data as two files takes precedence: no files are collected and the editor
    // opener runs once.
    both->setText("dropped text");
    EXPECT_TRUE(drop(both));
    EXPECT_TRUE(modExtra::arDroppedFiles.empty());
    EXPECT_EQ(editorsOpened, 1);
    EXPECT_TRUE(modExtra::pWinNewEditVisible);

    // Opening the editor set this flag, and while it is set no editor opens, so it is cleared by
    // hand before the second drop.
    modExtra::pWinNewEditVisible = false;
    auto* text = new QMimeData;
    text->setText("just text");
    EXPECT_TRUE(drop(text));
    EXPECT_EQ(editorsOpened, 2);
}

TEST_F(WinMainDrops, TheEditorGetsTheDroppedTextOrFileAndSeveralFilesTheirWindow) {
    // A local widget replaces the fixture's one so the fill callback can compare pointers against
    // it.
    QWidget editor;
    controls::openers().winNewEditSnippet = [&]() -> QWidget* {
        ++editorsOpened;
        return &editor;
    };
    std::vector<controls::SnippetEditorFields> filled;
    controls::openers().fillSnippetEditor = [&](QWidget* to,
                                                const controls::SnippetEditorFields& f) {
        EXPECT_EQ(to, &editor);
        filled.push_back(f);
    };
    std::vector<std::vector<std::string>> listed;
    controls::openers().winDroppedFiles = [&](QWidget* parent) {
        EXPECT_EQ(parent, window);
        listed.push_back(modExtra::arDroppedFiles);
    };
    auto* text = new QMimeData;
    text->setText("dropped");
    EXPECT_TRUE(drop(text));
    // Cleared between drops because each editor opening sets pWinNewEditVisible.
    modExtra::pWinNewEditVisible = false;
    // A single text file opens the editor filled with the file's content and its file name as
    // title.
    EXPECT_TRUE(drop(withFiles({makeFile("one.txt", "its content")})));
    ASSERT_EQ(filled.size(), 2u);
    EXPECT_EQ(filled[0].cZ, "dropped");
    EXPECT_EQ(filled[0].txtSnippetTitle, "");
    EXPECT_EQ(filled[1].cZ, "its content");
    EXPECT_EQ(filled[1].txtSnippetTitle, "one.txt");

    const std::vector<std::string> files = {makeFile("a.txt"), makeFile("b.txt")};
    // Two files open no editor; winDroppedFiles gets the window as parent and sees the collected
    // list.
    EXPECT_TRUE(drop(withFiles(files)));
    EXPECT_EQ(listed, std::vector<std::vector<std::string>>{files});
    EXPECT_EQ(editorsOpened, 2);
}

TEST_F(WinMainDrops, APictureAloneIsRefused) {
    // The earlier list must survive a refused drop, showing that a picture alone changes nothing.
    modExtra::arDroppedFiles = {"earlier"};
    EXPECT_FALSE(drop(withFiles({makeFile("picture.png")})));
    EXPECT_EQ(modExtra::arDroppedFiles, std::vector<std::string>{"earlier"});
    EXPECT_EQ(editorsOpened, 0);
}

TEST_F(WinMainDrops, NothingOpensWhileAnEditorIsOpen) {
    // With the flag set, neither drop nor the New Snippet menu item calls the opener; the menu
    // item works again once it is cleared.
    modExtra::pWinNewEditVisible = true;
    auto* text = new QMimeData;
    text->setText("text");
    drop(text);
    drop(withFiles({makeFile("one.txt")}));
    EXPECT_EQ(editorsOpened, 0);
    window->MenuItem("FileNewSnippet")->trigger();
    EXPECT_EQ(editorsOpened, 0);
    modExtra::pWinNewEditVisible = false;
    window->MenuItem("FileNewSnippet")->trigger();
    EXPECT_EQ(editorsOpened, 1);
    EXPECT_TRUE(modExtra::pWinNewEditVisible);
}

}  // namespace
